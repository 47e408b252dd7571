#include "vemo/coach/coach_agent.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/capture.h"
#include "tests/support/param_guard.h"
#include "tests/support/udp_peer.h"
#include "vemo/coach/coach_audio_sensor.h"
#include "vemo/coach/coach_command.h"
#include "vemo/coach/global_visual_sensor.h"
#include "vemo/coach/player_condition.h"
#include "vemo/common/audio_codec.h"
#include "vemo/common/basic_client.h"
#include "vemo/common/game_time.h"
#include "vemo/common/player_param.h"
#include "vemo/common/player_type.h"
#include "vemo/common/say_message_parser.h"
#include "vemo/common/server_param.h"
#include "vemo/common/team_graphic.h"
#include "vemo/gz/gzcompressor.h"
#include "vemo/param/line_reader.h"

namespace {

using vemo_test::readFile;

using vemo::BasicClient;
using vemo::GameTime;
using vemo::ServerParam;
using vemo_test::CaptureStderr;
using vemo_test::CaptureStdout;
using vemo_test::UdpPeer;

// A coach whose strategy only records the server times it ran at.
class TestCoach : public vemo::CoachAgent {
 public:
  using CoachAgent::action;
  using CoachAgent::analyzeCycle;
  using CoachAgent::currentTime;
  using CoachAgent::gameMode;
  using CoachAgent::lastDecisionTime;
  using CoachAgent::parse;

  std::vector<GameTime> decisions;
  // The changes of our players the strategy was told were accepted.
  std::vector<std::pair<int, int>> accepted;
  // The refusals the strategy was told, by the command they answer.
  std::vector<vemo::RefusalReason> substitution_refusals;
  std::vector<vemo::RefusalReason> say_refusals;

 protected:
  void actionImpl() override { decisions.push_back(currentTime()); }
  void handleSubstitutionRefused(vemo::RefusalReason reason) override {
    substitution_refusals.push_back(reason);
  }
  void handleSayRefused(vemo::RefusalReason reason) override { say_refusals.push_back(reason); }
  void handleSubstitutionAccepted(int unum, int type) override {
    accepted.emplace_back(unum, type);
  }
};

// A global view with no players stamped with cycle.
std::string view(long cycle) {
  return "(see_global " + std::to_string(cycle) + " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0))";
}

std::string timesOf(const std::vector<GameTime>& times) {
  std::ostringstream os;
  for (const GameTime& t : times) {
    os << t;
  }
  return os.str();
}

// Many tests hand the coach parameter messages.
class CoachAgent : public vemo_test::ParamTest {};

// A coach bound to its client by init with the given options. The client
// has no socket: sends fail, which the parse-level tests do not look at.
// Its logs have the names without a date unless the options ask for one.
class Agent {
 public:
  explicit Agent(const std::vector<std::string>& options = {}, const std::string& host = "") {
    std::vector<std::string> args = {"coach", "--log_dated", "false"};
    if (!host.empty()) {
      args.insert(args.end(), {"--host", host});
    }
    args.insert(args.end(), options.begin(), options.end());
    std::vector<const char*> argv;
    for (const std::string& a : args) {
      argv.push_back(a.c_str());
    }
    CaptureStdout banner;
    init_ok = coach.init(&client, static_cast<int>(argv.size()), argv.data());
    init_out = banner.str();
    if (init_ok) {
      client.setServerAlive(true);
    }
  }

  BasicClient client;
  TestCoach coach;
  bool init_ok = false;
  std::string init_out;  // what init wrote to standard output
};

// A coach registered with a loopback stand-in for the server: the
// registration goes to the well-known port, the reply and everything after
// come from the session's own port, as the real server does it.
struct ServerPeers {
  UdpPeer M_welcome;  // the well-known port the registration goes to
  UdpPeer M_server;   // the session's own port
};

class Session : private ServerPeers, public Agent {
 public:
  explicit Session(const std::vector<std::string>& options = {})
      : Agent(withPort(options, M_welcome.port()), "127.0.0.1") {}

  // Starts the coach and takes its registration; true when it arrived.
  bool start() {
    if (!coach.handleStart()) {
      return false;
    }
    registration = M_welcome.receive(&M_coach_port);
    return M_coach_port > 0;
  }

  // Starts and answers the registration with reply; everything the coach
  // sent in answer is taken.
  bool registerAs(const std::string& reply = "(init l ok)") {
    if (!start()) {
      return false;
    }
    deliver(reply);
    return true;
  }

  // Answers the registration from the well-known port, as the server
  // answers one it refuses, and lets the coach read it.
  void answerRegistration(const std::string& msg) {
    M_welcome.reply(msg);
    waitReadable();
    coach.handleMessage();
  }
  // The registrations sent again to the well-known port since the last look.
  std::vector<std::string> registrationsAgain() { return M_welcome.drainTexts(); }
  // Runs the timeouts of count empty wait intervals of interval ms each.
  void waitIntervals(int count, int interval = 50) {
    for (int i = 1; i <= count; ++i) {
      coach.handleTimeout(i, i * interval);
    }
  }

  // Sends bytes as one datagram from the session port and lets the coach
  // read everything waiting.
  void deliverRaw(const std::string& bytes) {
    M_server.sendTo(M_coach_port, bytes);
    waitReadable();
    coach.handleMessage();
  }
  void deliver(const std::string& msg) { deliverRaw(msg + '\0'); }

  // Every datagram the coach sent to the session port since the last call,
  // in order, inflated when the coach's compression is on now, without the
  // closing NUL. A "(look)" sent now marks the end.
  std::vector<std::string> sent() {
    coach.doLook();
    std::vector<std::string> texts;
    for (;;) {
      const std::string datagram = M_server.receive();
      if (datagram.empty()) {
        ADD_FAILURE() << "the coach's datagrams stopped before the marker";
        return texts;
      }
      std::string text = datagram;
      if (client.compressionLevel() > 0) {
        vemo::GZDecompressor inflater;
        text.clear();
        inflater.decompress(datagram.data(), static_cast<int>(datagram.size()), text);
      }
      if (text.empty() || text.back() != '\0') {
        ADD_FAILURE() << "datagram without its NUL: " << text;
        return texts;
      }
      text.pop_back();
      if (text == "(look)") {
        return texts;
      }
      texts.push_back(text);
    }
  }

  // Sends msg with its NUL compressed at level as one datagram.
  void deliverCompressed(const std::string& msg, int level) {
    vemo::GZCompressor deflater(level);
    std::string block;
    const std::string text = msg + '\0';
    deflater.compress(text.data(), static_cast<int>(text.size()), block);
    deliverRaw(block);
  }

  std::string registration;

 private:
  static std::vector<std::string> withPort(std::vector<std::string> options, int port) {
    options.insert(options.begin(), {"--port", std::to_string(port)});
    return options;
  }

  // Waits until the coach's socket has a datagram, so that a datagram still
  // in flight on loopback is not taken for none.
  void waitReadable() const {
    for (int fd = 0; fd < 1024; ++fd) {
      sockaddr_in addr;
      socklen_t len = sizeof(addr);
      if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0 &&
          addr.sin_family == AF_INET && ntohs(addr.sin_port) == M_coach_port) {
        pollfd ready{fd, POLLIN, 0};
        ::poll(&ready, 1, 5000);
        return;
      }
    }
  }

  int M_coach_port = -1;
};

// A fresh directory under the system's temporary directory, removed with
// its files at the end of the test.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/coach_agent_test_XXXXXX";
    const char* made = ::mkdtemp(pattern);
    M_path = made ? made : "";
  }
  ~TempDir() {
    if (!M_path.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(M_path, ignored);
    }
  }
  const std::string& path() const { return M_path; }

 private:
  std::string M_path;
};

//
// Options and log files
//

TEST_F(CoachAgent, InitReadsFileThenCommandLineAndRefusesVersions) {
  TempDir dir;
  const std::string conf = dir.path() + "/coach.conf";
  std::ofstream(conf) << "team_name: FromFile\nport = 7000\n";

  Agent layered({"--coach-config", conf, "--port", "7001"});
  EXPECT_TRUE(layered.init_ok);
  EXPECT_EQ(layered.coach.config().teamName(), "FromFile");
  EXPECT_EQ(layered.coach.config().port(), 7001);

  struct Case {
    const char* version;
    bool ok;
  };
  const Case cases[] = {{"0.9", false}, {"1", true}, {"13.9", true}, {"14", false}};
  for (const Case& c : cases) {
    CaptureStderr err;
    Agent agent({"--version", c.version});
    EXPECT_EQ(agent.init_ok, c.ok) << c.version;
    EXPECT_EQ(err.str(), c.ok ? "" : "Unsupported client version: " + std::string(c.version) + "\n")
        << c.version;
  }

  Agent offline({"--offline_client_mode"});
  EXPECT_EQ(offline.client.clientMode(), BasicClient::OFFLINE);
}

TEST_F(CoachAgent, HelpPrintsBothOptionGroupsAndStops) {
  Agent agent({"--help"});
  EXPECT_FALSE(agent.init_ok);
  EXPECT_FALSE(agent.client.isServerAlive());
  const std::string& text = agent.init_out;
  EXPECT_NE(text.find("System options"), std::string::npos) << text;
  EXPECT_NE(text.find("coach-config"), std::string::npos) << text;
  EXPECT_LT(text.find("System options"), text.find("Coach options")) << text;
  EXPECT_NE(text.find("server_wait_seconds"), std::string::npos) << text;
}

TEST_F(CoachAgent, LogPathsJoinDirectoryTeamAndExtension) {
  struct Case {
    std::vector<std::string> options;
    const char* debug_log;
    const char* offline_log;
  };
  const Case cases[] = {
      {{}, "/tmp/KORVAN_base-coach.log", "/tmp/KORVAN_base-coach.ocl"},
      {{"--log_dir", ""}, "KORVAN_base-coach.log", "KORVAN_base-coach.ocl"},
      {{"--log_dir", "/var/log/"},
       "/var/log/KORVAN_base-coach.log",
       "/var/log/KORVAN_base-coach.ocl"},
      {{"--team_name", "T", "--debug_log_ext", ".txt", "--offline_log_ext", ".rcl"},
       "/tmp/T-coach.txt",
       "/tmp/T-coach.rcl"},
  };
  for (const Case& c : cases) {
    Agent agent(c.options);
    EXPECT_EQ(agent.coach.debugLogPath(), c.debug_log) << ::testing::PrintToString(c.options);
    EXPECT_EQ(agent.coach.offlineLogPath(), c.offline_log) << ::testing::PrintToString(c.options);
  }
}

TEST_F(CoachAgent, DatedLogsShareTheStampOfTheRun) {
  Agent agent({"--log_dated", "true"});
  const std::regex dated("/tmp/([0-9]{14}-)KORVAN_base-coach\\.(log|ocl|jsonl)");
  std::smatch debug;
  std::smatch offline;
  std::smatch events;
  const std::string debug_path = agent.coach.debugLogPath();
  const std::string offline_path = agent.coach.offlineLogPath();
  const std::string event_path = agent.coach.eventLogPath();
  ASSERT_TRUE(std::regex_match(debug_path, debug, dated)) << debug_path;
  ASSERT_TRUE(std::regex_match(offline_path, offline, dated)) << offline_path;
  ASSERT_TRUE(std::regex_match(event_path, events, dated)) << event_path;
  EXPECT_EQ(debug[1], offline[1]);
  EXPECT_EQ(debug[1], events[1]);
}

// A replay reads the newest dated offline log of its team and writes its
// own logs under its own date, never over the match's.
TEST_F(CoachAgent, DatedReplayReadsTheNewestLogAndKeepsTheMatchsLogs) {
  TempDir dir;
  const std::string older = dir.path() + "/20200101000000-KORVAN_base-coach.ocl";
  const std::string newest = dir.path() + "/20210101000000-KORVAN_base-coach.ocl";
  const std::string match_events = dir.path() + "/20210101000000-KORVAN_base-coach.jsonl";
  std::ofstream(older) << "(init r ok)\n";
  std::ofstream(newest) << "(init l ok)\n";
  std::ofstream(match_events) << "the match's own\n";
  Agent agent(
      {"--log_dated", "true", "--offline_client_mode", "--event_logging", "--log_dir", dir.path()});
  ASSERT_TRUE(agent.init_ok);
  EXPECT_EQ(agent.coach.offlineLogPath(), newest);
  CaptureStdout out;
  CaptureStderr err;
  agent.client.run(&agent.coach);
  EXPECT_EQ(agent.coach.world().ourSide(), vemo::LEFT);
  EXPECT_EQ(readFile(match_events), "the match's own\n");
  EXPECT_NE(agent.coach.eventLogPath(), match_events);
  EXPECT_EQ(vemo_test::occurrences(readFile(agent.coach.eventLogPath()), "{\"event\":\"end\""), 1u);
  std::filesystem::remove(agent.coach.eventLogPath());
}

