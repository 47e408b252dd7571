#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/capture.h"
#include "tests/support/condition_score.h"
#include "tests/support/udp_peer.h"

namespace {

using vemo_test::readFile;

using vemo_test::UdpPeer;
using namespace std::string_literals;

// A scratch directory for one test, removed with the files the test names.
class ScratchDir {
 public:
  ScratchDir() {
    char pattern[] = "/tmp/dorvel_coach_test.XXXXXX";
    M_path = ::mkdtemp(pattern);
  }
  ~ScratchDir() {
    for (const std::string& file : M_files) {
      ::unlink(file.c_str());
    }
    ::rmdir(M_path.c_str());
  }
  const std::string& path() const { return M_path; }
  // The path of name in the directory, removed at the end.
  std::string file(const std::string& name) {
    M_files.push_back(M_path + "/" + name);
    return M_files.back();
  }

 private:
  std::string M_path;
  std::vector<std::string> M_files;
};

// The coach program running as a child process, its standard output and
// error going to files.
class CoachProcess {
 public:
  CoachProcess(ScratchDir& dir, const std::vector<std::string>& options)
      : M_out(dir.file("stdout")), M_err(dir.file("stderr")) {
    std::vector<std::string> args = {VEMO_BINARY_DIR "/dorvel_coach"};
    args.insert(args.end(), options.begin(), options.end());
    M_pid = ::fork();
    if (M_pid == 0) {
      redirect(M_out, STDOUT_FILENO);
      redirect(M_err, STDERR_FILENO);
      std::vector<char*> argv;
      for (std::string& arg : args) {
        argv.push_back(&arg[0]);
      }
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }

  void kill(int signal) const { ::kill(M_pid, signal); }

  // Waits for the end; the exit status, or -1 when killed by a signal.
  int wait() const {
    int status = 0;
    ::waitpid(M_pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string out() const { return readFile(M_out); }
  std::string err() const { return readFile(M_err); }

 private:
  static void redirect(const std::string& path, int fd) {
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, fd);
    ::close(file);
  }

  std::string M_out;
  std::string M_err;
  pid_t M_pid;
};

// The options that aim the coach at server, then more.
std::vector<std::string> serverOptions(const UdpPeer& server,
                                       const std::vector<std::string>& more = {}) {
  std::vector<std::string> options = {"-h", "127.0.0.1", "-p", std::to_string(server.port())};
  options.insert(options.end(), more.begin(), more.end());
  return options;
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The program under test is a build product of its own; say so plainly when
// it is missing rather than failing on odd statuses.
class MainCoach : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, ::access(VEMO_BINARY_DIR "/dorvel_coach", X_OK))
        << "build the dorvel_coach target before this test";
  }
};

const std::string LIBRARY_RULE = std::string(66, '*') + "\n";
const std::string PROGRAM_RULE = "\n" + std::string(65, '*') + "\n";

TEST_F(MainCoach, HelpPrintsBannersAndThreeSectionsAndEndsWithoutConnecting) {
  UdpPeer server;
  ScratchDir dir;
  std::vector<std::string> options = serverOptions(server);
  options.push_back("--help");
  CoachProcess coach(dir, options);
  EXPECT_EQ(1, coach.wait());

  const std::string out = coach.out();
  // The library banner at start and again above the help.
  EXPECT_EQ(0u, out.find(LIBRARY_RULE)) << out;
  EXPECT_EQ(4u, vemo_test::occurrences(out, LIBRARY_RULE)) << out;
  const std::string::size_type system = out.find("\n System options:\n");
  const std::string::size_type coach_options = out.find("\n Coach options:\n");
  const std::string::size_type strategy = out.find("\n Strategy options:\n");
  EXPECT_NE(std::string::npos, system) << out;
  EXPECT_LT(system, coach_options) << out;
  EXPECT_LT(coach_options, strategy) << out;
  EXPECT_NE(std::string::npos, out.find("  --team_name [ -t ] <Value> (=\"KORVAN_base\")")) << out;
  EXPECT_EQ(std::string::npos, out.find(PROGRAM_RULE)) << out;
  EXPECT_EQ("", coach.err());
  EXPECT_EQ(std::vector<std::string>(), server.drainTexts());
}

// A server that goes silent before the match's end ends the run with a
// status of its own, or with 0 as the plain coach does.
TEST_F(MainCoach, GivesUpOnASilentServerWithTheStatusOfAnUnfinishedMatch) {
  struct Case {
    std::vector<std::string> options;
    int status;
    std::string out_end;
    std::string err;
  };
  const std::string waited = "KORVAN_base coach: waited 0 seconds. server down??\n";
  const std::vector<Case> cases = {
      {{},
       2,
       waited + "KORVAN_base coach: [0, 0] summary: substitutions before kick-off: 0, 0 answered\n"
                "KORVAN_base coach: [0, 0] summary: refreshes: none\n"
                "KORVAN_base coach: [0, 0] summary: opponents determined: 0 (substitutions seen: "
                "0)\n"
                "KORVAN_base coach: [0, 0] summary: announcements: 0, 0 answered\n"
                "KORVAN_base coach: [0, 0] summary: warnings: none\n"
                "KORVAN_base coach: finished.\n",
       "KORVAN_base coach: [0, 0] ***ERROR*** the server went silent at cycle 0, before the "
       "match's end at cycle 6000: exit status 2\n"},
      {{"--unfinished_match_status", "0", "--summary", "false"},
       0,
       PROGRAM_RULE + waited + "KORVAN_base coach: finished.\n",
       "KORVAN_base coach: [0, 0] ***ERROR*** the server went silent at cycle 0, before the "
       "match's end at cycle 6000: exit status 0\n"},
  };
  for (const Case& c : cases) {
    UdpPeer server;
    ScratchDir dir;
    std::vector<std::string> options = {"--server_wait_seconds", "0"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    CoachProcess coach(dir, serverOptions(server, options));
    ASSERT_EQ("(init KORVAN_base (version 13))", server.receiveText());
    server.reply("(init l ok)");
    EXPECT_EQ(c.status, coach.wait());

    const std::string out = coach.out();
    EXPECT_NE(std::string::npos, out.find(PROGRAM_RULE)) << out;
    EXPECT_TRUE(endsWith(out, c.out_end)) << out;
    EXPECT_EQ(c.err, coach.err());
    // Registered, then silent itself: a server gone gets no goodbye.
    EXPECT_EQ(std::vector<std::string>{"(eye on)"}, server.drainTexts());
  }
}

// No server, a port nobody answers on, or no answer in time: the coach
// never got in, and a start script must be able to tell.
TEST_F(MainCoach, NeverRegisteredEndsWithOneLineAndStatusOne) {
  for (const bool listening : {true, false}) {
    ScratchDir dir;
    int port = 0;
    std::vector<std::string> texts;
    std::string err;
    std::string out;
    int status = -1;
    {
      UdpPeer server;
      port = server.port();
      std::unique_ptr<UdpPeer> gone(listening ? nullptr : new UdpPeer);
      if (gone) {
        // A port just freed, so that nobody listens on it.
        port = gone->port();
        gone.reset();
      }
      CoachProcess coach(
          dir, {"-h", "127.0.0.1", "-p", std::to_string(port), "--server_wait_seconds", "1"});
      status = coach.wait();
      err = coach.err();
      out = coach.out();
      texts = server.drainTexts();
    }
    EXPECT_EQ(1, status) << listening;
    EXPECT_EQ("KORVAN_base coach: ***ERROR*** never registered: no reply from 127.0.0.1:" +
                  std::to_string(port) +
                  " within 1 seconds (registrations sent: 3); is the soccer server running, and "
                  "is " +
                  std::to_string(port) + " its online-coach port (server::olcoach_port)?\n",
              err)
        << listening;
    EXPECT_TRUE(endsWith(out, PROGRAM_RULE + "KORVAN_base coach: finished.\n")) << out;
    // Sent again after a fifth of a second, then after twice as long each
    // time, while unanswered, and nothing else.
    EXPECT_EQ(listening ? std::vector<std::string>(3, "(init KORVAN_base (version 13))")
                        : std::vector<std::string>(),
              texts)
        << listening;
  }
}

// A coach started with its players waits for them when asked to, and ends
// with the refusal when they never come.
TEST_F(MainCoach, WaitsForTheTeamThenFailsAsBefore) {
  UdpPeer server;
  ScratchDir dir;
  CoachProcess coach(dir, serverOptions(server, {"--wait_for_team", "1"}));
  // Refused at once, then every half second for a second.
  for (int registration = 1; registration <= 3; ++registration) {
    ASSERT_EQ("(init KORVAN_base (version 13))", server.receiveText()) << registration;
    server.reply("(error no_such_team)");
  }
  EXPECT_EQ(1, coach.wait());
  EXPECT_EQ(std::vector<std::string>(), server.drainTexts());
  EXPECT_EQ(1u, vemo_test::occurrences(coach.out(), "registering again"));
  EXPECT_NE(std::string::npos,
            coach.out().find("KORVAN_base coach: no player of team KORVAN_base is connected yet; "
                             "registering again every half second for up to 1 seconds\n"))
      << coach.out();
  EXPECT_EQ(
      "KORVAN_base coach: ***ERROR*** the server refused the registration: no_such_team\n"
      "KORVAN_base coach: no player of team KORVAN_base is connected; start the team's players "
      "first, then the coach.\n",
      coach.err());
}

TEST_F(MainCoach, FailedStartsEndWithOneFinishLineAndStatusOne) {
  struct Case {
    const char* what;
    std::vector<std::string> options;  // after the loopback server's host and port
    const char* reply;                 // the server's answer to the registration, if any
    std::string report;                // a line of standard error
  };
  const std::vector<Case> cases = {
      {"no such host",
       {"-h", "no.such.host.invalid"},
       nullptr,
       "KORVAN_base coach: ***ERROR*** Failed to connect.\n"},
      {"offline log to replay missing",
       {"--offline_client_mode", "--log_dir", "/nonexistent/dir"},
       nullptr,
       "Failed to open the offline client log file [/nonexistent/dir/KORVAN_base-coach.ocl]\n"},
      {"offline log to write unopenable",
       {"--offline_logging", "--log_dir", "/nonexistent/dir", "--log_dated", "false"},
       nullptr,
       "Failed to open the offline client log file [/nonexistent/dir/KORVAN_base-coach.ocl]\n"},
      {"unsupported version", {"--version", "14"}, nullptr, "Unsupported client version: 14\n"},
      {"team not on the field",
       {},
       "(error no_such_team)",
       "KORVAN_base coach: no player of team KORVAN_base is connected; start the team's players "
       "first, then the coach.\n"},
      {"debug log unopenable",
       {"--debug", "--log_dir", "/nonexistent/dir", "--log_dated", "false"},
       "(init l ok)",
       "Failed to open the debug log file [/nonexistent/dir/KORVAN_base-coach.log]\n"},
  };
  for (const Case& c : cases) {
    UdpPeer server;
    ScratchDir dir;
    std::vector<std::string> options = serverOptions(server);
    options.insert(options.end(), c.options.begin(), c.options.end());
    CoachProcess coach(dir, options);
    if (c.reply) {
      ASSERT_EQ("(init KORVAN_base (version 13))", server.receiveText()) << c.what;
      server.reply(c.reply);
    }
    EXPECT_EQ(1, coach.wait()) << c.what;
    EXPECT_EQ(1u, vemo_test::occurrences(coach.out(), "finished.")) << c.what << "\n" << coach.out();
    EXPECT_TRUE(endsWith(coach.out(), "KORVAN_base coach: finished.\n")) << c.what;
    EXPECT_NE(std::string::npos, coach.err().find(c.report)) << c.what << "\n" << coach.err();
    // Nothing reached the server but the registration: no goodbye from a
    // coach that never got in.
    EXPECT_EQ(std::vector<std::string>(), server.drainTexts()) << c.what;
  }
}

TEST_F(MainCoach, AValueThatCannotBeReadFailsTheStartWithOneReport) {
  struct Case {
    std::vector<std::string> options;  // after the loopback server's host and port
    std::string conf;                  // the configuration file, when not empty
    std::string report;                // all of standard error; <conf> stands for its path
  };
  const std::string invalid = "***ERROR*** CmdLineParser. Invalid value. ";
  const std::string team_rule = ": not a name of 1 to 15 letters, digits, '-' or '_'\n";
  const std::string in_conf = "***ERROR*** ConfFileParser. [<conf>] line ";
  const auto nuls = [](int count) {
    std::string shown;
    for (int i = 0; i < count; ++i) shown += "\\x00";
    return shown;
  };
  const std::vector<Case> cases = {
      {{"-t", "Dorvel", "-p", "notaport"},
       "",
       invalid + "name=[p] value=[notaport]: not an integer\n"},
      {{"-p", "99999"}, "", invalid + "name=[p] value=[99999]: outside 1..65535\n"},
      {{"--port", "0"}, "", invalid + "name=[port] value=[0]: outside 1..65535\n"},
      {{"--compression", "10"}, "", invalid + "name=[compression] value=[10]: outside -1..9\n"},
      {{"--interval_msec", "-50"},
       "",
       invalid + "name=[interval_msec] value=[-50]: less than 10\n"},
      {{"--server_wait_seconds", "-1"},
       "",
       invalid + "name=[server_wait_seconds] value=[-1]: less than 0\n"},
      {{"-v", "thirteen"}, "", invalid + "name=[v] value=[thirteen]: not a number\n"},
      {{"--use_eye", "maybe"},
       "",
       invalid + "name=[use_eye] value=[maybe]: not one of true, on, 1, yes, false, off, 0, no\n"},
      {{"-t", "(((("}, "", invalid + "name=[t] value=[((((]" + team_rule},
      {{"-t", "Dor)(vel"}, "", invalid + "name=[t] value=[Dor)(vel]" + team_rule},
      {{"-t", "Dor vel"}, "", invalid + "name=[t] value=[Dor vel]" + team_rule},
      {{"-t", "ABCDEFGHIJKLMNOP"}, "", invalid + "name=[t] value=[ABCDEFGHIJKLMNOP]" + team_rule},
      {{"--coach_name", "a(b"},
       "",
       invalid + "name=[coach_name] value=[a(b]: not a name of 1 to 127 letters, digits, '-' or "
                 "'_'\n"},
      {{"-h", std::string(5000, 'h')},
       "",
       invalid + "name=[h] value=[" + std::string(80, 'h') + "...]: longer than 4096 characters\n"},
      // A valued option with nothing, or another option, after it.
      {{"-p"}, "", "***ERROR*** CmdLineParser. No value for [--p]\n"},
      {{"--coach-config", "-p", "8009"},
       "",
       "***ERROR*** CmdLineParser. No value for [--coach-config]\n"},
      {{"--team_name", "--use_eye", "on"},
       "",
       "***ERROR*** CmdLineParser. No value for [--team_name]\n"},
      // The configuration file.
      {{},
       "port : eighty\n",
       in_conf + "1: invalid value. name=[port] value=[eighty]: not an integer\n"},
      {{},
       "# the team\nteam_name Dor\0vel\n"s,
       in_conf + "2: invalid value. name=[team_name] value=[Dor\\x00vel]" + team_rule},
      {{},
       "host " + std::string(9000, 'h') + "\n",
       in_conf + "1: a line of 9005 characters, longer than 8192, skipped: [host " +
           std::string(75, 'h') + "...]\n"},
      // A file that never ends is read only to its bound.
      {{"--coach-config", "/dev/zero"}, "",
       "***ERROR*** ConfFileParser. [/dev/zero] line 1: a line of more than 1048576 characters, "
       "longer than 8192, skipped: [" + nuls(80) + "...]; the file is read no further\n"},
      // The command line wins over the file, and is checked all the same.
      {{"-p", "70000"}, "port 6000\n", invalid + "name=[p] value=[70000]: outside 1..65535\n"},
  };
  for (const Case& c : cases) {
    UdpPeer server;
    ScratchDir dir;
    std::vector<std::string> options = serverOptions(server);
    const std::string conf = dir.file("coach.conf");
    if (!c.conf.empty()) {
      std::ofstream(conf, std::ios::binary) << c.conf;
      options.insert(options.end(), {"--coach-config", conf});
    }
    options.insert(options.end(), c.options.begin(), c.options.end());
    std::string what;
    for (const std::string& option : c.options) what += option.substr(0, 20) + " ";
    what += "/ " + c.conf.substr(0, 20);
    CoachProcess coach(dir, options);
    EXPECT_EQ(1, coach.wait()) << what;
    std::string report = c.report;
    const std::string::size_type mark = report.find("<conf>");
    if (mark != std::string::npos) {
      report.replace(mark, 6, conf);
    }
    EXPECT_EQ(report, coach.err()) << what;
    // A refused value keeps its default, so the finish line names no bad team.
    const std::string team =
        c.options.size() > 1 && c.options[1] == "Dorvel" ? "Dorvel" : "KORVAN_base";
    EXPECT_TRUE(endsWith(coach.out(), team + " coach: finished.\n")) << what << "\n" << coach.out();
    EXPECT_EQ(std::string::npos, coach.out().find(PROGRAM_RULE)) << what;
    EXPECT_EQ(std::vector<std::string>(), server.drainTexts()) << what;
  }
}

TEST_F(MainCoach, AConfigurationFileThatCannotBeOpenedLeavesTheDefaults) {
  UdpPeer server;
  ScratchDir dir;
  const std::string missing = dir.file("no-such.conf");
  std::vector<std::string> options = serverOptions(server);
  options.insert(options.end(), {"--coach-config", missing});
  CoachProcess coach(dir, options);
  // Reported, and the coach registers with the defaults.
  ASSERT_EQ("(init KORVAN_base (version 13))", server.receiveText());
  coach.kill(SIGTERM);
  EXPECT_EQ(1, coach.wait());
  EXPECT_EQ(0u, coach.err().find("***ERROR*** ConfFileParser. Failed to open config file [" +
                                 missing + "]\n"))
      << coach.err();
}

TEST_F(MainCoach, SignalsEndTheRunWithGoodbyeAndStatusOne) {
  std::string view;
  {
    std::ifstream in(vemo_test::testDataPath("top/seed7-before-kickoff.ocl"));
    while (std::getline(in, view) && view.compare(0, 12, "(see_global ") != 0) {
    }
  }
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    UdpPeer server;
    ScratchDir dir;
    const std::string offline_log = dir.file("Dorvel-coach.ocl");
    const std::string debug_log = dir.file("Dorvel-coach.log");
    std::vector<std::string> options = serverOptions(server);
    options.insert(options.end(),
                   {"-t", "Dorvel", "--offline_logging", "--debug", "--debug_system", "--log_dir",
                    dir.path(), "--log_dated", "false", "--no_such_option"});
    CoachProcess coach(dir, options);

    // Running: registered, and the reply has been read.
    ASSERT_EQ("(init Dorvel (version 13))", server.receiveText()) << signal;
    server.reply("(init l ok)");
    ASSERT_EQ("(eye on)", server.receiveText()) << signal;
    server.reply(view);
    server.reply("(think)");
    ASSERT_EQ("(done)", server.receiveText()) << signal;

    coach.kill(signal);
    EXPECT_EQ(1, coach.wait()) << signal;
    EXPECT_EQ(std::vector<std::string>{"(bye)"}, server.drainTexts()) << signal;
    // The stand-in sent no parameter messages.
    EXPECT_EQ(
        "coach: ***WARNING*** detected unsupported options: --no_such_option \n"
        "Dorvel coach: [0, 1] ***WARNING*** parameter messages missing: server_param, "
        "player_param, player_type 0, player_type 1, player_type 2, player_type 3, player_type 4, "
        "player_type 5, player_type 6; no substitution and no determination until they come\n"
        "Dorvel coach: [0, 1] ***WARNING*** no player_type record of id 0, 1, 2, 3, 4, 5, 6; no "
        "opponent is determined until they come\n"
        "Killed. Exiting...\n",
        coach.err())
        << signal;
    EXPECT_TRUE(endsWith(coach.out(),
                         "Dorvel coach: [0, 1] summary: warnings: parameters missing 1\n"
                         "Dorvel coach: finished.\n"))
        << coach.out();
    // Every received message is in the offline log, however the run ended.
    // The server's think, then the coach's own mark of its decision (a server
    // that has not said it is synchronous).
    EXPECT_EQ("(init l ok)\n" + view + "\n(think)\n(think)\n", readFile(offline_log)) << signal;
    EXPECT_NE(std::string::npos, readFile(debug_log).find("stopped time was updated by see_global"))
        << readFile(debug_log);
  }
}

TEST_F(MainCoach, OfflineReplayMakesTheSameSubstitution) {
  ScratchDir dir;
  {
    std::ifstream in(vemo_test::testDataPath("top/seed7-before-kickoff.ocl"));
    std::ofstream log(dir.file("Dorvel-coach.ocl"));
    log << in.rdbuf();
  }
  CoachProcess coach(dir, {"-t", "Dorvel", "--offline_client_mode", "--log_dir", dir.path()});
  EXPECT_EQ(0, coach.wait());

  const std::string out = coach.out();
  EXPECT_NE(std::string::npos, out.find("Dorvel coach: change player 9 to type 8\n"
                                        "Dorvel coach: change player 10 to type 11\n"))
      << out;
  EXPECT_EQ(10u, vemo_test::occurrences(out, "Dorvel coach: change player ")) << out;
  EXPECT_TRUE(endsWith(out, "Dorvel coach: finished.\n")) << out;
}

// What the coach of the left team received in the first 300 cycles of a
// real-time match of WrightEagle BASE against itself on rcssserver 19 (its
// offline client log), and the truth of the game log: per cycle and left
// player, "cycle unum stamina effort recovery capacity". WrightEagle's
// players speak their own say protocol: 8,377 messages, many of whose first
// characters read as blocks of ours ("o(SXt<ZJ7t" at cycle 3 is an offside
// line and a self block saying a stamina of 800, then a J).
TEST_F(MainCoach, ARealTeamSpeakingItsOwnProtocolDoesNotMoveTheEstimate) {
  const auto truth = vemo_test::readConditionTruth("condition/wrighteagle-hearing-truth.txt.gz");
  ASSERT_FALSE(truth.empty());
  const std::string capture =
      vemo_test::readGzipFile(vemo_test::testDataPath("condition/wrighteagle-hearing.ocl.gz"));
  ASSERT_FALSE(capture.empty());
  // The figures of the own field players, and the estimates themselves.
  struct Replay {
    vemo_test::ConditionScore::Figures figures;
    std::string estimates;
  };
  const auto replay = [&](const char* hear_say) {
    ScratchDir dir;
    std::ofstream(dir.file("WEL-coach.ocl")) << capture;
    const std::string events = dir.file("WEL-coach.jsonl");
    CoachProcess coach(
        dir, {"-t", "WEL", "--offline_client_mode", "--log_dir", dir.path(), "--log_dated",
              "false", "--event_logging", "--condition_log_interval", "1", "--hear_say", hear_say});
    EXPECT_EQ(0, coach.wait());
    vemo_test::ConditionScore score;
    Replay r;
    for (const std::string& line : vemo_test::splitLines(readFile(events))) {
      const nlohmann::json e = nlohmann::json::parse(line);
      if (e["event"] != "condition" || e["stopped"] != 0) {
        continue;
      }
      for (const nlohmann::json& p : e["own"]) {
        const auto it = truth.find({e["cycle"].get<long>(), p["unum"].get<int>()});
        if (p["unum"] == 1 || it == truth.end()) {
          continue;
        }
        score.add({p["stamina"], p["effort"], p["recovery"], p["capacity"]}, p["stamina_low"],
                  p["stamina_high"], p["capacity_low"], p["capacity_high"], it->second);
        r.estimates += p.dump() + "\n";
      }
    }
    r.figures = score.figures(8000.0, 130600.0);
    return r;
  };
  // Ten field players over 297 cycles shown. Measured: stamina within 1%
  // of stamina_max in 95.9%, within 5% in all, effort and recovery exact in
  // all, capacity error p90 0.32% of the initial capacity, the truth within
  // the bounds in all (median width 2.1% of stamina_max). Read as ours, the
  // sayings had given 17.2%, 19.9%, 57.5%, 19.9% and 2.35%.
  const Replay heard = replay("true");
  const vemo_test::ConditionScore::Figures& f = heard.figures;
  EXPECT_EQ(f.count, 2970);
  EXPECT_GE(f.within1, 95.0);
  EXPECT_GE(f.within5, 99.9);
  EXPECT_GE(f.effort, 99.9);
  EXPECT_GE(f.recovery, 99.9);
  EXPECT_LE(f.capacity_p90, 0.35);
  EXPECT_GE(f.covered, 99.9);
  // Nothing they said moved the estimate.
  EXPECT_EQ(heard.estimates, replay("false").estimates);
}

}  // namespace
