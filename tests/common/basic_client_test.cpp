/*
 * Runs a BasicClient against a UDP peer on the loopback address, or against an offline log on
 * disk, and compares the agent's events, the bytes on the wire, the log and the text on stderr.
 * Where the run loop is tested, client.run() drives a ScriptedAgent: its start hook opens the
 * connection or the log, and its other hooks steer the run to its end. Elsewhere the tests call
 * the client directly, and the peer first receives a datagram to learn the port to answer. The
 * shutdown flag and sequence are static and outlive a client, so tests that set them also clear
 * them.
 */
#include "vemo/common/basic_client.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/gz/server_zlib.h"
#include "tests/support/capture.h"
#include "tests/support/udp_peer.h"
#include "vemo/common/soccer_agent.h"
#include "vemo/gz/gzcompressor.h"

namespace {

using vemo_test::readFile;

using vemo::BasicClient;
using vemo_test::UdpPeer;

// An agent whose reactions are set by each test; it records every event.
class ScriptedAgent : public vemo::SoccerAgent {
 public:
  // The agent keeps only the address of client, so the client has to outlive it. The tests declare
  // the client first, which destroys it after the agent.
  explicit ScriptedAgent(BasicClient& client) { M_client = &client; }

  bool initImpl(vemo::CmdLineParser&) override { return true; }
  bool handleStart() override {
    M_events.push_back("start");
    // Without a hook the start succeeds. With one, its answer goes back to run(), and false ends
    // the run before any wait.
    return M_on_start ? M_on_start() : true;
  }
  bool handleStartOffline() override {
    M_events.push_back("start offline");
    return M_on_start ? M_on_start() : true;
  }
  void handleMessage() override {
    // Takes whatever is waiting until recvMessage() answers 0 or less, so several datagrams that
    // came close together become several events of one call.
    while (M_client->recvMessage() > 0) {
      M_events.push_back(std::string("message ") + M_client->message());
    }
  }
  void handleMessageOffline() override {
    // Reads one line per call, where handleMessage() drains its input. The run loop can thus look
    // at the shutdown flag between lines: a hook that sets it at (a) leaves (b) unread.
    if (M_client->recvMessage() > 0) {
      M_events.push_back(std::string("line ") + M_client->message());
      if (M_on_line) {
        M_on_line();
      }
    }
  }
  void handleTimeout(int timeout_count, int waited_msec) override {
    M_events.push_back("timeout " + std::to_string(timeout_count) + " " +
                       std::to_string(waited_msec));
    // M_timeouts grows over the whole run, while timeout_count starts again at 1 after a message.
    // A hook keyed on the total therefore fires once, even if the same timeout_count comes back.
    ++M_timeouts;
    if (M_on_timeout) {
      M_on_timeout(M_timeouts);
    }
  }
  void handleExit() override { M_events.push_back("exit"); }