TEST_F(CoachAgent, ReplayNeverWritesOverTheLogItReads) {
  struct Case {
    std::vector<std::string> options;
    const char* replayed;  // the file name of the log replayed
  };
  const std::vector<Case> cases = {
      {{"--event_logging", "--offline_log_ext", ".jsonl"}, "KORVAN_base-coach.jsonl"},
      {{"--debug", "--debug_log_ext", ".ocl"}, "KORVAN_base-coach.ocl"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string replayed = dir.path() + "/" + c.replayed;
    std::ofstream(replayed) << "(init l ok)\n";
    std::vector<std::string> options = {"--log_dated", "false", "--offline_client_mode",
                                        "--log_dir", dir.path()};
    options.insert(options.end(), c.options.begin(), c.options.end());
    Agent agent(options);
    CaptureStdout out;
    CaptureStderr err;
    agent.client.run(&agent.coach);
    EXPECT_TRUE(agent.coach.startFailed()) << c.replayed;
    EXPECT_EQ(readFile(replayed), "(init l ok)\n") << c.replayed;
    EXPECT_NE(err.str().find("KORVAN_base coach: [0, 0] ***ERROR*** the log [" + replayed +
                             "] is the offline client log being replayed; a replay never writes "
                             "over it\n"),
              std::string::npos)
        << err.str();
  }
}

TEST_F(CoachAgent, UnopenableLogsStopTheRun) {
  {
    // The debug log opens when the registration is answered.
    Agent agent({"--debug", "--log_dir", "/nonexistent/dir"});
    CaptureStderr err;
    agent.coach.parse("(init l ok)");
    EXPECT_EQ(err.str(),
              "KORVAN_base coach:  Failed to open the debug log file "
              "[/nonexistent/dir/KORVAN_base-coach.log]\n");
    EXPECT_FALSE(agent.client.isServerAlive());
    EXPECT_TRUE(agent.coach.startFailed());
  }
  {
    Session session({"--offline_logging", "--log_dir", "/nonexistent/dir"});
    CaptureStderr err;
    EXPECT_FALSE(session.coach.handleStart());
    EXPECT_EQ(err.str(),
              "Failed to open the offline client log file "
              "[/nonexistent/dir/KORVAN_base-coach.ocl]\n");
  }
  {
    Session session({"--event_logging", "--log_dir", "/nonexistent/dir"});
    CaptureStderr err;
    EXPECT_FALSE(session.coach.handleStart());
    EXPECT_EQ(err.str(),
              "KORVAN_base coach: [0, 0] ***ERROR*** Failed to open the event log file "
              "[/nonexistent/dir/KORVAN_base-coach.jsonl]\n");
  }
}

TEST_F(CoachAgent, EventLogOfAFailedStartEndsWithItsEnd) {
  TempDir dir;
  // A directory where the offline log should go makes the start fail.
  std::filesystem::create_directory(dir.path() + "/KORVAN_base-coach.ocl");
  Session session({"--event_logging", "--offline_logging", "--log_dir", dir.path()});
  CaptureStdout out;
  CaptureStderr err;
  session.client.run(&session.coach);
  EXPECT_EQ(readFile(dir.path() + "/KORVAN_base-coach.jsonl"),
            "{\"event\":\"end\",\"cycle\":0,\"stopped\":0,\"reason\":\"start_failed\","
            "\"status\":1}\n");
}

//
// Registration
//

TEST_F(CoachAgent, RegistersWithTeamVersionAndOptionalCoachName) {
  Session plain;
  ASSERT_TRUE(plain.start());
  EXPECT_EQ(plain.registration, std::string("(init KORVAN_base (version 13))") + '\0');

  Session named({"--use_coach_name", "on"});
  ASSERT_TRUE(named.start());
  EXPECT_EQ(named.registration, std::string("(init KORVAN_base Coach_base (version 13))") + '\0');
}

TEST_F(CoachAgent, StartWithoutHostFails) {
  Agent agent({"--host", ""});
  CaptureStderr err;
  EXPECT_FALSE(agent.coach.handleStart());
  EXPECT_EQ(err.str(), "KORVAN_base coach: ***ERROR*** coach: server host name is empty\n");
  EXPECT_FALSE(agent.client.isServerAlive());

  CaptureStderr err2;
  agent.coach.sendInitCommand();
  EXPECT_EQ(err2.str(), "KORVAN_base coach: server is not alive\n");
}

TEST_F(CoachAgent, RegistrationReplySetsSideAndAsksForViewAndCompression) {
  struct Case {
    std::vector<std::string> options;
    const char* reply;
    vemo::SideID side;
    std::vector<std::string> requests;
  };
  const Case cases[] = {
      {{}, "(init l ok)", vemo::LEFT, {"(eye on)"}},
      {{"--compression", "6"}, "(init r ok)", vemo::RIGHT, {"(eye on)", "(compression 6)"}},
      {{"--compression", "0"}, "(init l ok)", vemo::LEFT, {"(eye on)"}},
      {{"--compression", "10"}, "(init l ok)", vemo::LEFT, {"(eye on)"}},
      {{"--use_eye", "off", "--compression", "1"}, "(init l ok)", vemo::LEFT, {"(compression 1)"}},
  };
  for (const Case& c : cases) {
    Session session(c.options);
    ASSERT_TRUE(session.registerAs(c.reply)) << c.reply;
    EXPECT_EQ(session.coach.world().ourSide(), c.side) << c.reply;
    EXPECT_EQ(session.coach.world().clientVersion(), 13);
    EXPECT_EQ(session.sent(), c.requests) << ::testing::PrintToString(c.options);
    EXPECT_TRUE(session.client.isServerAlive());
    // The compression switches only when the server confirms it.
    EXPECT_EQ(session.client.compressionLevel(), 0);
  }
  // The world model takes the analyzer's method from the options.
  for (const bool analyze_motion : {false, true}) {
    Session session({"--analyze_motion", analyze_motion ? "true" : "false"});
    ASSERT_TRUE(session.registerAs());
    EXPECT_EQ(session.coach.world().analyzeMotion(), analyze_motion);
  }
}

// Before the reply gives a side, the registration is the only command the
// server can answer, so an error answers it.
TEST_F(CoachAgent, RefusedOrBadRegistrationReplyIsAFailedStart) {
  const std::string refused =
      "KORVAN_base coach: ***ERROR*** the server refused the registration: ";
  const std::string no_team =
      "KORVAN_base coach: no player of team KORVAN_base is connected; start the team's players "
      "first, then the coach.\n";
  struct Case {
    const char* reply;
    std::string report;
  };
  const Case cases[] = {
      {"(init x ok)", "KORVAN_base coach: [-1, 0] received unexpected init message. (init x ok)\n"},
      {"(init )", "KORVAN_base coach: [-1, 0] received unexpected init message. (init )\n"},
      {"(init ", ""},
      {"(error no_such_team)", refused + "no_such_team\n" + no_team},
      {"(error  no_such_team )", refused + "no_such_team\n" + no_team},
      {"(error illegal_command_form)", refused + "illegal_command_form\n"},
      {"(error ", refused + "\n"},
  };
  for (const Case& c : cases) {
    Agent agent;
    CaptureStderr err;
    agent.coach.parse(c.reply);
    EXPECT_EQ(err.str(), c.report) << c.reply;
    EXPECT_FALSE(agent.client.isServerAlive()) << c.reply;
    EXPECT_TRUE(agent.coach.startFailed()) << c.reply;
    EXPECT_EQ(agent.coach.world().ourSide(), vemo::NEUTRAL) << c.reply;
  }
}

// A refusal reaches only the handler of the command it answers: a refused
// say is no answer to an awaited substitution.
TEST_F(CoachAgent, RefusalsGoToTheCommandTheyAnswer) {
  using vemo::RefusalReason;
  using Reasons = std::vector<RefusalReason>;
  struct Case {
    const char* msg;
    Reasons substitution;
    Reasons say;
  };
  const Case cases[] = {
      {"(warning no_subs_left)", {RefusalReason::NoSubsLeft}, {}},
      {"(warning cannot_change_goalie)", {RefusalReason::Other}, {}},
      {"(error cannot_say_freeform_while_playon)", {}, {RefusalReason::CannotSayFreeformWhilePlayOn}},
      {"(error said_too_many_freeform_messages)", {}, {RefusalReason::Other}},
      {"(warning invalid_tile_size)", {}, {}},
      {"(error illegal_command_form)", {}, {}},
      {"(warning no_such_command)", {}, {}},
  };
  for (const Case& c : cases) {
    Agent agent;
    agent.coach.parse("(init l ok)");
    CaptureStderr err;
    agent.coach.parse(c.msg);
    EXPECT_EQ(agent.coach.substitution_refusals, c.substitution) << c.msg;
    EXPECT_EQ(agent.coach.say_refusals, c.say) << c.msg;
    EXPECT_EQ(err.str(), std::string("KORVAN_base coach: [-1, 0] recv ") + c.msg + "\n");
  }
}

TEST_F(CoachAgent, AnErrorAfterTheRegistrationIsOnlyReported) {
  Session session;
  ASSERT_TRUE(session.registerAs("(init l ok)"));
  CaptureStderr err;
  session.coach.parse("(error no_such_team)");
  EXPECT_EQ(err.str(), "KORVAN_base coach: [-1, 0] recv (error no_such_team)\n");
  EXPECT_TRUE(session.client.isServerAlive());
  EXPECT_FALSE(session.coach.startFailed());
}

// The lines of an event log that record the named event.
std::vector<std::string> eventLines(const std::string& path, const std::string& name) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.find("{\"event\":\"" + name + "\"") == 0) {
      lines.push_back(line);
    }
  }
  return lines;
}

