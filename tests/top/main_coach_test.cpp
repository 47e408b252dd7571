#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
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

std::vector<std::string> serverOptions(const UdpPeer& server) {
  return {"-h", "127.0.0.1", "-p", std::to_string(server.port())};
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

TEST_F(MainCoach, GivesUpOnASilentServerWithStatusZero) {
  UdpPeer server;
  ScratchDir dir;
  std::vector<std::string> options = serverOptions(server);
  options.insert(options.end(), {"--server_wait_seconds", "0"});
  CoachProcess coach(dir, options);
  EXPECT_EQ(0, coach.wait());

  const std::string out = coach.out();
  EXPECT_NE(std::string::npos, out.find(PROGRAM_RULE)) << out;
  EXPECT_TRUE(endsWith(out,
                       "KORVAN_base coach: waited 0 seconds. server down??\n"
                       "KORVAN_base coach: finished.\n"))
      << out;
  // Registered, then silent itself: a server gone gets no goodbye.
  EXPECT_EQ(std::vector<std::string>{"(init KORVAN_base (version 13))"}, server.drainTexts());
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
       {"--offline_logging", "--log_dir", "/nonexistent/dir"},
       nullptr,
       "Failed to open the offline client log file [/nonexistent/dir/KORVAN_base-coach.ocl]\n"},
      {"unsupported version", {"--version", "14"}, nullptr, "Unsupported client version: 14\n"},
      {"team not on the field",
       {},
       "(error no_such_team)",
       "KORVAN_base coach: no player of team KORVAN_base is connected; start the team's players "
       "first, then the coach.\n"},
      {"debug log unopenable",
       {"--debug", "--log_dir", "/nonexistent/dir"},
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
    options.insert(options.end(), {"-t", "Dorvel", "--offline_logging", "--debug", "--debug_system",
                                   "--log_dir", dir.path(), "--no_such_option"});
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
    EXPECT_EQ(
        "coach: ***WARNING*** detected unsupported options: --no_such_option \n"
        "Killed. Exiting...\n",
        coach.err())
        << signal;
    EXPECT_TRUE(endsWith(coach.out(), PROGRAM_RULE + "Dorvel coach: finished.\n")) << coach.out();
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
        dir, {"-t", "WEL", "--offline_client_mode", "--log_dir", dir.path(), "--event_logging",
              "--condition_log_interval", "1", "--hear_say", hear_say});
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