  std::function<bool()> M_on_start;
  std::function<void(int total_timeouts)> M_on_timeout;
  std::function<void()> M_on_line;
  std::vector<std::string> M_events;
  int M_timeouts = 0;
};

// Puts a newline after each item, the last one included, so that a whole run compares as one
// string and a missing, extra or misplaced event shows up in place.
std::string join(const std::vector<std::string>& items) {
  std::string all;
  for (const std::string& item : items) {
    all += item + "\n";
  }
  return all;
}

// Receives on client until a message arrives (at most about 5 s).
int recvWaiting(BasicClient& client) {
  for (int i = 0; i < 5000; ++i) {
    const int n = client.recvMessage();
    // A negative result ends the wait as well, so a caller that compares the count sees an error
    // at once instead of after 5 s. The 0 at the end means that nothing came.
    if (n != 0) {
      return n;
    }
    ::usleep(1000);
  }
  return 0;
}

// The process id keeps two runs of these tests at the same time from writing to each other's
// files.
std::string tempPath(const std::string& name) {
  return testing::TempDir() + "basic_client_test_" + std::to_string(::getpid()) + "_" + name;
}

// Clears the process-wide shutdown state a test sets.
struct ShutdownReset {
  // Done in a destructor so that a test left early by a failed ASSERT clears the state too. A flag
  // left at 1 would end the run of a later test in this process.
  ~ShutdownReset() {
    BasicClient::S_shutdown_requested = 0;
    BasicClient::setShutdownSequence(nullptr);
  }
};

// Shared by the tests that install countSequence(), which takes no argument that could carry a
// counter. They set it to 0 before run(), since it keeps its value from test to test.
int s_sequence_runs = 0;
void countSequence() { ++s_sequence_runs; }

TEST(BasicClient, IntervalBelowTenIsRefused) {
  struct Case {
    long value;
    long stored;
    std::string report;
  };
  const std::vector<Case> cases = {
      {0, 50, "***ERROR*** interval msec must be positive value. [0]\n"},
      {-3, 50, "***ERROR*** interval msec must be positive value. [-3]\n"},
      {9, 50, "***ERROR*** interval msec should be more than or equal 10. [9]\n"},
      {10, 10, ""},
      {1500, 1500, ""},
  };
  for (const Case& c : cases) {
    BasicClient client;
    // 50 is none of the values in the cases, so reading it back shows that a refused value changed
    // nothing. The cases also tell the two reports apart: 0 and -3 are called not positive, 9 is
    // called too small, and 10 is the first value taken.
    client.setIntervalMSec(50);
    vemo_test::CaptureStderr err;
    client.setIntervalMSec(c.value);
    EXPECT_EQ(client.intervalMSec(), c.stored) << c.value;
    EXPECT_EQ(err.str(), c.report) << c.value;
  }
}

TEST(BasicClient, CompressionLevelAnswersThePreviousLevel) {
  struct Step {
    int level;
    int result;
    int in_force;
    std::string report;
  };
  const std::vector<Step> steps = {
      {3, 0, 3, ""},
      {10, 3, 3, "***ERROR*** unsupported compression level 10\n"},
      {-1, 3, 3, "***ERROR*** unsupported compression level -1\n"},
      {9, 3, 9, ""},
      {0, 9, 0, ""},
  };
  BasicClient client;
  // The steps share one client, so their order matters. Level 10 answers 3 and leaves 3 in force;
  // level 9 answers 3 as well but puts 9 in force. The result alone does not tell a refusal from a
  // change, which is why compressionLevel() is checked next to it.
  for (const Step& s : steps) {
    vemo_test::CaptureStderr err;
    EXPECT_EQ(client.setCompressionLevel(s.level), s.result) << s.level;
    EXPECT_EQ(client.compressionLevel(), s.in_force) << s.level;
    EXPECT_EQ(err.str(), s.report) << s.level;
  }
}

TEST(BasicClient, TimeoutsCountConsecutiveEmptyIntervals) {
  UdpPeer server;
  BasicClient client;
  ScriptedAgent agent(client);
  int client_port = 0;
  std::string init;
  agent.M_on_start = [&] {
    client.connectTo("127.0.0.1", server.port(), 10);
    // 7 is the six characters of "(init)" and the terminating NUL, which travels with the text.
    EXPECT_EQ(client.sendMessage("(init)"), 7);
    // Receiving also fills client_port, which the timeout hook needs to send its message to the
    // client.
    init = server.receive(&client_port);
    return true;
  };
  // The totals map to the expected events as follows. Timeouts 1 and 2 wait 10 ms each, giving 10
  // and 20; the message then resets both numbers. Total 3 is again "1 10" and raises the interval
  // to 20, so total 4 reads 10 + 20 = 30 and total 5 reads 50, where the server is declared dead
  // and the run ends.
  agent.M_on_timeout = [&](int total) {
    if (total == 2) {
      server.sendTo(client_port, "(think)");
    } else if (total == 3) {
      client.setIntervalMSec(20);
    } else if (total == 5) {
      client.setServerAlive(false);
    }
  };
  EXPECT_TRUE(client.run(&agent));

  // The explicit length keeps the NUL in the expected string; built from the bare literal it would
  // have 6 characters and not match.
  EXPECT_EQ(init, std::string("(init)\0", 7));
  EXPECT_EQ(join(agent.M_events),
            "start\n"
            "timeout 1 10\n"
            "timeout 2 20\n"
            "message (think)\n"
            "timeout 1 10\n"
            "timeout 2 30\n"
            "timeout 3 50\n"
            "exit\n");
}

TEST(BasicClient, FailedStartsEndTheRun) {
  struct Case {
    const char* name;
    std::function<bool(BasicClient&)> start;
    std::string events;
    std::string report;
  };
  const std::vector<Case> cases = {
      {"start refused", [](BasicClient&) { return false; }, "start\nexit\n", ""},
      {"no connection",
       [](BasicClient& client) {
         // The top-level name "invalid" is reserved and never resolves, so the connection fails on
         // any network. The hook still returns true: here the run ends because the server is not
         // alive, not because the start was refused.
         EXPECT_FALSE(client.connectTo("no-such-host.invalid", 6002, 10));
         return true;
       },
       "start\nexit\n", "BasicClinet::connectTo() Failed to create connection.\n"},
  };
  for (const Case& c : cases) {
    BasicClient client;
    ScriptedAgent agent(client);
    agent.M_on_start = [&] { return c.start(client); };
    vemo_test::CaptureStderr err;
    EXPECT_FALSE(client.run(&agent)) << c.name;
    EXPECT_EQ(join(agent.M_events), c.events) << c.name;
    EXPECT_FALSE(client.isServerAlive()) << c.name;
    const std::string text = err.str();
    // Only the tail of stderr is compared, since other lines may be printed before the final
    // report. The min() keeps the unsigned subtraction from wrapping when the text is shorter than
    // the report.
    EXPECT_EQ(text.substr(text.size() - std::min(text.size(), c.report.size())), c.report)
        << c.name;
  }
}

TEST(BasicClient, ShutdownRequestEndsEitherLoop) {
  ShutdownReset reset;
  const std::string log = tempPath("shutdown.ocl");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before a client opens it.
  std::ofstream(log) << "(a)\n(b)\n(c)\n";
  struct Case {
    BasicClient::Mode mode;
    BasicClient::ShutdownSequence sequence;
    // Expected calls of the sequence. Without a sequence the run has to end in the same way, with
    // nothing called.
    int runs;
    std::string events;
  };
  const std::vector<Case> cases = {
      {BasicClient::ONLINE, countSequence, 1, "start\ntimeout 1 10\nexit\n"},
      {BasicClient::ONLINE, nullptr, 0, "start\ntimeout 1 10\nexit\n"},
      {BasicClient::OFFLINE, countSequence, 1, "start offline\nline (a)\nexit\n"},
  };
  for (const Case& c : cases) {
    UdpPeer server;
    BasicClient client;
    client.setClientMode(c.mode);
    ScriptedAgent agent(client);
    agent.M_on_start = [&] {
      if (c.mode == BasicClient::OFFLINE) {
        // Offline there is no peer to connect to, so the start hook marks the server alive itself;
        // a start that leaves it not alive ends the run.
        client.setServerAlive(true);
        return client.openOfflineLog(log);
      }
      return client.connectTo("127.0.0.1", server.port(), 10);
    };
    agent.M_on_timeout = [](int) { BasicClient::S_shutdown_requested = 1; };
    // Set at the first line, so (b) and (c) of the log must not appear among the events.
    agent.M_on_line = [] { BasicClient::S_shutdown_requested = 1; };
    BasicClient::setShutdownSequence(c.sequence);
    s_sequence_runs = 0;
    client.run(&agent);
    // Cleared inside the loop as well, because ShutdownReset acts only at the end of the test and
    // the next case would otherwise start with a shutdown already requested.
    BasicClient::S_shutdown_requested = 0;
    EXPECT_EQ(join(agent.M_events), c.events) << c.mode;
    EXPECT_EQ(s_sequence_runs, c.runs) << c.mode;
  }
  std::remove(log.c_str());
}

// Runs as a signal handler and so does nothing but set the flag; the run loop does the rest once
// its wait is interrupted.
void requestShutdown(int) { BasicClient::S_shutdown_requested = 1; }

TEST(BasicClient, SignalDuringTheWaitIsNotAnError) {
  ShutdownReset reset;
  struct sigaction action;
  // Zeroing also leaves sa_flags without SA_RESTART, so a system call interrupted by the signal is
  // not asked to resume by itself.
  std::memset(&action, 0, sizeof(action));
  action.sa_handler = requestShutdown;
  sigemptyset(&action.sa_mask);
  struct sigaction old_action;
  // The handler has to be in place before the timer starts, since an unhandled SIGALRM kills the
  // process. The old action is put back after the run.
  ASSERT_EQ(::sigaction(SIGALRM, &action, &old_action), 0);

  UdpPeer server;
  BasicClient client;
  ScriptedAgent agent(client);
  agent.M_on_start = [&] {
    // A wait far longer than the timer, so the signal lands inside it.
    client.connectTo("127.0.0.1", server.port(), 60000);
    // The first pair is the repeat interval and is zero, so the timer fires once, after 20000
    // microseconds or 20 ms.
    itimerval timer{{0, 0}, {0, 20000}};
    ::setitimer(ITIMER_REAL, &timer, nullptr);
    return true;
  };
  BasicClient::setShutdownSequence(countSequence);
  s_sequence_runs = 0;
  testing::internal::CaptureStderr();
  client.run(&agent);
  const std::string err = testing::internal::GetCapturedStderr();
  ::sigaction(SIGALRM, &old_action, nullptr);

  EXPECT_EQ(err, "");
  // No timeout event may appear: a wait cut short by a signal does not count as an empty interval.
  EXPECT_EQ(join(agent.M_events), "start\nexit\n");
  EXPECT_EQ(s_sequence_runs, 1);
}

TEST(BasicClient, OfflineReplaySkipsEmptyLinesAndEndsAtTheEnd) {
  const std::string log = tempPath("replay.ocl");
  std::ofstream(log) << "(init l ok)\n\n(see_global 1)\n\n\n(think)\n";
  BasicClient client;
  client.setClientMode(BasicClient::OFFLINE);
  ScriptedAgent agent(client);
  agent.M_on_start = [&] {
    // A log that cannot be opened is answered with false and leaves the client usable, as the
    // second open shows.
    EXPECT_FALSE(client.openOfflineLog(log + ".missing"));
    // In offline mode connecting and sending succeed without any server, so an agent can keep the
    // same start code. sendMessage() answers 1 here, not the 7 bytes it reports online.
    EXPECT_TRUE(client.connectTo("localhost", 6002, 10));
    EXPECT_EQ(client.sendMessage("(init)"), 1);
    EXPECT_TRUE(client.openOfflineLog(log));
    client.setServerAlive(true);
    return true;
  };
  EXPECT_TRUE(client.run(&agent));
  // The log holds three empty lines, one after the first text and two after the second. They yield
  // no event and do not end the replay; the end of the file does, and it leaves the server not
  // alive.
  EXPECT_EQ(join(agent.M_events),
            "start offline\n"
            "line (init l ok)\n"
            "line (see_global 1)\n"
            "line (think)\n"
            "exit\n");
  EXPECT_FALSE(client.isServerAlive());
  std::remove(log.c_str());
}

TEST(BasicClient, OfflineReplaySkipsLinesLongerThanItsBoundWithOneReport) {
  const std::size_t max = BasicClient::MAX_OFFLINE_LINE;
  struct Case {
    const char* what;
    std::string log;
    std::string events;  // after "start offline"
    std::string report;
  };
  // "(see_global " has 12 characters and ")" has one, so max - 13 digits make a line of exactly
  // max characters, the longest that is replayed.
  const std::string at_bound = "(see_global " + std::string(max - 13, '1') + ")";
  // Builds the expected report, where start is the first 80 characters of the line: "(" and 79 x
  // in one case, the 12 characters of "(see_global " and 68 digits in another. Unprintable
  // characters are written as \x00, so 80 NULs take 320 characters.
  const auto skipped = [](int line, const std::string& length, const std::string& start) {
    return "***WARNING*** BasicClient. offline log line " + std::to_string(line) + ": a line of " +
           length + " characters, longer than 65536, skipped: [" + start + "...]\n";
  };
  const std::vector<Case> cases = {
      {"a line of the bound is replayed", at_bound + "\n(think)\n",
       "line " + at_bound + "\nline (think)\n", ""},
      {"one character more is skipped", "(init l ok)\n(" + std::string(max, 'x') + "\n(think)\n",
       "line (init l ok)\nline (think)\n", skipped(2, "65537", "(" + std::string(79, 'x'))},
      // Longer than a step of the skip: the length is still told exactly.
      {"a line of 3 MiB and a jump",
       "(see_global " + std::string(3 << 20, '9') + "\n(see_global 2147483647)",
       "line (see_global 2147483647)\n",
       skipped(1, std::to_string((3 << 20) + 12), "(see_global " + std::string(68, '9'))},
      {"the last line, without end", "(think)\n" + std::string(max + 5, '\0'), "line (think)\n",
       skipped(2, "65541",
               [] {
                 std::string nuls;
                 for (int i = 0; i < 80; ++i) nuls += "\\x00";
                 return nuls;
               }())},
  };
  for (const Case& c : cases) {
    const std::string log = tempPath("long.ocl");
    // Binary mode keeps the NUL bytes and line ends as they are given, so the lengths in the
    // reports hold.
    std::ofstream(log, std::ios::binary) << c.log;
    BasicClient client;
    client.setClientMode(BasicClient::OFFLINE);
    ScriptedAgent agent(client);
    agent.M_on_start = [&] {
      EXPECT_TRUE(client.openOfflineLog(log));
      client.setServerAlive(true);
      return true;
    };
    std::string report;
    {
      vemo_test::CaptureStderr err;
      EXPECT_TRUE(client.run(&agent)) << c.what;
      report = err.str();
    }
    EXPECT_EQ(join(agent.M_events), "start offline\n" + c.events + "exit\n") << c.what;
    // The whole of stderr is compared, so a second report for the same long line would fail the
    // case.
    EXPECT_EQ(report, c.report) << c.what;
    std::remove(log.c_str());
  }
}

TEST(BasicClient, PlainMessagesOnTheWire) {
  UdpPeer server;
  BasicClient client;
  ASSERT_TRUE(client.connectTo("127.0.0.1", server.port(), 10));
  // With nothing waiting, recvMessage() answers 0 at once instead of blocking. recvWaiting()
  // builds on this.
  EXPECT_EQ(client.recvMessage(), 0);

  EXPECT_EQ(client.sendMessage("(look)"), 7);
  int client_port = 0;
  EXPECT_EQ(server.receive(&client_port), std::string("(look)\0", 7));

  // The largest datagram arrives whole and terminated; a longer one is
  // reported and skipped.
  vemo_test::CaptureStderr err;
  // This datagram carries no NUL of its own, so reading message() back as a C string also shows
  // that the client adds the terminator.
  server.sendTo(client_port, std::string(8192, 'a'));
  server.sendTo(client_port, std::string(9000, 'b'));
  server.sendTo(client_port, std::string("(ok look)\0", 10));
  ASSERT_EQ(recvWaiting(client), 8192);
  EXPECT_EQ(std::string(client.message()), std::string(8192, 'a'));
  // recvWaiting() stops at the first result that is not 0, so getting 10 here means that the
  // dropped datagram was not answered with its size or an error.
  ASSERT_EQ(recvWaiting(client), 10);
  EXPECT_EQ(std::string(client.message()), "(ok look)");
  EXPECT_NE(err.str().find("dropped a datagram of 9000 bytes"), std::string::npos) << err.str();
}

TEST(BasicClient, CompressedMessagesOnTheWire) {
  const std::string log = tempPath("compressed.ocl");
  UdpPeer server;
  BasicClient client;
  ASSERT_TRUE(client.connectTo("127.0.0.1", server.port(), 10));
  ASSERT_TRUE(client.openOfflineLog(log));
  EXPECT_EQ(client.sendMessage("(compression 6)"), 16);
  int client_port = 0;
  server.receive(&client_port);
  // Set only after the request has gone out, so "(compression 6)" itself travels plain: 15
  // characters and the NUL make the 16 above.
  client.setCompressionLevel(6);

  const std::string see = "(see_global 12 ((b) 1 2 0 0))";
  ASSERT_GT(client.sendMessage(see.c_str()), 0);
  EXPECT_EQ(vemo_test::serverInflate(server.receive(), 100), see + '\0');

  vemo_test::CaptureStderr err;
  const std::string block = vemo_test::serverDeflate(see + '\0');
  // 'x' and '(' are the bytes 0x78 and 0x28. A zlib header read as one number must be a multiple
  // of 31, and 0x7828 leaves 8, so zlib answers its data error, -3.
  server.sendTo(client_port, "x(think)");  // neither compressed nor a server's text
  server.sendTo(client_port, block);
  // The result is the size of the datagram as received, not the length of the inflated text.
  ASSERT_EQ(recvWaiting(client), static_cast<int>(block.size()));
  EXPECT_EQ(std::string(client.message()), see);
  EXPECT_EQ(err.str(),
            "***WARNING*** BasicClient::recvMessage() could not inflate a datagram of 8 bytes "
            "(zlib status -3). dropped.\n");

  // Switched off, both directions are plain again.
  EXPECT_EQ(client.setCompressionLevel(0), 6);
  EXPECT_EQ(client.sendMessage("(done)"), 7);
  EXPECT_EQ(server.receive(), std::string("(done)\0", 7));
  server.sendTo(client_port, std::string("(think)\0", 8));
  ASSERT_EQ(recvWaiting(client), 8);
  EXPECT_EQ(std::string(client.message()), "(think)");

  // The log holds received messages in plain text, whichever way they travelled. The dropped
  // datagram and the messages sent by the client leave no line.
  EXPECT_EQ(readFile(log), see + "\n(think)\n");
  std::remove(log.c_str());
}

std::string deflateAt(const std::string& text, int level) {
  vemo::GZCompressor deflater(level);
  std::string block;
  deflater.compress(text.data(), static_cast<int>(text.size()), block);
  return block;
}

// Connects client to server and sends a first datagram; the port the
// client sends from.
int connected(BasicClient& client, UdpPeer& server) {
  EXPECT_TRUE(client.connectTo("127.0.0.1", server.port(), 10));
  client.sendMessage("(init)");
  int client_port = 0;
  server.receive(&client_port);
  return client_port;
}

// A lost "(ok compression N)", or a server gone plain again: each datagram
// shows how it travels, since the server's texts start with '(' and a zlib
// stream never does.
TEST(BasicClient, CompressionFollowsTheDatagrams) {
  const std::string think = vemo_test::serverDeflate(std::string("(think)\0", 8));
  struct Case {
    const char* name;
    int level_before;
    std::string datagram;
    std::string text;  // message() after it; empty when dropped
    int level_after;
    std::string report;
  };
  // The level after a compressed datagram depends on the stream: one packed at level 1 switches
  // the client to 1, the server's own to 6. For "(S", 0x2853 is 10323 = 31 * 333, which passes as
  // a zlib header, so the leading '(' has to decide first.
  const std::vector<Case> cases = {
      {"compressed while off", 0, think, "(think)", 6, ""},
      {"compressed at level 1", 0, deflateAt(std::string("(think)\0", 8), 1), "(think)", 1, ""},
      {"plain while on", 6, std::string("(think)\0", 8), "(think)", 0, ""},
      // "(S" is also a zlib header; a text stays a text, either way.
      {"a text like a header while off", 0, "(Sx)", "(Sx)", 0, ""},
      {"a text like a header while on", 6, "(Sx)", "(Sx)", 0, ""},
      // A header alone, or a stream that is not a server's text, is read
      // as it stands, as before.
      {"a broken stream while off", 0, std::string("\x78\x9c\xff\xff", 4),
       std::string("\x78\x9c\xff\xff", 4), 0, ""},
      {"another stream while off", 0, vemo_test::serverDeflate("x(think)"),
       vemo_test::serverDeflate("x(think)").c_str(), 0, ""},
      // Dropped; the plain text after it turns compression off.
      {"neither while on", 6, "x(think)", "", 0,
       "***WARNING*** BasicClient::recvMessage() could not inflate a datagram of 8 bytes "
       "(zlib status -3). dropped.\n"},
  };
  for (const Case& c : cases) {
    UdpPeer server;
    BasicClient client;
    const int client_port = connected(client, server);
    client.setCompressionLevel(c.level_before);

    vemo_test::CaptureStderr err;
    server.sendTo(client_port, c.datagram);
    // A plain end marker that arrives in any case. It is read only when the datagram before it was
    // dropped; otherwise it stays queued and cannot change the level that is checked below.
    server.sendTo(client_port, std::string("(end)\0", 6));
    const int n = recvWaiting(client);
    // message() is compared as a C string, so text that holds raw stream bytes counts up to its
    // first NUL.
    EXPECT_EQ(std::string(client.message()), c.text.empty() ? "(end)" : c.text) << c.name;
    EXPECT_EQ(n, static_cast<int>(c.text.empty() ? 6 : c.datagram.size())) << c.name;
    EXPECT_EQ(err.str(), c.report) << c.name;
    EXPECT_EQ(client.compressionLevel(), c.level_after) << c.name;
    // The coach's own datagrams go as the server's came.
    ASSERT_GT(client.sendMessage("(done)"), 0) << c.name;
    const std::string sent = server.receive();
    EXPECT_EQ(c.level_after > 0 ? vemo_test::serverInflate(sent, 100) : sent,
              std::string("(done)\0", 7))
        << c.name;
  }
}

// One datagram that inflates to megabytes is read, then its room is given
// back: the text of the next datagram and the inflate block are of normal
// size again.
TEST(BasicClient, AnOutsizedDatagramGivesItsRoomBack) {
  UdpPeer server;
  BasicClient client;
  const int client_port = connected(client, server);
  client.setCompressionLevel(6);
  // Deflate shrinks data by a factor of about 1032 at best, so these 8.3 million characters come
  // to roughly 8 KB, and the size is checked against MAX_MESG. The length 8300002 expected below
  // is the x's and the two parentheses.
  const std::string bomb = deflateAt("(" + std::string(8300000, 'x') + ")" + '\0', 9);
  ASSERT_LE(bomb.size(), BasicClient::MAX_MESG);
  // Taken before the large datagram, as the measure that the capacity must come back to. The slack
  // allowed below is tiny beside the 8.3 million bytes that the text needed.
  const std::size_t normal = client.messageCapacity();

  server.sendTo(client_port, bomb);
  ASSERT_EQ(recvWaiting(client), static_cast<int>(bomb.size()));
  EXPECT_EQ(std::strlen(client.message()), 8300002u);
  server.sendTo(client_port, vemo_test::serverDeflate(std::string("(think)\0", 8)));
  ASSERT_GT(recvWaiting(client), 0);
  EXPECT_STREQ(client.message(), "(think)");
  EXPECT_LE(client.messageCapacity(), normal + 2 * BasicClient::MAX_OFFLINE_LINE);
}

// Receives messages with the offline log open, then ends as told.
void receiveThenEnd(const std::string& log, const std::function<void(BasicClient&)>& end) {
  UdpPeer server;
  BasicClient client;
  client.connectTo("127.0.0.1", server.port(), 10);
  client.sendMessage("(init)");
  int client_port = 0;
  server.receive(&client_port);
  server.sendTo(client_port, std::string("(init l ok)\0", 12));
  recvWaiting(client);
  // Opened after "(init l ok)" was received, yet the expected log begins with that message, so the
  // client has to keep earlier messages until a log is open.
  client.openOfflineLog(log);
  server.sendTo(client_port, std::string("(see_global 0)\0", 15));
  recvWaiting(client);
  client.printOfflineThink();
  server.sendTo(client_port, std::string("(see_global 1)\0", 15));
  recvWaiting(client);
  end(client);
}

TEST(BasicClientDeathTest, OfflineLogIsCompleteHoweverTheProcessEnds) {
  const std::string expected = "(init l ok)\n(see_global 0)\n(think)\n(see_global 1)\n";
  const std::string log = tempPath("ends.ocl");

  // The shutdown sequence leaves with exit(1) while the client is alive.
  std::remove(log.c_str());
  // std::exit() does not destroy local objects, so the log must be complete without the client's
  // destructor. EXPECT_EXIT runs the statement in a child process and the parent then reads the
  // file.
  EXPECT_EXIT(receiveThenEnd(log, [](BasicClient&) { std::exit(1); }), testing::ExitedWithCode(1),
              "");
  EXPECT_EQ(readFile(log), expected);

  // Removed before the next ending, so that a match cannot come from the file of the previous one.
  std::remove(log.c_str());
  // SIGKILL leaves no chance to flush, so a line still held in a buffer of the process would be
  // missing from the file.
  EXPECT_EXIT(receiveThenEnd(log, [](BasicClient&) { ::raise(SIGKILL); }),
              testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(readFile(log), expected);

  std::remove(log.c_str());
  // The plain ending: the client is destroyed on return, which must not add or repeat a line.
  receiveThenEnd(log, [](BasicClient&) {});
  EXPECT_EQ(readFile(log), expected);
  std::remove(log.c_str());
}

}  // namespace