// A registration lost on its way, or its reply, costs half a second: the
// registration goes again every 500 ms of empty wait intervals (their
// count follows interval_msec), and a second reply changes nothing.
// A registration sent to a player's or the trainer's port is answered there
// as a player's or the trainer's: the start ends at once, with one line
// naming the online coach's port, and a (bye) frees what registered.
TEST_F(CoachAgent, ARegistrationOnAnotherPortEndsTheStart) {
  struct Case {
    const char* reply;
    const char* whose;
  };
  const Case cases[] = {
      {"(init l 1 before_kick_off)", "player's"},
      {"(init r 11 play_on)", "player's"},
      {"(init ok)", "trainer's"},
      {"(error connected_offline_coach_without_coach_mode)", "trainer's"},
      {"(error no_more_team)", "player's"},
      // The player's reply lost: its body's sense comes every cycle.
      {"(sense_body 0 (view_mode high normal) (stamina 8000 1 130600))", "player's"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Session session({"--event_logging", "--log_dir", dir.path()});
    ASSERT_TRUE(session.start());
    CaptureStderr err;
    CaptureStdout out;
    session.deliver(c.reply);
    const std::string port = std::to_string(session.coach.config().port());
    EXPECT_EQ(err.str(), std::string("KORVAN_base coach: ***ERROR*** registered on a ") + c.whose +
                             " port: 127.0.0.1:" + port + " answered [" + c.reply +
                             "]; give the server's online-coach port (server::olcoach_port, 6002 "
                             "by default)\n")
        << c.reply;
    EXPECT_TRUE(session.coach.startFailed()) << c.reply;
    EXPECT_FALSE(session.client.isServerAlive()) << c.reply;
    EXPECT_EQ(session.coach.world().ourSide(), vemo::NEUTRAL) << c.reply;
    EXPECT_EQ(session.sent(), std::vector<std::string>{"(bye)"}) << c.reply;
    session.coach.finalize();
    EXPECT_EQ(eventLines(dir.path() + "/KORVAN_base-coach.jsonl", "end"),
              std::vector<std::string>{
                  R"({"event":"end","cycle":0,"stopped":0,"reason":"wrong_port","status":1})"})
        << c.reply;
  }
  // Before protocol 6 the online coach's own reply gives no side.
  Agent old({"--version", "5"});
  CaptureStderr err;
  old.coach.parse("(init ok)");
  EXPECT_EQ(err.str(), "KORVAN_base coach: [-1, 0] received unexpected init message. (init ok)\n");
  EXPECT_TRUE(old.coach.startFailed());
}

TEST_F(CoachAgent, UnansweredRegistrationIsSentAgainBackingOff) {
  // A fifth of a second, then twice as long each time, up to 3.2 seconds:
  // in empty wait intervals of the configured length.
  struct Case {
    const char* interval_msec;
    int first;
    int most;
  };
  const Case cases[] = {{"50", 4, 64}, {"100", 2, 32}, {"20", 10, 160}, {"1000", 1, 3}};
  for (const Case& c : cases) {
    TempDir dir;
    Session session(
        {"--interval_msec", c.interval_msec, "--event_logging", "--log_dir", dir.path()});
    ASSERT_TRUE(session.start());
    const std::string init = "(init KORVAN_base (version 13))";
    std::vector<std::string> resent;
    for (int attempt = 2; attempt <= 8; ++attempt) {
      const int wait = std::min(c.first << (attempt - 2), c.most);
      session.waitIntervals(wait - 1, std::atoi(c.interval_msec));
      EXPECT_EQ(session.registrationsAgain(), std::vector<std::string>{})
          << c.interval_msec << " " << attempt;
      session.coach.handleTimeout(wait, 1);
      EXPECT_EQ(session.registrationsAgain(), std::vector<std::string>{init})
          << c.interval_msec << " " << attempt;
      resent.push_back(R"({"event":"resent","cycle":0,"stopped":0,"what":"init","attempt":)" +
                       std::to_string(attempt) + "}");
    }
    // Both replies come: the first registers, the second changes nothing.
    session.deliver("(init l ok)");
    session.deliver("(init r ok)");
    EXPECT_EQ(session.coach.world().ourSide(), vemo::LEFT);
    EXPECT_EQ(session.sent(), std::vector<std::string>{"(eye on)"}) << c.interval_msec;
    const std::string events = dir.path() + "/KORVAN_base-coach.jsonl";
    EXPECT_EQ(eventLines(events, "resent"), resent) << c.interval_msec;
    EXPECT_EQ(eventLines(events, "registered").size(), 1u);
  }
}

// The reply with the side was lost, but the server holds the registration:
// it sends what only a registered coach gets (its parameters, or the error
// for a registration sent again). The team names tell the side.
TEST_F(CoachAgent, LostRegistrationReplyIsMadeUpByTheTeamNames) {
  const std::string held =
      "KORVAN_base coach: [-1, 0] the server holds the registration but its reply was lost; "
      "asking for the team names to learn the side\n";
  struct Case {
    std::string sign;
    std::string team_names;
    vemo::SideID side;
  };
  const Case cases[] = {
      {"(server_param (synch_mode 1))", "(ok team_names (team l KORVAN_base) (team r B))",
       vemo::LEFT},
      {"(player_param (player_types 18))", "(ok team_names (team l A) (team r KORVAN_base))",
       vemo::RIGHT},
      {"(player_type (id 0))", "(ok team_names (team l KORVAN_base))", vemo::LEFT},
      {"(error only_init_allowed_on_init_port)", "(ok team_names (team l A) (team r KORVAN_base))",
       vemo::RIGHT},
  };
  for (const Case& c : cases) {
    Session session;
    ASSERT_TRUE(session.start());
    CaptureStdout out;
    CaptureStderr err;
    session.deliver(c.sign);
    EXPECT_EQ(out.str(), held) << c.sign;
    EXPECT_EQ(session.sent(), std::vector<std::string>{"(team_names)"}) << c.sign;
    // A lost answer to that is asked for again, not the registration.
    session.waitIntervals(4);
    EXPECT_EQ(session.sent(), std::vector<std::string>{"(team_names)"}) << c.sign;
    EXPECT_EQ(session.registrationsAgain(), std::vector<std::string>{}) << c.sign;
    // An answer that names neither side, or both, tells nothing.
    session.deliver("(ok team_names (team l A) (team r B))");
    session.deliver("(ok team_names (team l KORVAN_base) (team r KORVAN_base))");
    EXPECT_EQ(session.coach.world().ourSide(), vemo::NEUTRAL) << c.sign;
    session.deliver(c.team_names);
    EXPECT_EQ(session.coach.world().ourSide(), c.side) << c.sign;
    EXPECT_EQ(session.sent(), std::vector<std::string>{"(eye on)"}) << c.sign;
    EXPECT_TRUE(session.client.isServerAlive()) << c.sign;
    EXPECT_FALSE(session.coach.startFailed()) << c.sign;
  }

  // A replay of such a run registers as the run did.
  TempDir dir;
  std::ofstream(dir.path() + "/KORVAN_base-coach.ocl")
      << "(server_param (synch_mode 1))\n(ok team_names (team l A) (team r KORVAN_base))\n"
      << view(0) << "\n";
  Agent replay({"--offline_client_mode", "--log_dir", dir.path()});
  CaptureStdout out;
  replay.client.run(&replay.coach);
  EXPECT_EQ(replay.coach.world().ourSide(), vemo::RIGHT);
  EXPECT_NE(out.str().find(held), std::string::npos) << out.str();
}

// Without a side after server_wait_seconds of silence the coach never
// registered: one line says what it waited for and where, and the run is a
// failed start.
TEST_F(CoachAgent, NeverRegisteredIsAFailedStartWithOneLine) {
  struct Case {
    const char* what;
    const char* sign;  // delivered after the registration, if any
    std::string report;
  };
  const std::string head = "KORVAN_base coach: ***ERROR*** never registered: ";
  const Case cases[] = {
      {"no reply", nullptr,
       head + "no reply from 127.0.0.1:PORT within 1 seconds (registrations sent: 3); is the "
              "soccer server running, and is PORT its online-coach port "
              "(server::olcoach_port)?\n"},
      {"no side", "(server_param (synch_mode 1))",
       head + "the server at 127.0.0.1:PORT holds the registration, but no reply told the side "
              "within 1 seconds\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Session session({"--server_wait_seconds", "1", "--use_eye", "off", "--event_logging",
                     "--log_dir", dir.path()});
    ASSERT_TRUE(session.start());
    const std::string port = std::to_string(session.coach.config().port());
    if (c.sign) {
      CaptureStdout held;
      session.deliver(c.sign);
    }
    CaptureStderr err;
    CaptureStdout out;
    session.waitIntervals(20);
    EXPECT_TRUE(session.client.isServerAlive()) << c.what;
    session.coach.handleTimeout(21, 1050);
    EXPECT_EQ(err.str(), std::regex_replace(c.report, std::regex("PORT"), port)) << c.what;
    EXPECT_FALSE(session.client.isServerAlive()) << c.what;
    EXPECT_TRUE(session.coach.startFailed()) << c.what;
    // Nothing but the registration, or the team names, and no check_ball
    // even with use_eye off.
    if (c.sign) {
      EXPECT_EQ(session.sent(), std::vector<std::string>(3, "(team_names)")) << c.what;
    } else {
      EXPECT_EQ(session.registrationsAgain(),
                std::vector<std::string>(2, "(init KORVAN_base (version 13))"));
    }
    session.coach.finalize();
    EXPECT_EQ(
        eventLines(dir.path() + "/KORVAN_base-coach.jsonl", "end"),
        std::vector<std::string>{
            R"({"event":"end","cycle":0,"stopped":0,"reason":"never_registered","status":1})"})
        << c.what;
  }
}

// With wait_for_team the coach registers again, every half second, while
// the team has no players yet, and gives up as before once the time is up.
TEST_F(CoachAgent, WaitsForTheTeamWhenAsked) {
  const std::string waiting =
      "KORVAN_base coach: no player of team KORVAN_base is connected yet; registering again "
      "every half second for up to 2 seconds\n";
  const std::string refused =
      "KORVAN_base coach: ***ERROR*** the server refused the registration: no_such_team\n"
      "KORVAN_base coach: no player of team KORVAN_base is connected; start the team's players "
      "first, then the coach.\n";
  const std::string init = "(init KORVAN_base (version 13))";
  for (const bool team_comes : {false, true}) {
    Session session({"--wait_for_team", "2"});
    ASSERT_TRUE(session.start());
    CaptureStdout out;
    CaptureStderr err;
    session.answerRegistration("(error no_such_team)");
    for (int round = 1; round <= 4; ++round) {
      ASSERT_TRUE(session.client.isServerAlive()) << round;
      session.waitIntervals(10);
      ASSERT_EQ(session.registrationsAgain(), std::vector<std::string>{init}) << round;
      if (team_comes && round == 3) {
        session.answerRegistration("(init l ok)");
        break;
      }
      session.answerRegistration("(error no_such_team)");
    }
    EXPECT_EQ(out.str(), waiting) << team_comes;
    EXPECT_EQ(err.str(), team_comes ? "" : refused) << team_comes;
    EXPECT_EQ(session.client.isServerAlive(), team_comes) << team_comes;
    EXPECT_EQ(session.coach.startFailed(), !team_comes) << team_comes;
    EXPECT_EQ(session.coach.world().ourSide(), team_comes ? vemo::LEFT : vemo::NEUTRAL);
  }
}

// A lost (eye on), or its views, leaves the coach blind only a fifth of a
// second.
TEST_F(CoachAgent, EyeIsAskedForAgainBackingOffUntilItsAnswerOrAViewComes) {
  const std::string confirmed = "(ok eye on)";
  const std::string seen = view(0);
  for (const std::string& answer : {confirmed, seen}) {
    TempDir dir;
    Session session({"--event_logging", "--log_dir", dir.path()});
    ASSERT_TRUE(session.registerAs());
    EXPECT_EQ(session.sent(), std::vector<std::string>{"(eye on)"});
    CaptureStdout out;
    // After a fifth of a second, then after twice as long.
    for (const int wait : {4, 8}) {
      session.waitIntervals(wait - 1);
      EXPECT_EQ(session.sent(), std::vector<std::string>{}) << answer << wait;
      session.coach.handleTimeout(wait, 1);
      EXPECT_EQ(session.sent(), std::vector<std::string>{"(eye on)"}) << answer << wait;
    }
    session.deliver(answer);
    session.waitIntervals(100);
    EXPECT_EQ(session.sent(), std::vector<std::string>{}) << answer;
    EXPECT_EQ(eventLines(dir.path() + "/KORVAN_base-coach.jsonl", "resent"),
              (std::vector<std::string>{
                  R"({"event":"resent","cycle":0,"stopped":0,"what":"eye","attempt":2})",
                  R"({"event":"resent","cycle":0,"stopped":0,"what":"eye","attempt":3})"}))
        << answer;
  }

  // Without use_eye nothing is asked for, again or at all.
  Session blind({"--use_eye", "off"});
  ASSERT_TRUE(blind.registerAs());
  blind.waitIntervals(30);
  EXPECT_EQ(blind.sent(), std::vector<std::string>{});
}

// A coach that comes after kick-off has missed what is done before it, and
// says so once, at the first view or play mode after the registration.
TEST_F(CoachAgent, LateRegistrationIsReportedOnce) {
  const std::string late = "***WARNING*** registered after kick-off";
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> messages;
    std::string warning;  // after "KORVAN_base coach: TIME "; empty for none
    const char* skipped;
  };
  const Case cases[] = {
      {{}, {view(0), "(hear 57 referee play_on)"}, "", nullptr},
      {{}, {"(hear 0 referee before_kick_off)", view(57)}, "", nullptr},
      {{},
       {view(57), view(58)},
       "[57, 0] " + late + ": skipped the substitutions before kick-off",
       R"(["substitutions"])"},
      {{"--use_team_graphic", "on"},
       {"(hear 0 referee kick_off_l)", view(0)},
       "[0, 0] " + late + ": skipped the substitutions before kick-off and the team graphic",
       R"(["substitutions","team_graphic"])"},
      {{"--use_hetero", "off", "--use_team_graphic", "on"},
       {"(hear 3000 referee before_kick_off)"},
       "[3000, 0] " + late + ": skipped the team graphic",
       R"(["team_graphic"])"},
      {{"--use_hetero", "off"}, {view(100)}, "[100, 0] " + late, "[]"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"--event_logging", "--log_dir", dir.path()});
    Agent agent(options);
    ASSERT_TRUE(agent.coach.openEventLog());
    CaptureStderr err;
    agent.coach.parse("(init l ok)");
    for (const std::string& msg : c.messages) {
      agent.coach.parse(msg.c_str());
    }
    const std::string name = ::testing::PrintToString(c.messages);
    if (c.warning.empty()) {
      EXPECT_EQ(err.str().find(late), std::string::npos) << name << err.str();
      EXPECT_EQ(eventLines(dir.path() + "/KORVAN_base-coach.jsonl", "late_registration"),
                std::vector<std::string>{})
          << name;
      continue;
    }
    EXPECT_EQ(vemo_test::occurrences(err.str(), late), 1u) << name << err.str();
    EXPECT_NE(err.str().find("KORVAN_base coach: " + c.warning + "\n"), std::string::npos)
        << name << err.str();
    const std::string time = c.warning.substr(1, c.warning.find(']') - 1);
    const std::string cycle = time.substr(0, time.find(','));
    EXPECT_EQ(eventLines(dir.path() + "/KORVAN_base-coach.jsonl", "late_registration"),
              std::vector<std::string>{R"({"event":"late_registration","cycle":)" + cycle +
                                       R"(,"stopped":0,"skipped":)" + c.skipped + "}"})
        << name;
  }
}

//
// Timeouts and the end of the run
//

TEST_F(CoachAgent, SilentServerIsProvokedThenGivenUp) {
  struct Case {
    const char* use_eye;
    int waited_msec;
    bool alive;
    std::vector<std::string> sent;
    const char* out;
  };
  const Case cases[] = {
      {"on", 5000, true, {}, ""},
      {"on", 5050, false, {}, "KORVAN_base coach: waited 5 seconds. server down??\n"},
      {"off", 5050, true, {"(check_ball)"}, ""},
      {"off", 10000, true, {"(check_ball)"}, ""},
      {"off", 10050, false, {}, "KORVAN_base coach: waited 10 seconds. server down??\n"},
  };
  for (const Case& c : cases) {
    Session session({"--use_eye", c.use_eye});
    ASSERT_TRUE(session.registerAs());
    session.sent();
    CaptureStdout out;
    session.coach.handleTimeout(1, c.waited_msec);
    EXPECT_EQ(session.client.isServerAlive(), c.alive) << c.use_eye << " " << c.waited_msec;
    EXPECT_EQ(out.str(), c.out) << c.use_eye << " " << c.waited_msec;
    EXPECT_EQ(session.sent(), c.sent) << c.use_eye << " " << c.waited_msec;
  }
}

// Silence after the match's last cycle lost only the time_over: a whole
// match. Before it the match was cut short, which the run's end tells.
TEST_F(CoachAgent, SilenceBeforeTheMatchsEndLeavesItUnfinished) {
  struct Case {
    long last_view;
    std::vector<std::string> options;
    bool unfinished;
    std::string err;  // the line, if any, that says so
    int status;       // in the event log's end
  };
  const std::string silent = " ***ERROR*** the server went silent at cycle ";
  const std::vector<Case> cases = {
      {6000, {}, false, "", 0},
      {6001, {}, false, "", 0},
      {5999,
       {},
       true,
       "[5999, 0]" + silent +
           "5999, before the match's end at cycle 6000: exit "
           "status 2\n",
       2},
      {20,
       {"--unfinished_match_status", "9"},
       true,
       "[20, 0]" + silent + "20, before the match's end at cycle 6000: exit status 9\n",
       9},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::string> options = {"--event_logging", "--log_dir", dir.path()};
    options.insert(options.end(), c.options.begin(), c.options.end());
    Session session(options);
    ASSERT_TRUE(session.registerAs());
    CaptureStdout out;
    CaptureStderr err;
    session.deliver("(hear 1 referee kick_off_l)");
    session.deliver(view(c.last_view));
    const std::string before = err.str();
    session.coach.handleTimeout(1, 5050);
    EXPECT_FALSE(session.client.isServerAlive());
    EXPECT_EQ(session.coach.matchUnfinished(), c.unfinished) << c.last_view;
    EXPECT_EQ(err.str().substr(before.size()), c.err.empty() ? "" : "KORVAN_base coach: " + c.err)
        << c.last_view;
    session.coach.finalize();
    const std::vector<std::string> end = eventLines(dir.path() + "/KORVAN_base-coach.jsonl", "end");
    ASSERT_EQ(end.size(), 1u) << c.last_view;
    EXPECT_NE(end[0].find("\"reason\":\"server_silent\",\"status\":" + std::to_string(c.status)),
              std::string::npos)
        << end[0];
  }
}

TEST_F(CoachAgent, TimeoutDecidesOncePerTimeAfterViewOrShortWait) {
  Agent agent;
  agent.coach.parse("(init l ok)");
  // No view for [0, 0]: a wait of slow_down_factor x 20 ms is needed.
  agent.coach.handleTimeout(1, 10);
  EXPECT_TRUE(agent.coach.decisions.empty());
  agent.coach.handleTimeout(2, 20);
  agent.coach.handleTimeout(3, 30);
  EXPECT_EQ(timesOf(agent.coach.decisions), "[0, 0]");
  EXPECT_EQ(agent.coach.lastDecisionTime(), GameTime(0, 0));

  // The view of the current time lets the first empty interval decide.
  agent.coach.parse(view(0).c_str());
  agent.coach.handleTimeout(1, 10);
  agent.coach.handleTimeout(2, 20);
  EXPECT_EQ(timesOf(agent.coach.decisions), "[0, 0][0, 1]");
}

TEST_F(CoachAgent, EndOfGameSaysByeOnce) {
  Session session;
  ASSERT_TRUE(session.registerAs());
  session.sent();
  {
    CaptureStderr gap;
    session.deliver("(hear 100 referee time_over)");
  }
  EXPECT_FALSE(session.client.isServerAlive());
  CaptureStdout out;
  session.coach.handleExit();
  EXPECT_EQ(vemo_test::occurrences(out.str(), "finished."), 1u) << out.str();
  const std::string finished = "KORVAN_base coach: finished.\n";
  EXPECT_EQ(out.str().rfind(finished), out.str().size() - finished.size()) << out.str();
  EXPECT_EQ(session.sent(), std::vector<std::string>{"(bye)"});

  // Leaving while the server is alive says goodbye too.
  Session quitting;
  ASSERT_TRUE(quitting.registerAs());
  quitting.sent();
  CaptureStdout out2;
  quitting.coach.finalize();
  EXPECT_EQ(quitting.sent(), std::vector<std::string>{"(bye)"});
  EXPECT_FALSE(quitting.client.isServerAlive());
}

//
// The clock and the decision step
//

TEST_F(CoachAgent, StoppedClockCountsEveryViewOfTheSameCycle) {
  Agent agent;
  CaptureStderr err;
  agent.coach.parse(view(0).c_str());
  EXPECT_EQ(agent.coach.currentTime(), GameTime(0, 1));
  agent.coach.parse("(hear 0 (p \"TeamB\" 10) \"G7v3dNi8Lf\")");
  EXPECT_EQ(agent.coach.currentTime(), GameTime(0, 1));
  agent.coach.parse(view(0).c_str());
  EXPECT_EQ(agent.coach.currentTime(), GameTime(0, 2));
  EXPECT_EQ(agent.coach.world().time(), GameTime(0, 2));
  EXPECT_EQ(agent.coach.visualSensor().time(), GameTime(0, 2));

  // Kick-off runs the clock: the same cycle is the same time.
  agent.coach.parse("(hear 0 referee kick_off_l)");
  agent.coach.parse(view(0).c_str());
  EXPECT_EQ(agent.coach.currentTime(), GameTime(0, 0));
  agent.coach.parse(view(1).c_str());
  agent.coach.parse(view(1).c_str());
  EXPECT_EQ(agent.coach.currentTime(), GameTime(1, 0));
}

TEST_F(CoachAgent, FoulsThatStopTheServersCycleCountEveryView) {
  // rcssserver 19 keeps its cycle still after a foul by charge or push, or
  // an illegal defence, while the players go on moving, until the free kick
  // that follows. The mode stays what it was; a yellow card stops nothing.
  for (const char* foul : {"foul_charge_l", "foul_push_r", "illegal_defense_l"}) {
    Agent agent;
    CaptureStderr err;
    agent.coach.parse("(hear 0 referee kick_off_l)");
    agent.coach.parse("(hear 1 referee play_on)");
    agent.coach.parse(view(10).c_str());
    agent.coach.parse(("(hear 10 referee " + std::string(foul) + ")").c_str());
    agent.coach.parse("(hear 10 referee yellow_card_l_5)");
    agent.coach.parse(view(10).c_str());
    agent.coach.parse(view(10).c_str());
    EXPECT_EQ(agent.coach.currentTime(), GameTime(10, 2)) << foul;
    EXPECT_EQ(agent.coach.world().gameMode().type(), vemo::GameMode::PlayOn) << foul;
    agent.coach.parse("(hear 10 referee free_kick_r)");
    agent.coach.parse(view(11).c_str());
    EXPECT_EQ(agent.coach.currentTime(), GameTime(11, 0)) << foul;
    EXPECT_EQ(err.str().find("stopped mode"), std::string::npos) << foul << err.str();
  }
  Agent agent;
  agent.coach.parse("(hear 1 referee play_on)");
  agent.coach.parse(view(10).c_str());
  agent.coach.parse("(hear 10 referee yellow_card_l_5)");
  agent.coach.parse(view(10).c_str());
  EXPECT_EQ(agent.coach.currentTime(), GameTime(10, 0));
}

TEST_F(CoachAgent, LeavingStoppedModeWithAGapIsReported) {
  Agent agent;
  CaptureStderr err;
  agent.coach.parse("(hear 1 referee play_on)");
  agent.coach.parse("(hear 3 referee offside_l)");
  agent.coach.parse(view(3).c_str());
  EXPECT_EQ(err.str().find("stopped mode"), std::string::npos) << err.str();
  agent.coach.parse(view(5).c_str());
  EXPECT_NE(err.str().find("coach: server cycle stopped mode: previous server time is incorrect?? "
                           "[3, 1] -> 5\n"),
            std::string::npos)
      << err.str();
  EXPECT_EQ(agent.coach.currentTime(), GameTime(5, 0));
}

TEST_F(CoachAgent, ExtremeCycleNumbersKeepTheClockSound) {
  Session session;
  ASSERT_TRUE(session.registerAs());
  CaptureStderr err;
  const std::string player = " (p \"TeamB\" 10) \"G7v3dNi8Lf\")";
  session.deliver("(hear 9223372036854775807" + player);
  EXPECT_EQ(session.coach.currentTime(), GameTime(9223372036854775807L, 0));
  session.deliver("(hear -9223372036854775807" + player);
  EXPECT_EQ(session.coach.currentTime(), GameTime(-9223372036854775807L, 0));
  session.deliver("(hear 5" + player);
  EXPECT_EQ(session.coach.currentTime(), GameTime(5, 0));
  EXPECT_TRUE(session.client.isServerAlive());
}

TEST_F(CoachAgent, MissedActionWarningCoversTheBatch) {
  Session session;
  ASSERT_TRUE(session.registerAs());
  CaptureStderr err;
  session.coach.parse("(hear 55 referee play_on)");
  ASSERT_EQ(session.coach.currentTime(), GameTime(55, 0));

  CaptureStderr batch;
  session.deliver(view(57));
  EXPECT_NE(batch.str().find("\nKORVAN_base coach: parser used several steps -- missed an action!  "
                             "received1 messages     start time=[55, 0] end time=[57, 0]\n"),
            std::string::npos)
      << batch.str();
  CaptureStderr next;
  session.deliver(view(58));
  EXPECT_EQ(next.str(), "");
}

TEST_F(CoachAgent, EveryThinkIsAnsweredWithDoneButDecidesOncePerTime) {
  Session session;
  ASSERT_TRUE(session.registerAs());
  session.sent();
  session.deliver(view(0));
  EXPECT_TRUE(session.coach.decisions.empty());
  session.deliver("(think)");
  EXPECT_EQ(timesOf(session.coach.decisions), "[0, 1]");
  EXPECT_EQ(session.sent(), std::vector<std::string>{"(done)"});
  session.deliver("(think)");
  EXPECT_EQ(timesOf(session.coach.decisions), "[0, 1]");
  EXPECT_EQ(session.sent(), std::vector<std::string>{"(done)"});

  // A later timeout at the same time does not decide again.
  session.coach.handleTimeout(1, 1000);
  EXPECT_EQ(session.coach.decisions.size(), 1u);
}

TEST_F(CoachAgent, ConfirmedCompressionAppliesToTheNextDatagramBothWays) {
  Session session({"--compression", "1"});
  ASSERT_TRUE(session.registerAs());
  EXPECT_EQ(session.sent(), (std::vector<std::string>{"(eye on)", "(compression 1)"}));

  CaptureStdout out;
  session.deliver("(ok compression 1)");
  EXPECT_EQ(out.str(), "KORVAN_base coach: [-1, 0] set compression level 1\n");
  EXPECT_EQ(session.client.compressionLevel(), 1);

  // The server's next datagram is compressed and so is the coach's answer.
  session.deliverCompressed("(think)", 1);
  EXPECT_EQ(session.coach.decisions.size(), 1u);
  EXPECT_EQ(session.sent(), std::vector<std::string>{"(done)"});

  session.deliverCompressed("(ok compression 0)", 1);
  EXPECT_EQ(session.client.compressionLevel(), 0);
  session.deliver("(think)");
  EXPECT_EQ(session.sent(), std::vector<std::string>{"(done)"});
}

// A lost "(ok compression N)": the server's compressed views are read all
// the same, and the coach says that it took compression as on.
TEST_F(CoachAgent, CompressionTakenFromTheDatagramsIsReported) {
  TempDir dir;
  Session session({"--compression", "1", "--event_logging", "--log_dir", dir.path()});
  ASSERT_TRUE(session.registerAs());
  session.sent();
  {
    CaptureStderr err;
    session.deliverCompressed("(think)", 1);
    EXPECT_EQ(err.str(),
              "KORVAN_base coach: [-1, 0] ***WARNING*** a compressed datagram arrived while "
              "compression was off: compression taken as on, at level 1\n");
    EXPECT_EQ(session.coach.decisions.size(), 1u);
    EXPECT_EQ(session.sent(), std::vector<std::string>{"(done)"});
  }
  {
    CaptureStderr err;
    session.deliver("(think)");
    EXPECT_EQ(err.str(),
              "KORVAN_base coach: [-1, 0] ***WARNING*** a plain datagram arrived while "
              "compression was on: compression taken as off\n");
    EXPECT_EQ(session.client.compressionLevel(), 0);
  }
  EXPECT_EQ(eventLines(dir.path() + "/KORVAN_base-coach.jsonl", "compression_detected"),
            (std::vector<std::string>{
                R"({"event":"compression_detected","cycle":0,"stopped":0,"on":true})",
                R"({"event":"compression_detected","cycle":0,"stopped":0,"on":false})"}));
}

TEST_F(CoachAgent, ServerParamsLengthenTheIntervalOfASlowServer) {
  struct Case {
    const char* msg;
    long interval;
  };
  const Case cases[] = {
      {"(server_param (synch_mode 0)(slow_down_factor 2))", 100},
      {"(server_param (synch_mode 1)(slow_down_factor 2))", 50},
      {"(server_param (synch_mode 0)(slow_down_factor 1))", 50},
  };
  for (const Case& c : cases) {
    Agent agent;
    agent.client.setIntervalMSec(50);
    agent.coach.parse(c.msg);
    EXPECT_EQ(agent.client.intervalMSec(), c.interval) << c.msg;
  }
}

//
// Acknowledgements, team names and player types
//

TEST_F(CoachAgent, TileAcknowledgementsFillTheSet) {
  Agent agent;
  CaptureStdout out;
  agent.coach.parse("(ok team_graphic 3 1)");
  agent.coach.parse("(ok team_graphic 3 1)");
  agent.coach.parse("(ok team_graphic 0 0)");
  EXPECT_EQ(agent.coach.teamGraphicOKSet(),
            (vemo::CoachAgent::TileSet{std::make_pair(0, 0), std::make_pair(3, 1)}));
  EXPECT_EQ(out.str(), "");

  const char* const illegal[] = {"(ok team_graphic -1 1)", "(ok team_graphic 2)",
                                 "(ok team_graphic x y)"};
  for (const char* msg : illegal) {
    CaptureStdout line;
    agent.coach.parse(msg);
    EXPECT_EQ(line.str(),
              "KORVAN_base coach: [-1, 0] recv illegal message. " + std::string(msg) + "\n");
  }
  EXPECT_EQ(agent.coach.teamGraphicOKSet().size(), 2u);
}

TEST_F(CoachAgent, TeamNamesReplySetsTheNamesGiven) {
  struct Case {
    std::string msg;
    const char* left;
    const char* right;
  };
  const Case cases[] = {
      {"(ok team_names (team l alpha) (team r beta))", "alpha", "beta"},
      {"(ok team_names (team l TeamA) (team r TeamB))\n", "TeamA", "TeamB"},
      {"(ok team_names (team l alpha))", "alpha", ""},
      {"(ok team_names)", "", ""},
      {"(ok team_names (team l " + std::string(40, 'a') + ") (team r beta))",
       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", ""},
  };
  for (const Case& c : cases) {
    Agent agent;
    CaptureStdout out;
    CaptureStderr err;
    agent.coach.parse(c.msg.c_str());
    EXPECT_EQ(agent.coach.world().teamNameLeft(), c.left) << c.msg;
    EXPECT_EQ(agent.coach.world().teamNameRight(), c.right) << c.msg;
    // Shown as every report shows a message: one line, at most 80 characters.
    EXPECT_EQ(out.str(), "KORVAN_base coach: [-1, 0] recv " + vemo::excerpt(c.msg) + "\n");
  }
}

TEST_F(CoachAgent, PlayerTypeChangesReachTheWorldModel) {
  Agent agent;
  agent.coach.parse("(init r ok)");
  agent.coach.parse("(change_player_type 7 3)");
  agent.coach.parse("(change_player_type 4 2)");
  agent.coach.parse("(change_player_type 4)");
  EXPECT_EQ(agent.coach.world().heteroID(vemo::RIGHT, 7), 3);
  EXPECT_EQ(agent.coach.world().heteroID(vemo::RIGHT, 4), 2);
  EXPECT_EQ(agent.coach.world().heteroID(vemo::LEFT, 4), -1);
  EXPECT_EQ(agent.coach.world().heteroID(vemo::LEFT, 7), 0);

  CaptureStderr err;
  agent.coach.parse("(change_player_type x)");
  EXPECT_EQ(err.str(), " ***ERROR*** parse error. (change_player_type x)\n");
}

// The real server's parameter messages, but those that begin with one of
// skipped.
std::vector<std::string> realParameters(const std::vector<std::string>& skipped = {}) {
  std::vector<std::string> lines;
  std::istringstream in(readFile(vemo_test::testDataPath("coach/seed7-params.txt")));
  for (std::string line; std::getline(in, line);) {
    if (std::none_of(skipped.begin(), skipped.end(),
                     [&line](const std::string& skip) { return line.rfind(skip, 0) == 0; })) {
      lines.push_back(line);
    }
  }
  return lines;
}

void deliverRealParameters(TestCoach& coach) {
  for (const std::string& line : realParameters()) {
    coach.parse(line.c_str());
  }
}

// A coach registered on the left, writing its event log in a directory of
// its own.
struct LoggedAgent {
  TempDir dir;
  Agent agent{{"--event_logging", "--log_dir", dir.path()}};

  LoggedAgent() {
    EXPECT_TRUE(agent.coach.openEventLog());
    agent.coach.parse("(init l ok)");
  }
  std::string path() const { return dir.path() + "/KORVAN_base-coach.jsonl"; }
};

// The stored types with their announced and derived figures.
std::string typeTable() {
  std::ostringstream os;
  vemo::PlayerTypeSet::i().print(os);
  for (const auto& entry : vemo::PlayerTypeSet::i().playerTypeMap()) {
    const vemo::PlayerType& t = entry.second;
    os << t.id() << ' ' << t.realSpeedMax() << ' ' << t.kickableArea() << ' '
       << t.cyclesToReachMaxSpeed() << ' ' << t.cyclesToReachDistance(20.0) << '\n';
  }
  return os.str();
}

TEST_F(CoachAgent, TypesReadBeforeTheServerParametersAreBuiltAgainOnThem) {
  std::string in_order;
  {
    vemo_test::ParamGuard fresh;
    Agent agent;
    agent.coach.parse("(init l ok)");
    deliverRealParameters(agent.coach);
    in_order = typeTable();
  }
  // The server parameters delayed behind the types. In a fresh process the
  // set's first use stores the default type of the built-in parameters.
  vemo_test::ParamGuard fresh;
  vemo::PlayerTypeSet::instance().resetDefaultType(vemo::ServerParam::i());
  Agent agent;
  agent.coach.parse("(init l ok)");
  std::vector<std::string> params = realParameters();
  ASSERT_EQ(params.front().rfind("(server_param ", 0), 0u);
  std::rotate(params.begin(), params.begin() + 1, params.end());
  for (const std::string& line : params) {
    agent.coach.parse(line.c_str());
  }
  EXPECT_EQ(typeTable(), in_order);
  EXPECT_EQ(vemo::PlayerTypeSet::i().playerTypeMap().size(), 18u);
}

// The cycles between condition records are counted without overflow,
// whatever the stamps say.
TEST_F(CoachAgent, ConditionRecordsSurviveAnyStamp) {
  LoggedAgent logged;
  Agent& agent = logged.agent;
  CaptureStderr err;
  for (const char* cycle : {"10", "-99999999999999999999", "99999999999999999999", "-5", "20"}) {
    agent.coach.parse(("(see_global " + std::string(cycle) +
                       " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)"
                       " ((p \"KORVAN_base\" 2) -10 0 0 0 0 0))")
                          .c_str());
  }
  EXPECT_TRUE(agent.client.isServerAlive());
  EXPECT_GE(vemo_test::occurrences(readFile(logged.path()), "\"event\":\"condition\""), 1u);
}

// Our player 2 standing at x in a view of cycle.
std::string viewOfPlayer2(long cycle, double x) {
  return "(see_global " + std::to_string(cycle) + " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)" +
         " ((p \"KORVAN_base\" 2) " + std::to_string(x) + " 0 0 0 0 0))";
}

TEST_F(CoachAgent, LateServerParametersThenAJumpedViewKeepTheEstimateSound) {
  // The types are built again on the late server parameters; the estimate
  // must not go on with the types it looked up before.
  vemo_test::ParamGuard fresh;
  Agent agent;
  agent.coach.parse("(init l ok)");
  std::vector<std::string> params = realParameters();
  std::rotate(params.begin(), params.begin() + 1, params.end());
  for (std::size_t i = 0; i + 1 < params.size(); ++i) {
    agent.coach.parse(params[i].c_str());
  }
  CaptureStderr err;
  agent.coach.parse("(hear 1 referee play_on)");
  agent.coach.parse(viewOfPlayer2(1, -10.0).c_str());
  agent.coach.parse(viewOfPlayer2(2, -10.0).c_str());
  ASSERT_TRUE(agent.coach.condition().condition(vemo::LEFT, 2).estimated);
  agent.coach.parse(params.back().c_str());
  agent.coach.parse(viewOfPlayer2(100, -10.0).c_str());
  const vemo::PlayerCondition& after = agent.coach.condition().condition(vemo::LEFT, 2);
  EXPECT_TRUE(after.estimated);
  EXPECT_EQ(agent.coach.condition().jumpedFrom().cycle(), 2);
  EXPECT_EQ(agent.coach.condition().bounds(vemo::LEFT, 2).high.stamina,
            ServerParam::i().staminaMax());
}

// A type change the server sends before the coach knows its side: with the
// registration's reply lost, the side comes from the team names after the
// parameters and the changes made before the coach came.
TEST_F(CoachAgent, TypeChangesBeforeTheSideIsKnownAreFiledOnceItIs) {
  for (const char side : {'l', 'r'}) {
    Session session;
    ASSERT_TRUE(session.start());
    const vemo::SideID ours = side == 'l' ? vemo::LEFT : vemo::RIGHT;
    const vemo::SideID theirs = side == 'l' ? vemo::RIGHT : vemo::LEFT;
    CaptureStdout out;
    for (const std::string& line : realParameters()) {
      session.deliver(line);
    }
    session.deliver("(change_player_type 3 7)");
    session.deliver("(change_player_type 5)");
    session.deliver("(change_player_type 9)");
    ASSERT_EQ(session.coach.world().ourSide(), vemo::NEUTRAL);
    session.deliver(side == 'l' ? "(ok team_names (team l KORVAN_base) (team r TeamB))"
                                : "(ok team_names (team l TeamB) (team r KORVAN_base))");
    ASSERT_EQ(session.coach.world().ourSide(), ours) << side;
    const vemo::GlobalWorldModel& world = session.coach.world();
    EXPECT_EQ(world.heteroID(ours, 3), 7) << side;
    EXPECT_EQ(session.coach.accepted, (std::vector<std::pair<int, int>>{{3, 7}})) << side;
    for (const int unum : {5, 9}) {
      EXPECT_EQ(world.heteroID(theirs, unum), -1) << side << unum;
      EXPECT_EQ(world.heteroID(ours, unum), 0) << side << unum;
    }
    EXPECT_EQ(world.heteroID(theirs, 3), 0) << side;
  }
}

TEST_F(CoachAgent, OwnTypeChangeCountsOnceWhicheverOfBroadcastAndAnswerComes) {
  // Our player 2 as the view shows it at x.
  const auto seen = [](long cycle, double x, double vx) {
    return "(see_global " + std::to_string(cycle) +
           " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)" + " ((p \"KORVAN_base\" 2) " +
           std::to_string(x) + " 0 " + std::to_string(vx) + " 0 0 0))";
  };
  const char* const told_3 = "(change_player_type 2 3)";
  const char* const answered_3 = "(ok change_player_type 2 3)";
  const char* const told_5 = "(change_player_type 2 5)";
  const char* const answered_5 = "(ok change_player_type 2 5)";
  const char* const later = "+";  // the next message comes two cycles later
  using Changes = std::vector<std::pair<int, int>>;
  struct Case {
    const char* what;
    std::vector<const char*> messages;
    int type;
    Changes accepted;
  };
  const Case cases[] = {
      {"broadcast, then answer", {told_3, answered_3}, 3, {{2, 3}}},
      {"the broadcast lost", {answered_3}, 3, {{2, 3}}},
      {"the answer lost", {told_3}, 3, {{2, 3}}},
      {"answer, then broadcast", {answered_3, told_3}, 3, {{2, 3}}},
      {"each copied", {told_3, told_3, answered_3, answered_3}, 3, {{2, 3}}},
      {"two changes", {told_3, answered_3, later, told_5, answered_5}, 5, {{2, 3}, {2, 5}}},
      {"a lost broadcast, then a change",
       {answered_3, later, told_5, answered_5},
       5,
       {{2, 3}, {2, 5}}},
      {"the same type again, later", {told_3, answered_3, later, answered_3}, 3, {{2, 3}, {2, 3}}},
      {"no such player", {"(ok change_player_type 12 3)"}, 0, {}},
  };
  for (const Case& c : cases) {
    CaptureStdout out;
    CaptureStderr err;
    LoggedAgent logged;
    Agent& agent = logged.agent;
    deliverRealParameters(agent.coach);
    agent.coach.parse("(hear 1 referee play_on)");
    // A full dash from rest: below full stamina.
    agent.coach.parse(seen(1, -10.0, 0.0).c_str());
    agent.coach.parse(seen(2, -9.4, 0.24).c_str());
    agent.coach.parse("(hear 3 referee kick_in_l)");
    long cycle = 3;
    for (const char* msg : c.messages) {
      if (msg == later) {
        cycle += 2;
        agent.coach.parse(("(hear " + std::to_string(cycle) + " referee kick_in_l)").c_str());
      } else {
        agent.coach.parse(msg);
      }
    }
    agent.coach.parse(seen(cycle + 1, -9.4, 0.0).c_str());
    EXPECT_EQ(agent.coach.world().heteroID(vemo::LEFT, 2), c.type) << c.what;
    EXPECT_EQ(agent.coach.accepted, c.accepted) << c.what;
    EXPECT_EQ(vemo_test::occurrences(readFile(logged.path()), "\"event\":\"substitution_ok\""),
              c.accepted.size())
        << c.what;
    // A substituted player starts full.
    const vemo::PlayerCondition& now = agent.coach.condition().condition(vemo::LEFT, 2);
    EXPECT_EQ(now.stamina == ServerParam::i().staminaMax(), !c.accepted.empty())
        << c.what << " " << now.stamina;
  }
}

TEST_F(CoachAgent, WhatOurPlayersSayOfTheirStaminaReachesTheEstimate) {
  // The library hears its players' condition without a parser from the
  // strategy.
  Agent agent;
  agent.coach.parse("(init l ok)");
  // The parameters give the default type, which our players have.
  agent.coach.parse("(server_param (stamina_max 8000)(stamina_inc_max 45))");
  // Our player 2 standing, then placed by the referee: its step is hidden,
  // anything from no dash (the estimate, full) to the costliest one. Then
  // it says, in the cycle of that view, that its stamina is 99% of the
  // maximum: said with the sense_body of that very cycle.
  CaptureStderr first_view_gap;
  agent.coach.parse("(hear 1 referee play_on)");
  agent.coach.parse(
      "(see_global 1 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)"
      " ((p \"KORVAN_base\" 2) -10 0 0 0 0 0))");
  agent.coach.parse(
      "(see_global 2 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)"
      " ((p \"KORVAN_base\" 2) 5 0 0 0 0 0))");
  const vemo::PlayerCondition& before = agent.coach.condition().condition(vemo::LEFT, 2);
  ASSERT_TRUE(before.estimated);
  const double max = vemo::ServerParam::i().staminaMax();
  EXPECT_DOUBLE_EQ(max, before.stamina);

  const char said_char = vemo::AudioCodec::i().encodePercentageToChar(0.99);
  agent.coach.parse((std::string("(hear 2 (p \"KORVAN_base\" 2) \"s") + said_char + "\")").c_str());
  const double said = vemo::AudioCodec::i().decodeCharToPercentage(said_char) * max;
  EXPECT_NEAR(said, agent.coach.condition().condition(vemo::LEFT, 2).stamina, 1.0);
}

TEST_F(CoachAgent, OnlyWhatDecodesWholeAndTheMotionAllowsMovesTheEstimate) {
  Agent agent;
  const auto& memory = agent.coach.world().audioMemory();
  agent.coach.addSayMessageParser(std::make_shared<vemo::OffsideLineMessageParser>(memory));
  agent.coach.parse("(init l ok)");
  agent.coach.parse("(server_param (stamina_max 8000)(stamina_inc_max 45))");
  CaptureStderr quiet;
  agent.coach.parse("(hear 1 referee play_on)");
  agent.coach.parse(
      "(see_global 1 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)"
      " ((p \"KORVAN_base\" 2) -10 0 0 0 0 0) ((p \"KORVAN_base\" 9) 10 0 0 0 0 0))");
  agent.coach.parse(
      "(see_global 2 ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 0 0 0)"
      " ((p \"KORVAN_base\" 2) -9.4 0 0.24 0 0 0) ((p \"KORVAN_base\" 9) 10 0 0 0 0 0))");
  const vemo::PlayerConditionEstimator& e = agent.coach.condition();
  const double fresh = 8000.0;
  ASSERT_DOUBLE_EQ(e.condition(vemo::LEFT, 9).stamina, fresh);
  // Whole, but a stamina the motion rules out: player 2 ran one step from
  // full, it cannot be at a tenth. Refused.
  const vemo::AudioCodec& codec = vemo::AudioCodec::i();
  const double before = e.condition(vemo::LEFT, 2).stamina;
  agent.coach.parse(
      (std::string("(hear 2 (p \"KORVAN_base\" 2) \"s") + codec.encodePercentageToChar(0.1) + "\")")
          .c_str());
  EXPECT_DOUBLE_EQ(e.condition(vemo::LEFT, 2).stamina, before);
  EXPECT_TRUE(e.speaksOurProtocol(2));
  // Another team's protocol: an offside line and a self block of ours,
  // then a character no block of ours starts with. Read as ours, the self
  // block gave a stamina of 800. A condition block in a message that is
  // not whole: the team speaks its own protocol, and is heard no more.
  agent.coach.parse("(hear 2 (p \"KORVAN_base\" 9) \"o(SXt<ZJ7t\")");
  EXPECT_DOUBLE_EQ(e.condition(vemo::LEFT, 9).stamina, fresh);
  EXPECT_FALSE(e.speaksOurProtocol(2));
}

TEST_F(CoachAgent, RealServerRepliesAreAcceptedQuietly) {
  Agent agent;
  std::ifstream replies(vemo_test::testDataPath("agent/command-replies.txt"));
  ASSERT_TRUE(replies.is_open());
  CaptureStdout out;
  CaptureStderr err;
  std::string line;
  while (std::getline(replies, line)) {
    agent.coach.parse(line.c_str());
  }
  EXPECT_EQ(err.str(), "");
  EXPECT_TRUE(agent.client.isServerAlive());
  EXPECT_EQ(agent.coach.world().ourSide(), vemo::LEFT);
  EXPECT_EQ(agent.coach.world().heteroID(vemo::LEFT, 1), 3);
  EXPECT_EQ(agent.coach.teamGraphicOKSet().count(std::make_pair(0, 0)), 1u);
  EXPECT_EQ(agent.coach.world().teamNameRight(), "TeamB");
  EXPECT_EQ(out.str(),
            "KORVAN_base coach: [-1, 0] recv (ok eye on)\n"
            "KORVAN_base coach: [-1, 0] recv (ok team_names (team l TeamA) (team r TeamB))\n"
            "KORVAN_base coach: [-1, 0] recv (ok check_ball ...\n"
            "KORVAN_base coach: [-1, 0]recv (ok look ...\n"
            "KORVAN_base coach: [-1, 0] set compression level 6\n");
}

// Whatever bytes arrive, the coach reports or drops them and keeps running
// (the sanitizers catch any read past a message).
TEST_F(CoachAgent, AnyServerMessageIsReportedOrDropped) {
  const std::string head = "KORVAN_base coach: [-1, 0]";
  struct Case {
    std::string msg;
    std::string err;
  };
  const Case cases[] = {
      {"(foo 1)", head + " received unsupported Message : [(foo 1)] (7 characters)\n"},
      {"", head + " received unsupported Message : [] (0 characters)\n"},
      {"see_global 1", head + " received unsupported Message : [see_global 1] (12 characters)\n"},
      {"(foo \x01\xff" + std::string(200, 'y') + ")",
       head + " received unsupported Message : [(foo \\x01\\xff" + std::string(73, 'y') +
           "...] (208 characters)\n"},
      {"(score " + std::string(5000, '1') + ")", head + " recv (score " + std::string(73, '1') + "...\n"},
      {"(warning " + std::string(5000, 'w') + ")",
       head + " recv (warning " + std::string(71, 'w') + "...\n"},
      {"(see_global " + std::string(5000, 'x') + ")",
       "KORVAN_base coach:[-1, 0] ***ERROR*** failed to parse time msg=[(see_global " +
           std::string(68, 'x') + "...]\n"},
      {"(see_global )",
       "KORVAN_base coach:[-1, 0] ***ERROR*** failed to parse time msg=[(see_global )]\n"},
      {"(see_global x 1)",
       "KORVAN_base coach:[-1, 0] ***ERROR*** failed to parse time msg=[(see_global x 1)]\n"},
      {"(hear )", "KORVAN_base coach:[-1, 0] ***ERROR*** failed to parse time msg=[(hear )]\n"},
      {"(hear 0 ", head + " Error. failed to parse audio sender. [(hear 0 \n"},
      {"(hear 0 referee", head + " ***ERROR*** Failed to scan playmode.(hear 0 referee\n"},
      {"(hear 0 referee )", head + " ***ERROR*** Failed to scan playmode.(hear 0 referee )\n"},
      {"(hear 0 referee " + std::string(3000, 'x') + ")", ""},
      {"(hear 0 " + std::string(500, 'p') + " x)", ""},
      {"(hear 0 referee foul_charge_l)", ""},
      {"(hear 0 referee yellow_card_l_5)", ""},
      {"(hear 0 self 1)", ""},
      {"(clang (ver 7 8))", ""},
      {"(warning no_such_command)", head + " recv (warning no_such_command)\n"},
      {"(score 10 0 1)", head + " recv (score 10 0 1)\n"},
      {"(include \"x\")", head + " recv (include \"x\")\n"},
      {"(change_player_type )", " ***ERROR*** parse error. (change_player_type )\n"},
      {"(change_player_type)",
       head + " received unsupported Message : [(change_player_type)] (20 characters)\n"},
      {"(change_player_type " + std::string(5000, 'z'),
       " ***ERROR*** parse error. (change_player_type " + std::string(60, 'z') + "...\n"},
      {"(ok compression x)", ""},
      {"(ok say)", ""},
  };
  for (const Case& c : cases) {
    Agent agent;
    CaptureStderr err;
    CaptureStdout out;
    agent.coach.parse(c.msg.c_str());
    EXPECT_EQ(err.str(), c.err) << c.msg.substr(0, 80);
    EXPECT_TRUE(agent.client.isServerAlive()) << c.msg.substr(0, 80);
    EXPECT_EQ(agent.coach.currentTime(), GameTime(0, 0)) << c.msg.substr(0, 80);
    EXPECT_EQ(agent.coach.gameMode().type(), vemo::GameMode::BeforeKickOff) << c.msg.substr(0, 80);
    EXPECT_EQ(agent.client.compressionLevel(), 0) << c.msg.substr(0, 80);
  }
}

// The stamp is read as "(%15s %ld " reads it: a blank matches any run of
// white space, also none, and the keyword takes at most 15 characters.
TEST_F(CoachAgent, TimeStampIsReadAsItsPatternReadsIt) {
  struct Case {
    std::string msg;
    bool ok;
    long cycle;  // the current cycle after the message
  };
  const Case cases[] = {
      {"(see_global 57 ((b) 0 0 0 0))", true, 57},
      {"(see_global \t\n 57)", true, 57},
      {"( see_global 57)", true, 57},
      {" (see_global 57)", false, 0},
      {"(see_global -57)", true, -57},
      {"(see_global +57)", true, 57},
      {"(see_global - 57)", false, 0},
      {"(see_global 57abc)", true, 57},
      {"(see_global 99999999999999999999)", true, LONG_MAX},
      {"(see_global -99999999999999999999)", true, LONG_MIN},
      {"(see_global ((b) 0 0 0 0))", false, 0},
      {"(see_global57)", false, 0},
      {"(see_global ", false, 0},
      {"(", false, 0},
      {"", false, 0},
      // An overlong keyword runs on into the number.
      {"(abcdefghijklmno57 ", true, 57},
      {"(abcdefghijklmnop 57", false, 0},
  };
  for (const Case& c : cases) {
    Agent agent;
    CaptureStderr err;
    EXPECT_EQ(agent.coach.analyzeCycle(c.msg.c_str(), false), c.ok) << c.msg;
    EXPECT_EQ(agent.coach.currentTime(), GameTime(c.cycle, 0)) << c.msg;
    if (!c.ok) {
      EXPECT_EQ(err.str(),
                "KORVAN_base coach:[-1, 0] ***ERROR*** failed to parse time msg=[" + c.msg + "]\n")
          << c.msg;
    }
  }
}

// The sender is read as "(hear %ld %127s " reads it; only "referee" itself and
// a token starting with "(p" have readers.
TEST_F(CoachAgent, HearSenderIsReadAsItsPatternReadsIt) {
  struct Case {
    std::string msg;
    vemo::GameMode::Type mode;
    std::size_t teammate_messages;
    std::string err;
  };
  const vemo::GameMode::Type before = vemo::GameMode::BeforeKickOff;
  const vemo::GameMode::Type play_on = vemo::GameMode::PlayOn;
  // A sender token longer than 127 characters is cut, and still starts with "(p".
  const std::string long_sender = "(hear 1 (" + std::string(200, 'p') + ")";
  const Case cases[] = {
      {"(hear 1 referee play_on)", play_on, 0, ""},
      {"(hear +1 \t referee play_on)", play_on, 0, ""},
      {"(hear 1 refereeplay_on)", before, 0, ""},
      {"(hear 1 referee_ play_on)", before, 0, ""},
      {"(hear 1 (p \"KORVAN_base\" 3) \"Drc1\")", before, 1, ""},
      {"(hear 1\t(p \"KORVAN_base\" 3) \"Drc1\")", before, 1, ""},
      {"(hear 1 p \"KORVAN_base\" 3) \"Drc1\")", before, 0, ""},
      {long_sender, before, 0,
       "[1, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage() heard unsupported message. [" +
           long_sender.substr(0, 80) + "...]\n"},
  };
  for (const Case& c : cases) {
    Agent agent;
    CaptureStderr err;
    agent.coach.parse("(init l ok)");
    agent.coach.parse(view(0).c_str());
    CaptureStderr heard;
    agent.coach.parse(c.msg.c_str());
    EXPECT_EQ(heard.str(), c.err) << c.msg;
    EXPECT_EQ(agent.coach.currentTime(), GameTime(1, 0)) << c.msg;
    EXPECT_EQ(agent.coach.gameMode().type(), c.mode) << c.msg;
    EXPECT_EQ(agent.coach.audioSensor().teammateMessages().size(), c.teammate_messages) << c.msg;
  }
}

TEST_F(CoachAgent, DatagramIsReadOnlyUpToItsFirstNul) {
  Session session;
  ASSERT_TRUE(session.registerAs());
  session.sent();
  CaptureStdout out;
  session.deliverRaw(std::string("(ok team_graphic 1\0 2)", 22));
  EXPECT_EQ(out.str(), "KORVAN_base coach: [-1, 0] recv illegal message. (ok team_graphic 1\n");
  session.deliverRaw(std::string("(think)\0(bye)", 13));
  EXPECT_EQ(session.sent(), std::vector<std::string>{"(done)"});
  EXPECT_TRUE(session.client.isServerAlive());
}

//
// Actions
//

TEST_F(CoachAgent, ChangePlayerTypeChecksNumberAndType) {
  Session session;
  ASSERT_TRUE(session.registerAs());
  session.sent();
  const int types = vemo::PlayerParam::i().playerTypes();
  struct Case {
    int unum;
    int type;
    bool ok;
    std::string err;
  };
  const Case cases[] = {
      {0, 1, false, "KORVAN_basecoach: [-1, 0] doChangePlayerType. Illegal player number = 0\n"},
      {12, 1, false, "KORVAN_basecoach: [-1, 0] doChangePlayerType. Illegal player number = 12\n"},
      {3, -1, false, "KORVAN_base coach: [-1, 0]doChangePlayerType. Illegal player type = -1\n"},
      {3, types, false,
       "KORVAN_base coach: [-1, 0]doChangePlayerType. Illegal player type = " +
           std::to_string(types) + "\n"},
      {1, 0, true, ""},
      {11, types - 1, true, ""},
  };
  for (const Case& c : cases) {
    CaptureStderr err;
    EXPECT_EQ(session.coach.doChangePlayerType(c.unum, c.type), c.ok) << c.unum << " " << c.type;
    EXPECT_EQ(err.str(), c.err);
    const std::vector<std::string> expected =
        c.ok ? std::vector<std::string>{"(change_player_type " + std::to_string(c.unum) + " " +
                                        std::to_string(c.type) + ")"}
             : std::vector<std::string>{};
    EXPECT_EQ(session.sent(), expected) << c.unum << " " << c.type;
  }
}

TEST_F(CoachAgent, ChangePlayerTypesSendsOneCommandPerPair) {
  Session session;
  ASSERT_TRUE(session.registerAs());
  session.sent();
  CaptureStderr err;
  EXPECT_FALSE(session.coach.doChangePlayerTypes({}));
  EXPECT_FALSE(session.coach.doChangePlayerTypes({{2, 4}, {13, 1}}));
  EXPECT_EQ(session.sent(), std::vector<std::string>{"(change_player_type 2 4)"});
  EXPECT_TRUE(session.coach.doChangePlayerTypes({{13, 1}, {5, 2}, {6, 3}}));
  EXPECT_EQ(session.sent(),
            (std::vector<std::string>{"(change_player_type 5 2)", "(change_player_type 6 3)"}));
}

TEST_F(CoachAgent, FreeformKeepsTheSizeLimitAndSendsExactSize) {
  Session session;
  ASSERT_TRUE(session.registerAs());
  session.sent();
  const std::size_t size = static_cast<std::size_t>(ServerParam::i().coachSayMsgSize());
  const std::string exact(size, 'm');

  EXPECT_TRUE(session.coach.doSayFreeform(exact));
  EXPECT_EQ(session.sent(), std::vector<std::string>{"(say (freeform \"" + exact + "\"))"});

  const std::string refused[] = {exact + "m", ""};
  for (const std::string& msg : refused) {
    CaptureStderr err;
    EXPECT_FALSE(session.coach.doSayFreeform(msg)) << msg.size();
    EXPECT_EQ(err.str(),
              "KORVAN_base coach: [-1, 0] ***WARNING** invalid free form message "
              "length = " +
                  std::to_string(msg.size()) + "\n");
  }
  EXPECT_EQ(session.sent(), std::vector<std::string>{});
}

TEST_F(CoachAgent, FreeformAllowanceIsCountedBeforeSending) {
  // No socket: the first send fails, but still uses the allowance of one.
  Agent agent;
  agent.coach.parse("(server_param (say_coach_cnt_max 1))");
  EXPECT_FALSE(agent.coach.doSayFreeform("hello"));
  CaptureStderr err;
  EXPECT_FALSE(agent.coach.doSayFreeform("hello"));
  EXPECT_EQ(err.str(), "KORVAN_base coach: [-1, 0] ***WARNING*** cannot send freeform now. \n");
}

TEST_F(CoachAgent, OldProtocolSaysOnlyOutsidePlayOn) {
  Session session({"--version", "6"});
  ASSERT_TRUE(session.registerAs());
  session.sent();
  session.coach.parse("(hear 1 referee play_on)");
  CaptureStderr err;
  EXPECT_FALSE(session.coach.doSayFreeform("hello"));
  EXPECT_EQ(err.str(),
            "KORVAN_base coach: [1, 0] ***WARNING*** cannot send message while playon. \n");
  session.coach.parse("(hear 2 referee kick_in_l)");
  EXPECT_TRUE(session.coach.doSayFreeform("hello"));
  EXPECT_EQ(session.sent(), std::vector<std::string>{"(say hello)"});
}

// A 16x8 picture of one colour: the tiles (0, 0) and (1, 0).
vemo::TeamGraphic twoTilePicture() {
  const char* const xpm[] = {"16 8 1 1",         "a c #FF0000",      "aaaaaaaaaaaaaaaa",
                             "aaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaa",
                             "aaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaa", "aaaaaaaaaaaaaaaa",
                             "aaaaaaaaaaaaaaaa"};
  vemo::TeamGraphic picture;
  EXPECT_TRUE(picture.createXpmTiles(xpm));
  return picture;
}

TEST_F(CoachAgent, TeamGraphicTilesAreLimitedPerServerTime) {
  const vemo::TeamGraphic picture = twoTilePicture();
  const std::string tile =
      "\"8 8 1 1\" \"a c #FF0000\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" "
      "\"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\" \"aaaaaaaa\"";

  Session session;
  ASSERT_TRUE(session.registerAs());
  session.sent();
  for (int i = 0; i < 32; ++i) {
    EXPECT_TRUE(session.coach.doTeamGraphic(1, 0, picture)) << i;
  }
  EXPECT_FALSE(session.coach.doTeamGraphic(1, 0, picture));
  const std::vector<std::string> sent = session.sent();
  ASSERT_EQ(sent.size(), 32u);
  EXPECT_EQ(sent.front(), "(team_graphic (1 0 " + tile + "))");

  // The next server time (a view while the cycle stands still) allows more.
  session.coach.parse(view(0).c_str());
  EXPECT_TRUE(session.coach.doTeamGraphic(0, 0, picture));
  EXPECT_EQ(session.sent(), std::vector<std::string>{"(team_graphic (0 0 " + tile + "))"});
}

TEST_F(CoachAgent, MissingTileUsesUpASend) {
  const vemo::TeamGraphic picture = twoTilePicture();
  Session session({"--max_team_graphic_per_cycle", "2"});
  ASSERT_TRUE(session.registerAs());
  session.sent();
  CaptureStderr err;
  EXPECT_FALSE(session.coach.doTeamGraphic(5, 5, picture));
  EXPECT_EQ(err.str(),
            "KORVAN_base coach: [-1, 0] ***WARNING*** The xpm tile (5,5) does not found in the "
            "team graphic.\n");
  EXPECT_TRUE(session.coach.doTeamGraphic(0, 0, picture));
  EXPECT_FALSE(session.coach.doTeamGraphic(1, 0, picture));
  EXPECT_EQ(session.sent().size(), 1u);
}

TEST_F(CoachAgent, RequestsHaveTheirTexts) {
  Session session;
  ASSERT_TRUE(session.registerAs());
  session.sent();
  EXPECT_TRUE(session.coach.doEye(false));
  EXPECT_TRUE(session.coach.doCheckBall());
  EXPECT_TRUE(session.coach.doTeamNames());
  EXPECT_EQ(session.sent(),
            (std::vector<std::string>{"(eye off)", "(check_ball)", "(team_names)"}));
}

// A command that leaves its stream writing numbers in upper-case hexadecimal.
class HexEyeCommand : public vemo::CoachCommand {
 public:
  Type type() const override { return EYE; }
  std::ostream& toStr(std::ostream& to) const override {
    return to << std::hex << std::uppercase << "(eye on)";
  }
  std::string name() const override { return "eye"; }
};

TEST_F(CoachAgent, EveryCommandIsWrittenAfresh) {
  Session session;
  ASSERT_TRUE(session.registerAs());
  session.sent();
  CaptureStderr err;  // the refused type's report
  EXPECT_TRUE(session.coach.sendCommand(HexEyeCommand()));
  EXPECT_TRUE(session.coach.doChangePlayerType(11, 4));
  // A command that writes nothing sends nothing, whatever was written before.
  EXPECT_FALSE(session.coach.sendCommand(vemo::CoachChangePlayerTypeCommand(3, -1)));
  EXPECT_EQ(session.sent(), (std::vector<std::string>{"(eye on)", "(change_player_type 11 4)"}));
}

//
// Offline client log
//

TEST_F(CoachAgent, OnlineRunWritesTheOfflineLogWithItsThinkLines) {
  TempDir dir;
  Session session({"--offline_logging", "--log_dir", dir.path()});
  ASSERT_TRUE(session.registerAs());
  session.sent();
  session.deliver(view(0));
  session.coach.handleTimeout(1, 10);
  EXPECT_EQ(session.coach.decisions.size(), 1u);
  EXPECT_EQ(readFile(dir.path() + "/KORVAN_base-coach.ocl"),
            "(init l ok)\n" + view(0) + "\n(think)\n");
}

// The real server's match as its coach received it: the registration reply,
// the parameter messages, then the match.
void writeRealMatchLog(const std::string& path) {
  std::ofstream out(path);
  const std::string match =
      vemo_test::readGzipFile(vemo_test::testDataPath("coach/seed7-left-match.ocl.gz"));
  ASSERT_FALSE(match.empty());
  out << "(init l ok)\n" << readFile(vemo_test::testDataPath("coach/seed7-params.txt")) << match;
}

// The events of a log the coach wrote, one object per line.
std::vector<nlohmann::ordered_json> readEvents(const std::string& path) {
  std::vector<nlohmann::ordered_json> events;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    events.push_back(nlohmann::ordered_json::parse(line, nullptr, false));
  }
  return events;
}

// The events of one kind, without their name and time, one line each.
std::string eventsNamed(const std::vector<nlohmann::ordered_json>& events,
                        const std::string& name) {
  std::string found;
  for (nlohmann::ordered_json e : events) {
    if (e.is_object() && e["event"] == name) {
      for (const char* key : {"event", "cycle", "stopped"}) {
        e.erase(key);
      }
      found += e.dump() + "\n";
    }
  }
  return found;
}

// The coach of one team in the real match.
struct RealMatchSide {
  const char* file;
  const char* team;
  const char* init;
  // The opponents that changed their type at half time, to these types.
  std::map<int, int> second_half;
};

const RealMatchSide LEFT_COACH = {
    "coach/seed7-left-match.ocl.gz", "TeamA", "(init l ok)", {{3, 12}, {8, 13}}};
const RealMatchSide RIGHT_COACH = {"coach/seed7-right-match.ocl.gz", "TeamB", "(init r ok)", {}};

// The real match replayed offline by one team's coach with parameter
// messages params, and late (if any) put in before the view of late_cycle.
struct ParameterLossReplay {
  std::string out;
  std::string err;
  std::vector<nlohmann::ordered_json> events;

  ParameterLossReplay(const RealMatchSide& side, const std::vector<std::string>& params,
                      const std::string& late = "", long late_cycle = -1)
      : M_side(side) {
    // Each replay starts from the parameters a fresh process has.
    vemo_test::ParamGuard fresh;
    TempDir dir;
    const std::string base = dir.path() + "/" + side.team + "-coach";
    {
      std::ofstream log(base + ".ocl");
      log << side.init << "\n";
      for (const std::string& line : params) {
        log << line << "\n";
      }
      const std::string late_view = "(see_global " + std::to_string(late_cycle) + " ";
      std::istringstream match(vemo_test::readGzipFile(vemo_test::testDataPath(side.file)));
      for (std::string line; std::getline(match, line);) {
        if (!late.empty() && line.rfind(late_view, 0) == 0) {
          log << late << "\n";
          late_cycle = -1;
        }
        log << line << "\n";
      }
    }
    Agent agent(
        {"--offline_client_mode", "--event_logging", "-t", side.team, "--log_dir", dir.path()});
    EXPECT_TRUE(agent.init_ok);
    CaptureStdout out_capture;
    CaptureStderr err_capture;
    agent.client.run(&agent.coach);
    out = out_capture.str();
    err = err_capture.str();
    events = readEvents(base + ".jsonl");
  }

  // The determinations printed, and those that are wrong: the opponents
  // 2..11 have types 1..10 from kick-off, then those of the side's second
  // half from the half-time break at cycle 300.
  int determined() const { return count(false); }
  int wrong() const { return count(true); }

 private:
  int count(bool only_wrong) const {
    const std::regex line(std::string(R"(\[(\d+), \d+\] )") + M_side.team +
                          R"( Coach: determined opponent (\d+) type = (\d+))");
    int n = 0;
    for (std::sregex_iterator m(out.begin(), out.end(), line), last; m != last; ++m) {
      const long cycle = std::stol((*m)[1]);
      const int unum = std::stoi((*m)[2]);
      const int type = std::stoi((*m)[3]);
      int truth = unum == 1 ? 0 : unum - 1;
      const auto changed = M_side.second_half.find(unum);
      if (cycle >= 300 && changed != M_side.second_half.end()) {
        truth = changed->second;
      }
      n += !only_wrong || type != truth ? 1 : 0;
    }
    return n;
  }

  const RealMatchSide& M_side;
};

TEST_F(CoachAgent, SaysWhichParameterMessagesAreMissingOncePerChange) {
  CaptureStdout out;
  CaptureStderr err;
  LoggedAgent logged;
  Agent& agent = logged.agent;
  // None came: the default count of seven types is all the coach knows of.
  agent.coach.parse(view(0).c_str());
  agent.coach.parse(view(0).c_str());
  agent.coach.parse("(server_param (stamina_max 8000))");
  agent.coach.parse(view(0).c_str());
  agent.coach.parse(view(0).c_str());
  const std::string types =
      "player_type 0, player_type 1, player_type 2, player_type 3, "
      "player_type 4, player_type 5, player_type 6";
  EXPECT_EQ(
      err.str(),
      "KORVAN_base coach: [0, 1] ***WARNING*** parameter messages missing: server_param, "
      "player_param, " +
          types +
          "; no substitution and no determination until they come\n"
          "KORVAN_base coach: [0, 1] ***WARNING*** no player_type record of id 0, 1, 2, 3, 4, "
          "5, 6; no opponent is determined until they come\n"
          "KORVAN_base coach: [0, 3] ***WARNING*** parameter messages missing: player_param, " +
          types + "; no substitution and no determination until they come\n");
  const std::vector<nlohmann::ordered_json> events = readEvents(logged.path());
  EXPECT_EQ(eventsNamed(events, "player_types_missing"), "{\"ids\":[0,1,2,3,4,5,6],\"count\":7}\n");
  EXPECT_EQ(eventsNamed(events, "parameters_missing"),
            "{\"missing\":[\"server_param\",\"player_param\",\"player_type 0\",\"player_type 1\","
            "\"player_type 2\",\"player_type 3\",\"player_type 4\",\"player_type 5\","
            "\"player_type 6\"]}\n"
            "{\"missing\":[\"player_param\",\"player_type 0\",\"player_type 1\","
            "\"player_type 2\",\"player_type 3\",\"player_type 4\",\"player_type 5\","
            "\"player_type 6\"]}\n");
}

TEST_F(CoachAgent, RealMatchWithoutAPlayerTypeRecordDeterminesNothingWrong) {
  // The right team's coach, missing any one of these records, used to take
  // it for an opponent's type when a noisy step ruled out the true one.
  for (const int id : {2, 3, 7, 11, 13, 14, 15, 16}) {
    const std::string record = "(player_type (id " + std::to_string(id) + ")";
    const ParameterLossReplay lost(RIGHT_COACH, realParameters({record}));
    EXPECT_EQ(lost.wrong(), 0) << id << "\n" << lost.out;
    EXPECT_EQ(lost.determined(), 0) << id;
    // Said once.
    EXPECT_EQ(vemo_test::occurrences(lost.err,
                                     "TeamB coach: [0, 1] ***WARNING*** no player_type "
                                     "record of id " +
                                         std::to_string(id) +
                                         "; no opponent is determined until they come\n"),
              1u)
        << lost.err;
    const std::string missing = "{\"missing\":[\"player_type " + std::to_string(id) + "\"]}\n";
    EXPECT_EQ(eventsNamed(lost.events, "player_types_missing"),
              "{\"ids\":[" + std::to_string(id) + "],\"count\":1}\n");
    EXPECT_EQ(eventsNamed(lost.events, "parameters_missing"), missing);

    // The record coming late, after play began: the analysis goes on from
    // there.
    std::string late_record;
    for (const std::string& line : realParameters()) {
      if (line.rfind(record, 0) == 0) {
        late_record = line;
      }
    }
    for (const RealMatchSide* side : {&LEFT_COACH, &RIGHT_COACH}) {
      const ParameterLossReplay late(*side, realParameters({record}), late_record, 150);
      EXPECT_EQ(late.wrong(), 0) << id << "\n" << late.out;
      EXPECT_GT(late.determined(), 0) << id;
      EXPECT_EQ(eventsNamed(late.events, "parameters_missing"), missing + "{\"missing\":[]}\n");
      EXPECT_EQ(vemo_test::occurrences(late.out, std::string(side->team) +
                                                     " coach: [150, 0] every parameter message "
                                                     "has come\n"),
                1u);
    }
  }
}

TEST_F(CoachAgent, RealMatchWithoutAParameterMessageDecidesNothingUntilItComes) {
  std::string burst;
  for (const std::string& line : realParameters()) {
    burst += (burst.empty() ? "" : "\n") + line;
  }
  struct Case {
    std::vector<std::string> dropped;
    const char* missing;
  };
  const Case cases[] = {
      {{"(server_param "}, "server_param"},
      {{"(player_param "}, "player_param"},
      {{"(server_param ", "(player_type (id 3)"}, "server_param, player_type 3"},
  };
  for (const Case& c : cases) {
    const ParameterLossReplay lost(LEFT_COACH, realParameters(c.dropped));
    EXPECT_EQ(lost.determined(), 0) << c.missing;
    EXPECT_EQ(vemo_test::occurrences(lost.err, std::string("TeamA coach: [0, 1] ***WARNING*** "
                                                           "parameter messages missing: ") +
                                                   c.missing +
                                                   "; no substitution and no determination "
                                                   "until they come\n"),
              1u)
        << lost.err;
    std::string names = c.missing;
    names = "\"" + std::regex_replace(names, std::regex(", "), "\",\"") + "\"";
    const std::string missing = "{\"missing\":[" + names + "]}\n";
    EXPECT_EQ(eventsNamed(lost.events, "parameters_missing"), missing);

    // The server sends them all again after play began.
    const ParameterLossReplay resent(LEFT_COACH, realParameters(c.dropped), burst, 150);
    EXPECT_EQ(resent.wrong(), 0) << c.missing << "\n" << resent.out;
    EXPECT_GT(resent.determined(), 0) << c.missing;
    EXPECT_EQ(eventsNamed(resent.events, "parameters_missing"), missing + "{\"missing\":[]}\n");
  }

  const ParameterLossReplay whole(LEFT_COACH, realParameters());
  EXPECT_EQ(whole.wrong(), 0);
  EXPECT_EQ(whole.determined(), 12);
  EXPECT_EQ(eventsNamed(whole.events, "parameters_missing"), "");
  EXPECT_EQ(whole.err.find("missing"), std::string::npos) << whole.err;
}

TEST_F(CoachAgent, EventLogOfARealMatchHoldsWhatTheCoachPrinted) {
  TempDir dir;
  writeRealMatchLog(dir.path() + "/TeamA-coach.ocl");
  Agent agent({"--offline_client_mode", "--event_logging", "-t", "TeamA", "--log_dir", dir.path()});
  ASSERT_TRUE(agent.init_ok);
  CaptureStdout out;
  CaptureStderr err;
  agent.client.run(&agent.coach);

  std::vector<nlohmann::json> events;
  std::ifstream in(dir.path() + "/TeamA-coach.jsonl");
  for (std::string line; std::getline(in, line);) {
    events.push_back(nlohmann::json::parse(line, nullptr, false));
    ASSERT_TRUE(events.back().is_object()) << line;
  }
  ASSERT_FALSE(events.empty());
  std::ostringstream logged;
  std::map<std::string, int> counts;
  for (const nlohmann::json& e : events) {
    ++counts[e["event"].get<std::string>()];
    if (e["event"] == "determined") {
      logged << "[" << e["cycle"] << ", " << e["stopped"] << "] TeamA Coach: determined opponent "
             << e["unum"] << " type = " << e["type"] << "\n";
    }
  }
  std::ostringstream printed;
  const std::regex determined(R"(\[\d+, \d+\] \S+ Coach: determined opponent \d+ type = -?\d+\n)");
  const std::string stdout_text = out.str();
  for (std::sregex_iterator m(stdout_text.begin(), stdout_text.end(), determined), last; m != last;
       ++m) {
    printed << m->str();
  }
  EXPECT_NE("", printed.str());
  EXPECT_EQ(printed.str(), logged.str());

  // Ten opponents changed at kick-off and two at half time; the server's
  // two parameter sets; kick-off, two drop balls with play on per half,
  // half time, before kick-off, then time up, which ends the game.
  EXPECT_EQ(12, counts["opponent_substitution"]);
  EXPECT_EQ(2, counts["parameters"]);
  EXPECT_EQ(13, counts["play_mode"]);
  EXPECT_EQ(1, counts["registered"]);
  EXPECT_EQ(events.front()["event"], "registered");
  EXPECT_EQ(events.back(), nlohmann::json::parse(R"({"event":"end","cycle":600,"stopped":0,)"
                                                 R"("reason":"game_over","status":0})"));
}

TEST_F(CoachAgent, ReplaysARealMatchOffline) {
  TempDir dir;
  {
    std::ifstream in(vemo_test::testDataPath("agent/seed7-left-replay.ocl"));
    std::ofstream out(dir.path() + "/TeamA-coach.ocl");
    out << in.rdbuf();
  }
  Agent agent({"--offline_client_mode", "--team_name", "TeamA", "--log_dir", dir.path()});
  ASSERT_TRUE(agent.init_ok);
  CaptureStdout out;
  CaptureStderr err;
  agent.client.run(&agent.coach);

  EXPECT_EQ(timesOf(agent.coach.decisions),
            "[0, 1][0, 2][0, 3][0, 0][1, 0][2, 0][3, 0][4, 0][5, 0][599, 0]");
  EXPECT_FALSE(agent.client.isServerAlive());
  EXPECT_EQ(agent.coach.world().ourSide(), vemo::LEFT);
  EXPECT_EQ(agent.coach.gameMode().type(), vemo::GameMode::TimeOver);
  EXPECT_EQ(agent.coach.currentTime(), GameTime(600, 0));
  for (int unum = 2; unum <= 11; ++unum) {
    EXPECT_EQ(agent.coach.world().heteroID(vemo::LEFT, unum), unum - 1) << unum;
  }
  EXPECT_EQ(vemo::PlayerParam::i().playerTypes(), 18);
  EXPECT_EQ(out.str().find("TeamA coach: finished.\n"), out.str().size() - 23) << out.str();
}

}  // namespace
