/*
 * Drives the coach with recorded and handmade server messages and checks what it sends, prints and
 * keeps. CoachRun ties the pieces together: its constructor starts a coach against a loopback
 * UdpPeer, replay() feeds parse() and, on a think message, action(), and commands() drains what
 * reached the peer. Tests of option parsing or type choice alone build a coach without a server.
 * Two things depend on order: commands() consumes what it returns, so earlier traffic must be
 * drained before a later phase is judged, and a capture sees only what is printed while it lives,
 * so its place decides which phase is checked.
 */
#include "dorvel_coach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/capture.h"
#include "tests/support/param_guard.h"
#include "tests/support/udp_peer.h"
#include "vemo/common/basic_client.h"
#include "vemo/common/player_type.h"
#include "vemo/common/server_param.h"
#include "vemo/param/param_map.h"

namespace {

using vemo_test::CaptureStderr;
using vemo_test::CaptureStdout;
using vemo_test::UdpPeer;

// The coach reads the parameter messages of the logs it is given.
using DorvelCoachTest = vemo_test::ParamTest;

// The coach with its dispatcher and world model within reach of the tests.
class StrategyProbe : public DorvelCoach {
 public:
  using DorvelCoach::action;
  using DorvelCoach::parse;
  // Lets a test set opponent types directly with setPlayerType() instead of staging views from
  // which they would have to be identified.
  vemo::GlobalWorldModel& worldModel() { return M_worldmodel; }
};

// A coach started with the given options against a loopback server; the
// registration command has been taken off the wire.
struct CoachRun {
  // Runs the start-up in the order a real coach goes through it: options, then registration. A
  // refused start shows only in started, so a test that depends on it must assert that itself.
  explicit CoachRun(std::vector<std::string> options) {
    // The program name has to come first, as in a real argv. The test's own options follow the
    // host and the port the system picked for the peer.
    options.insert(options.begin(),
                   {"dorvel_coach", "-h", "127.0.0.1", "-p", std::to_string(server.port())});
    // These pointers refer into the strings of options, so they are taken only after the insertion
    // above and hold only until this constructor returns.
    std::vector<const char*> argv;
    for (const std::string& option : options) {
      argv.push_back(option.c_str());
    }
    // Keeps start-up output out of the test's own stdout checks. Stderr is left alone, so a test
    // that checks start-up warnings must declare its CaptureStderr before the CoachRun.
    CaptureStdout quiet;
    // The short circuit matters: handleStart() runs only when init() accepted the options.
    started =
        coach.init(&client, static_cast<int>(argv.size()), argv.data()) && coach.handleStart();
    // Takes the registration off the socket so that the first commands() call does not return it.
    // When the start failed and nothing was sent, this waits out the peer's 5 s and leaves the
    // string empty.
    init_command = server.receiveText();
  }

  // Hands one message to the coach as the client loop would; a think
  // message runs the decision step.
  void replay(const std::string& msg) {
    // The message is parsed even when it is a think message; the decision step comes after it, so
    // it works on the state the message left.
    coach.parse(msg.c_str());
    if (msg == "(think)") {
      coach.action();
    }
  }

  // Replays lines [first, last] (counted from 1) of a test data log.
  void replayLines(const std::string& file, int first, int last) {
    // The file is opened afresh on each call, so a range does not depend on earlier calls; a test
    // continues a log by passing the next line numbers. Lines before first are read and dropped,
    // and a log that ends early just stops the replay.
    std::ifstream in(vemo_test::testDataPath(file));
    std::string line;
    for (int n = 1; n <= last && std::getline(in, line); ++n) {
      if (n >= first) {
        replay(line);
      }
    }
  }

  // The commands the coach sent since the last call, without the routine
  // ones ("(done)", "(eye on)").
  std::vector<std::string> commands() {
    // Relies on drainTexts() not waiting: an empty result means that nothing was sent, which is
    // how the tests prove that the coach kept silent.
    std::vector<std::string> result;
    for (const std::string& command : server.drainTexts()) {
      if (command != "(done)" && command != "(eye on)") {
        result.push_back(command);
      }
    }
    return result;
  }

  // Members are destroyed in reverse order: the coach goes first, then the client whose address it
  // was given, and the server socket last.
  UdpPeer server;
  vemo::BasicClient client;
  StrategyProbe coach;
  bool started = false;
  std::string init_command;
};

const char* const SEED7 = "top/seed7-before-kickoff.ocl";
// In that log: registration reply, parameters and the 18 types end at line
// 22; then each pre-kick-off view is followed by a think message.
const int SEED7_TYPES_END = 22;
int seed7ThinkLine(int view) { return SEED7_TYPES_END + 2 * view; }

// The line printed for one change of type.
std::string changeLine(int unum, int type) {
  // Without a newline at the end, so that it compares directly with the elements of splitLines();
  // tests that compare raw output add one.
  return "KORVAN_base coach: change player " + std::to_string(unum) + " to type " +
         std::to_string(type);
}

std::string changeCommand(int unum, int type) {
  return "(change_player_type " + std::to_string(unum) + " " + std::to_string(type) + ")";
}

// The substitution of that log. Real types of one server: pt_max 1, the
// default type not multiple, so the 17 other types are candidates once each.
// Fastest first, within 0.01 of the best speed the quicker to reach it (type
// 15 before 13).
const std::vector<std::pair<int, int>> SEED7_CHANGES = {
    {9, 8}, {10, 11}, {11, 9}, {2, 7}, {3, 4}, {6, 15}, {4, 13}, {5, 3}, {7, 6}, {8, 10}};

// Replays the log in three stretches: views 1 to 10, which must bring no change, view 11, which
// must bring all ten at once, and view 12, which must add nothing.
TEST_F(DorvelCoachTest, SubstitutesTheFastestTypesAtTheEleventhViewBeforeKickOff) {
  CoachRun run({});
  ASSERT_TRUE(run.started);
  ASSERT_EQ("(init KORVAN_base (version 13))", run.init_command);

  {
    // Captures in a block of their own, so that the ones below start empty and hold only what view
    // 11 prints.
    CaptureStdout out;
    CaptureStderr err;
    run.replayLines(SEED7, 1, seed7ThinkLine(10));
    EXPECT_EQ(std::string::npos, out.str().find("change player")) << out.str();
    EXPECT_EQ(std::vector<std::string>(), run.commands());
  }

  CaptureStdout out;
  CaptureStderr err;
  run.replayLines(SEED7, seed7ThinkLine(10) + 1, seed7ThinkLine(11));

  std::vector<std::string> expected_lines;
  std::vector<std::string> expected_commands;
  for (const std::pair<int, int>& change : SEED7_CHANGES) {
    expected_lines.push_back(changeLine(change.first, change.second));
    expected_commands.push_back(changeCommand(change.first, change.second));
  }
  // Compared as whole lists, so the order counts as well as the pairs: the fastest type has to go
  // to the first player served.
  EXPECT_EQ(expected_lines, vemo_test::splitLines(out.str()));
  EXPECT_EQ(expected_commands, run.commands());
  // The candidates were types 1 to 17, one copy each. Taking out the ten in SEED7_CHANGES leaves
  // these seven; the default type 0 was not among them.
  EXPECT_EQ((std::vector<int>{1, 2, 5, 12, 14, 16, 17}), run.coach.availablePlayerTypeIds());

  const std::vector<std::string> table = vemo_test::splitLines(err.str());
  // One heading and 18 types. Type n stands at index n + 1, which is why type 15 is looked up at
  // table[16] below.
  ASSERT_EQ(19u, table.size()) << err.str();
  EXPECT_EQ("id speed step inc  power  stam decay moment dprate   karea  krand effmax effmin",
            table[0]);
  EXPECT_EQ("0  1.000   6  45.0 100.0  55.0 0.400   5.0  0.00600  1.085  0.10  1.000  0.600",
            table[1]);
  EXPECT_EQ("15  0.906   4  42.6 100.0  57.4 0.322   3.1  0.00640  1.085  0.10  0.961  0.561",
            table[16]);

  // Once is all: later views change nothing.
  run.replayLines(SEED7, seed7ThinkLine(11) + 1, seed7ThinkLine(12));
  // out still holds the ten lines of view 11, so an unchanged count shows that view 12 printed no
  // further line.
  EXPECT_EQ(expected_lines.size(), vemo_test::splitLines(out.str()).size());
  EXPECT_EQ(std::vector<std::string>(), run.commands());
}

TEST_F(DorvelCoachTest, SubstitutesInTheOrderGiven) {
  // From the command line, or from the configuration file beside the
  // coach's own options (none of them unknown there).
  const std::string conf = ::testing::TempDir() + "substitution_order.conf";
  // The temporary stream is destroyed at the end of this statement, which closes the file, so its
  // content is complete before a coach reads it.
  std::ofstream(conf) << "use_hetero : true\nsubstitution_order : 2,3,9\n";
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"--substitution_order", "2,3,9"},
        std::vector<std::string>{"--coach-config", conf}}) {
    // Declared before the run because options are read while the coach starts, and a complaint
    // about them would be printed then.
    CaptureStderr err;
    CoachRun run(options);
    ASSERT_TRUE(run.started) << options[0];
    EXPECT_EQ(err.str().find("unknown option"), std::string::npos) << err.str();
    CaptureStdout out;
    // With the order 2,3,9 the three fastest types 8, 11 and 9 go to players 2, 3 and 9. In the
    // default order the same three go to players 9, 10 and 11.
    run.replayLines(SEED7, 1, seed7ThinkLine(11));
    // Players left out keep their types; the fastest types go to the first.
    EXPECT_EQ(run.commands(), (std::vector<std::string>{changeCommand(2, 8), changeCommand(3, 11),
                                                        changeCommand(9, 9)}))
        << options[0];
  }
  std::remove(conf.c_str());
}

// A bad order must stop the coach in init(), before any registration, so no server is needed here.
TEST_F(DorvelCoachTest, RefusesToStartWithABadSubstitutionOrder) {
  const std::string advice = "; give field players 2 to 11, each at most once, separated by commas";
  // Each row pairs an order with the one problem expected for it. When an entry is not a number
  // the message quotes its text in brackets, as with [9 10], where a space took the place of the
  // comma; 99999999999 counts as no number because it does not fit a 32-bit int.
  const struct {
    const char* order;
    const char* problem;
  } cases[] = {
      {"9,10,9", "9 is listed twice"},
      {"1,2,3", "1 is not a field player (2 to 11)"},
      {"9,12", "12 is not a field player (2 to 11)"},
      {"9,-3", "-3 is not a field player (2 to 11)"},
      {"9,,10", "[] is not a uniform number"},
      {"", "[] is not a uniform number"},
      {"9,ten", "[ten] is not a uniform number"},
      {"9 10", "[9 10] is not a uniform number"},
      {"9,10,", "[] is not a uniform number"},
      {"99999999999", "[99999999999] is not a uniform number"},
  };
  for (const auto& c : cases) {
    const char* const argv[] = {"dorvel_coach", "--substitution_order", c.order};
    vemo::BasicClient client;
    DorvelCoach coach;
    CaptureStdout out;
    CaptureStderr err;
    EXPECT_FALSE(coach.init(&client, 3, argv)) << c.order;
    // The whole of stderr is compared, so a second report for the same order would fail the test
    // as well.
    EXPECT_EQ(err.str(), "KORVAN_base coach: [0, 0] ***ERROR*** bad --substitution_order [" +
                             std::string(c.order) + "]: " + c.problem + advice + "\n")
        << c.order;
  }
}

// What no option takes is warned about in the words of every coach, then
// explained: a word left over, a slip in a name. The start goes on.
TEST_F(DorvelCoachTest, WarnsOfWordsAndOptionsNoOptionTakes) {
  // args are the words after the program name; err is the complete stderr expected, which may be
  // two warnings in a row.
  struct Case {
    std::vector<const char*> args;
    std::string err;
  };
  const std::string unsupported = "coach: ***WARNING*** detected unsupported options: ";
  // A slip close to a real name, such as --compresion, brings a second warning with the nearest
  // known option. A name like --no_such_option, with nothing near it, gets only the general one.
  const std::vector<Case> cases = {
      {{"-t", "My", "WE"},
       unsupported + "WE \nMy coach: [0, 0] ***WARNING*** no option takes the word [WE] (a value "
                     "of several words needs quotes)\n"},
      {{"--event_logging", "false", "--compresion", "1"},
       unsupported + "--compresion 1 \nKORVAN_base coach: [0, 0] ***WARNING*** unknown option "
                     "[--compresion], nearest known [--compression]\n"},
      {{"--substitution_ordre", "9,10"},
       unsupported + "--substitution_ordre 9,10 \nKORVAN_base coach: [0, 0] ***WARNING*** unknown "
                     "option [--substitution_ordre], nearest known [--substitution_order]\n"},
      {{"--no_such_option"}, unsupported + "--no_such_option \n"},
      {{"--event_logging", "off", "--debug", "0"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"dorvel_coach"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    vemo::BasicClient client;
    DorvelCoach coach;
    CaptureStdout out;
    CaptureStderr err;
    // Only init() is called: unknown words are reported there, and it still has to succeed, unlike
    // with a bad substitution order.
    EXPECT_TRUE(coach.init(&client, static_cast<int>(argv.size()), argv.data())) << c.args[0];
    EXPECT_EQ(err.str(), c.err) << c.args[0];
    // A switch followed by a false word is off.
    EXPECT_FALSE(coach.config().eventLogging()) << c.args[0];
    // For rows that pass neither switch, these two checks rest on both being off by default.
    EXPECT_FALSE(coach.config().debug()) << c.args[0];
  }
}

// Drops one kind of parameter message from the start of the log, lets far more than eleven views
// pass, then supplies the message. The substitution must hold back until then and still come out
// the same.
TEST_F(DorvelCoachTest, SubstitutionWaitsBeforeKickOffForEveryParameterMessage) {
  std::vector<std::string> log;
  {
    std::ifstream in(vemo_test::testDataPath(SEED7));
    for (std::string line; std::getline(in, line);) {
      log.push_back(line);
    }
  }
  ASSERT_GT(log.size(), static_cast<std::size_t>(SEED7_TYPES_END + 2));
  const std::string& view = log[SEED7_TYPES_END];  // a view before kick-off
  std::vector<std::string> expected;
  for (const std::pair<int, int>& change : SEED7_CHANGES) {
    expected.push_back(changeCommand(change.first, change.second));
  }

  struct Case {
    const char* lost;  // the head of the lost message
    const char* missing;
    // What the server sends again: the heads of the messages.
    std::vector<std::string> resent;
  };
  const Case cases[] = {
      {"(server_param ", "server_param", {"(server_param "}},
      // Without the player parameters the coach expects the default number
      // of types and takes no more: the server must send them again too.
      {"(player_param ", "player_param", {"(player_param ", "(player_type "}},
  };
  for (const Case& c : cases) {
    // The server parameters are reached through a shared object (ServerParam::i()), so values from
    // one case could hide the loss in the next. Declared before run, the guard also outlives it.
    vemo_test::ParamGuard fresh;
    CoachRun run({});
    std::vector<std::string> resent;
    CaptureStdout out;
    CaptureStderr err;
    for (int n = 0; n < SEED7_TYPES_END; ++n) {
      // Collected whether or not the message is dropped: in the player_param case the player_type
      // messages are both replayed now and sent again later.
      for (const std::string& head : c.resent) {
        if (log[n].rfind(head, 0) == 0) {
          resent.push_back(log[n]);
        }
      }
      if (log[n].rfind(c.lost, 0) != 0) {
        run.replay(log[n]);
      }
    }
    // The same view is replayed twenty times, so the eleventh, at which the substitution would
    // normally go out, is well past.
    for (int views = 0; views < 20; ++views) {
      run.replay(view);
      run.replay("(think)");
    }
    EXPECT_EQ(std::vector<std::string>(), run.commands()) << c.missing;
    // Exactly one warning over twenty decision steps: the coach must not repeat it at each view.
    EXPECT_EQ(vemo_test::occurrences(err.str(), std::string("***WARNING*** parameter messages "
                                                            "missing: ") +
                                                    c.missing + ";"),
              1u)
        << err.str();

    // It comes again, still before kick-off.
    for (const std::string& msg : resent) {
      run.replay(msg);
    }
    // One more view is enough. The wait for eleven views is already over, so the coach acts at the
    // first decision step after the parameters are complete.
    run.replay(view);
    run.replay("(think)");
    EXPECT_EQ(expected, run.commands()) << c.missing;
    // Twenty views and this one make 21. They all carry cycle 0, so the count shows in the second
    // part of the time, and the match is still before kick-off.
    EXPECT_EQ(run.coach.world().time(), vemo::GameTime(0, 21)) << c.missing;
  }
}

// A lost player_type record: the substitution goes at the eleventh view
// among the types that came, and the coach says once which it never asks for.
TEST_F(DorvelCoachTest, SubstitutionLeavesOutTheTypesWhoseRecordsWereLost) {
  std::vector<std::string> log;
  {
    std::ifstream in(vemo_test::testDataPath(SEED7));
    for (std::string line; std::getline(in, line);) {
      log.push_back(line);
    }
  }
  const std::string& view = log[SEED7_TYPES_END];
  vemo_test::ParamGuard fresh;
  CoachRun run({});
  CaptureStdout out;
  CaptureStderr err;
  for (int n = 0; n < SEED7_TYPES_END; ++n) {
    // The closing parenthesis after the number makes the match exact, so just the records of types
    // 3 and 9 are dropped.
    if (log[n].rfind("(player_type (id 3)", 0) != 0 && log[n].rfind("(player_type (id 9)", 0) != 0) {
      run.replay(log[n]);
    }
  }
  for (int views = 0; views < 20; ++views) {
    run.replay(view);
    run.replay("(think)");
  }
  const std::vector<std::string> commands = run.commands();
  // With types 3 and 9 gone, 15 of the 17 candidates are left, still enough for ten players.
  EXPECT_EQ(commands.size(), 10u);
  for (const std::string& command : commands) {
    // The space and the parenthesis pin the search to the type at the end of the command:
    // (change_player_type 3 4) and a change to type 13 both pass, a change to type 3 does not.
    EXPECT_EQ(command.find(" 3)"), std::string::npos) << command;
    EXPECT_EQ(command.find(" 9)"), std::string::npos) << command;
  }
  // The fastest types that came go first, as without the loss.
  EXPECT_EQ(commands.front(), changeCommand(9, 8));
  EXPECT_EQ(vemo_test::occurrences(err.str(), "***WARNING*** substitutions choose among the player "
                                              "types that came; never asked for: player_type 3, 9\n"),
            1u)
      << err.str();
  EXPECT_EQ(vemo_test::occurrences(err.str(), "no substitution"), 0u) << err.str();
}

// Runs two coaches one after the other in one process. If the mark that the substitution is done
// were shared between objects, the second would send nothing.
TEST_F(DorvelCoachTest, EveryCoachObjectMakesItsOwnSubstitution) {
  for (const char* coach : {"first", "second"}) {
    CoachRun run({});
    CaptureStdout out;
    CaptureStderr err;
    run.replayLines(SEED7, 1, seed7ThinkLine(11));
    EXPECT_EQ(10u, run.commands().size()) << coach;
  }
}

TEST_F(DorvelCoachTest, NoSubstitutionWithHeteroOff) {
  CoachRun run({"--use_hetero", "false"});
  CaptureStdout out;
  CaptureStderr err;
  // Goes one view beyond the eleventh, so a substitution that came merely late would be caught
  // too.
  run.replayLines(SEED7, 1, seed7ThinkLine(12));
  EXPECT_EQ(std::string::npos, out.str().find("change player")) << out.str();
  EXPECT_EQ(std::string::npos, err.str().find("id speed")) << err.str();
  EXPECT_EQ(std::vector<std::string>(), run.commands());
}

// Uses up types step by step and checks that an assignment asking for one that is gone is refused
// as a whole.
TEST_F(DorvelCoachTest, RefusesAssignmentsOfTypesNoLongerAvailable) {
  CoachRun run({});
  {
    CaptureStderr table;
    CaptureStdout changes;
    run.replayLines(SEED7, 1, SEED7_TYPES_END);
    // Called directly, so the eleven views need not be replayed; the parameter messages alone are
    // enough to choose from.
    run.coach.doFirstSubstitute();
    // Drops the ten change commands so that the first case below starts with an empty socket.
    run.commands();
  }
  // Left after the first substitution: 1, 2, 5, 12, 14, 16, 17.
  const std::string refusal = "***ERROR*** KORVAN_base coach:  cannot change the player ";

  struct Case {
    DorvelCoach::PlayerTypeChanges changes;
    std::string out;
    std::string err;
  };
  // The rows share one coach and must stay in this order. In the second row type 2 is wanted twice
  // but held once, so nothing is sent and types 2 and 5 stay available; the fourth row then takes
  // both, and the fifth is refused because type 2 is gone.
  const std::vector<Case> cases = {
      {{{9, 8}}, "", refusal + "9 to type 8\n"},
      {{{9, 2}, {10, 5}, {11, 2}}, "", refusal + "11 to type 2\n"},
      {{}, "", "***WARNING*** KORVAN_base coach:  empty player type assignment.\n"},
      {{{9, 2}, {10, 5}}, changeLine(9, 2) + "\n" + changeLine(10, 5) + "\n", ""},
      {{{11, 2}}, "", refusal + "11 to type 2\n"},
  };
  for (const Case& c : cases) {
    CaptureStdout out;
    CaptureStderr err;
    run.coach.substituteTo(c.changes);
    EXPECT_EQ(c.out, out.str()) << c.changes.size();
    EXPECT_EQ(c.err, err.str()) << c.changes.size();
    std::vector<std::string> sent;
    for (const std::pair<int, int>& change : c.changes) {
      sent.push_back(changeCommand(change.first, change.second));
    }
    // A refused assignment must send nothing at all, not even the changes before the one at fault.
    EXPECT_EQ(c.out.empty() ? std::vector<std::string>() : sent, run.commands());
  }
  // The seven left after the first substitution less types 2 and 5, which only the accepted row
  // took.
  EXPECT_EQ((std::vector<int>{1, 12, 14, 16, 17}), run.coach.availablePlayerTypeIds());

  CaptureStdout out;
  CaptureStderr err;
  // The form for a single change follows the same rule: type 2 is refused, and type 17, still
  // held, goes through.
  run.coach.substituteTo(3, 2);
  EXPECT_EQ(refusal + "3 to type 2\n", err.str());
  run.coach.substituteTo(3, 17);
  EXPECT_EQ(changeLine(3, 17) + "\n", out.str());
  EXPECT_EQ(std::vector<std::string>{changeCommand(3, 17)}, run.commands());
}

// Lines "change player UNUM to type TYPE" for the role order, the first
// player getting first_type and the others rest_type.
std::vector<std::string> roleOrderChanges(int first_type, int rest_type) {
  std::vector<std::string> result;
  // The order in which players are served when no --substitution_order is given, the same as in
  // SEED7_CHANGES.
  for (const int unum : {9, 10, 11, 2, 3, 6, 4, 5, 7, 8}) {
    result.push_back(changeLine(unum, result.empty() ? first_type : rest_type));
  }
  return result;
}

// Edits one field of the logged player_param message per case and checks how many copies of a type
// the coach then gives out.
TEST_F(DorvelCoachTest, ServerTypeLimitsShapeTheCandidates) {
  std::vector<std::string> log;
  {
    std::ifstream in(vemo_test::testDataPath(SEED7));
    for (std::string line;
         static_cast<int>(log.size()) < SEED7_TYPES_END && std::getline(in, line);) {
      log.push_back(line);
    }
  }
  // Points into log, which therefore must not grow or shrink after the loop below; the cases
  // change only the text of that line.
  std::string* player_param = nullptr;
  for (std::string& line : log) {
    if (line.rfind("(player_param ", 0) == 0) {
      player_param = &line;
    }
  }
  ASSERT_NE(nullptr, player_param);
  // Kept so that each case starts from the server's own message and not from the previous case's
  // edit.
  const std::string server_player_param = *player_param;

  struct Case {
    const char* name;
    const char* value;
    std::vector<std::string> out;
    std::string err_end;
    long fastest_left;  // copies of the fastest type (8) still available
  };
  // With pt_max 1000 ten copies of type 8 are given out and one is left, so eleven were held, one
  // for each player. With the negative limit no type is a candidate, and the substitution ends in
  // the warning about an empty assignment.
  const std::vector<Case> cases = {
      // The default type (second fastest) in eleven copies: after the
      // fastest type, it goes to every other player.
      {"allow_mult_default_type", "1", roleOrderChanges(8, 0), "", 0},
      // Every type may go to every player: the fastest goes to all ten, and
      // no type is held in more copies than there are players.
      {"pt_max", "1000", roleOrderChanges(8, 8), "", 1},
      {"pt_max",
       "-2147483648",
       {},
       "***WARNING*** KORVAN_base coach:  empty player type assignment.\n",
       0},
  };
  for (const Case& c : cases) {
    // The opening parenthesis and the trailing space make the search match the whole name and not
    // a part of a longer one.
    const std::string field = std::string("(") + c.name + " ";
    *player_param = server_player_param;
    const std::string::size_type at = player_param->find(field);
    ASSERT_NE(std::string::npos, at) << c.name;
    // Replaces the field from its opening to its closing parenthesis: (pt_max 1) becomes (pt_max
    // 1000). The + 1 takes in the closing one, which the new text brings along.
    player_param->replace(at, player_param->find(')', at) + 1 - at, field + c.value + ")");

    CoachRun run({});
    {
      CaptureStdout quiet;
      for (const std::string& line : log) {
        run.replay(line);
      }
    }
    CaptureStdout out;
    CaptureStderr err;
    run.coach.doFirstSubstitute();
    EXPECT_EQ(c.out, vemo_test::splitLines(out.str())) << c.name << " " << c.value;
    const std::string text = err.str();
    // Only the end of stderr is compared, since other output such as the type table may come
    // before it. The min keeps the start from wrapping below zero when the text is shorter than
    // the expected end.
    EXPECT_EQ(c.err_end, text.substr(text.size() - std::min(text.size(), c.err_end.size())))
        << c.name << " " << c.value;
    std::vector<std::string> sent;
    for (const std::string& line : c.out) {
      int unum = 0;
      int type = 0;
      // Reads player and type back out of the printed line, so the commands are checked against
      // the same table as the output.
      std::sscanf(line.c_str(), "KORVAN_base coach: change player %d to type %d", &unum, &type);
      sent.push_back(changeCommand(unum, type));
    }
    EXPECT_EQ(sent, run.commands()) << c.name << " " << c.value;
    const std::vector<int>& left = run.coach.availablePlayerTypeIds();
    // Type 8 is counted by copies: the list of available types holds a type once for each copy
    // left.
    EXPECT_EQ(c.fastest_left, std::count(left.begin(), left.end(), 8)) << c.name << " " << c.value;
  }
}

// A type built from its figures; the rest of the figures are the default
// type's.
struct Figures {
  int id;
  double speed_max;
  double stamina_inc_max;
  double decay;
  double dash_power_rate;
};

// Also passes the shared server parameters, so a type is built for the values in force at the time
// of the call.
vemo::PlayerType makeType(const Figures& f) {
  return vemo::PlayerType(vemo::ServerParam::i(), f.id, f.speed_max, f.stamina_inc_max, f.decay,
                          5.0, f.dash_power_rate, 0.3, 0.7, 0.1, 50.0, 1.0, 0.6);
}

// Checks the choice between candidates and that the chosen one, and no other, is taken out of the
// list. No server or options are involved.
TEST_F(DorvelCoachTest, GetFastestTypePrefersQuickTopSpeedWithinTheBand) {
  // The dash rate and decay give an accelerated top speed of 1.0; a lower
  // speed_max caps it and is reached in fewer dashes.
  const Figures top = {1, 1.05, 45.0, 0.4, 0.006};  // 1.0, 6 dashes
  const Figures near = {2, 0.995, 45.0, 0.4, 0.006};
  const Figures band_edge = {3, 0.992, 45.0, 0.4, 0.006};
  const Figures below_band = {4, 0.984, 45.0, 0.4, 0.006};
  const Figures thrifty = {5, 1.05, 50.0, 0.4, 0.006};  // as top, less stamina per dash
  const Figures twin = {6, 1.05, 45.0, 0.4, 0.006};
  // Top speed 1.0 as well, but approached so slowly that it is never reached.
  const Figures creeping = {0, 2.0, 45.0, 0.99, 0.0001};

  struct Case {
    const char* what;
    std::vector<Figures> candidates;
    int chosen;
    std::vector<int> rest;
  };
  // The band is measured from the type preferred so far. In the row where it follows the best,
  // type 3 is 0.008 below type 1 and quicker to top speed, and type 4 is 0.008 below type 3 and
  // quicker still, so type 4 wins though it is 0.016 below type 1. When type 1 alone is beside it,
  // type 4 loses.
  const std::vector<Case> cases = {
      {"empty", {}, -1, {}},
      {"single", {near}, 2, {}},
      {"0.005 slower, fewer dashes", {top, near}, 2, {1}},
      {"more than 0.01 slower", {below_band, top}, 1, {4}},
      {"the band follows the best", {below_band, top, band_edge}, 4, {1, 3}},
      {"same speed and dashes: less stamina", {top, thrifty}, 5, {1}},
      {"exact tie keeps the earlier", {twin, top}, 6, {1}},
      {"never reaching top speed", {creeping, top}, 1, {0}},
  };
  for (const Case& c : cases) {
    // Filled completely before a pointer is taken: a push_back that makes the vector grow would
    // leave earlier pointers dangling.
    std::vector<vemo::PlayerType> types;
    for (const Figures& f : c.candidates) {
      types.push_back(makeType(f));
    }
    DorvelCoach::PlayerTypePtrCont candidates;
    for (const vemo::PlayerType& type : types) {
      candidates.push_back(&type);
    }
    StrategyProbe coach;
    // The call changes its argument, which is why candidates is built anew for each case. With no
    // candidates it returns -1.
    EXPECT_EQ(c.chosen, coach.getFastestType(candidates)) << c.what;
    std::vector<int> rest;
    for (const vemo::PlayerType* type : candidates) {
      rest.push_back(type->id());
    }
    EXPECT_EQ(c.rest, rest) << c.what;
  }
}

TEST_F(DorvelCoachTest, GetFastestTypeFixturesHaveTheIntendedFigures) {
  // Guards the table above against a change in how the figures are derived.
  struct Case {
    Figures figures;
    double speed;
    int cycles;
  };
  // A count of -1 marks a type that does not reach its top speed. A plain comparison would rank it
  // ahead of 6 dashes, so the table above has a row in which type 0 must lose to type 1.
  const std::vector<Case> cases = {
      {{1, 1.05, 45.0, 0.4, 0.006}, 1.0, 6},    {{2, 0.995, 45.0, 0.4, 0.006}, 0.995, 5},
      {{3, 0.992, 45.0, 0.4, 0.006}, 0.992, 5}, {{4, 0.984, 45.0, 0.4, 0.006}, 0.984, 4},
      {{0, 2.0, 45.0, 0.99, 0.0001}, 1.0, -1},
  };
  for (const Case& c : cases) {
    const vemo::PlayerType type = makeType(c.figures);
    EXPECT_NEAR(c.speed, type.realSpeedMax(), 1e-9) << c.figures.id;
    EXPECT_EQ(c.cycles, type.cyclesToReachMaxSpeed()) << c.figures.id;
  }
}

// The start of a tile's command up to its size; callers look for it at position 0, which leaves
// the colours and pixels open.
std::string tileHead(int x, int y) {
  return "(team_graphic (" + std::to_string(x) + " " + std::to_string(y) + " \"8 8 ";
}

// The tile indices of team_graphic commands, in sending order.
std::vector<std::pair<int, int>> sentTiles(const std::vector<std::string>& commands) {
  std::vector<std::pair<int, int>> tiles;
  for (const std::string& command : commands) {
    int x = -1;
    int y = -1;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot stand
    // in a function that returns one. A command that cannot be read adds (-1, -1), so the
    // comparison of the lists fails too.
    EXPECT_EQ(2, std::sscanf(command.c_str(), "(team_graphic (%d %d ", &x, &y)) << command;
    tiles.emplace_back(x, y);
  }
  return tiles;
}

// Tiles (x, y) for the columns from first down to last, bottom row first.
std::vector<std::pair<int, int>> columnsDown(int first, int last) {
  // columnsDown(22, 15) gives 8 columns of 4 tiles, 32 in all: (22, 3), (22, 2), (22, 1), (22, 0),
  // (21, 3) and so on to (15, 0).
  std::vector<std::pair<int, int>> tiles;
  for (int x = first; x >= last; --x) {
    for (int y = 3; y >= 0; --y) {
      tiles.emplace_back(x, y);
    }
  }
  return tiles;
}

// Follows the upload through four decision steps, with the test playing the server that confirms
// tiles. Substitutions are switched off so that commands() holds tiles only.
TEST_F(DorvelCoachTest, UploadsTheBuiltInLogoBeforeKickOffUntilConfirmed) {
  CoachRun run({"--use_team_graphic", "true", "--use_hetero", "false"});
  // 23 columns of 4 rows. The walks below rely on this: 32 tiles in the first and 60 left after
  // it.
  ASSERT_EQ(92u, run.coach.teamGraphic().tiles().size());
  CaptureStdout out;
  CaptureStderr err;
  run.replayLines(SEED7, 1, SEED7_TYPES_END);

  // First walk: the 32 largest indices, from (22, 3) down.
  run.replayLines(SEED7, SEED7_TYPES_END + 1, seed7ThinkLine(1));
  std::vector<std::string> commands = run.commands();
  ASSERT_EQ(32u, commands.size());
  EXPECT_EQ(0u, commands[0].find(tileHead(22, 3))) << commands[0];
  EXPECT_EQ(columnsDown(22, 15), sentTiles(commands));
  EXPECT_NE(std::string::npos,
            out.str().find("KORVAN_base coach: [0, 1] send team_graphic 32 tiles\n"))
      << out.str();
  EXPECT_NE(std::string::npos, err.str().find("[0, 1]sendTeamGraphic \n")) << err.str();

  // Confirmed tiles are skipped; unconfirmed ones are sent again.
  for (const std::pair<int, int>& tile : columnsDown(22, 15)) {
    run.replay("(ok team_graphic " + std::to_string(tile.first) + " " +
               std::to_string(tile.second) + ")");
  }
  run.replayLines(SEED7, seed7ThinkLine(1) + 1, seed7ThinkLine(2));
  // The first 32 are confirmed, so the walk moves on to the next 32. As these are not confirmed,
  // the following view brings the same ones again.
  EXPECT_EQ(columnsDown(14, 7), sentTiles(run.commands()));
  run.replayLines(SEED7, seed7ThinkLine(2) + 1, seed7ThinkLine(3));
  EXPECT_EQ(columnsDown(14, 7), sentTiles(run.commands()));

  // Everything confirmed: no more walks.
  for (const std::pair<int, int>& tile : columnsDown(14, 0)) {
    run.replay("(ok team_graphic " + std::to_string(tile.first) + " " +
               std::to_string(tile.second) + ")");
  }
  run.replayLines(SEED7, seed7ThinkLine(3) + 1, seed7ThinkLine(4));
  EXPECT_EQ(std::vector<std::string>(), run.commands());
  // The walk itself must be skipped at the fourth view, not just end without a tile to send.
  EXPECT_EQ(std::string::npos, err.str().find("[0, 4]sendTeamGraphic")) << err.str();
}

// Two reasons to send no tiles: a view from after kick-off, and a logo file that cannot be opened.
// The second uses cycle 0, so the file alone is what stops the upload.
TEST_F(DorvelCoachTest, NoTilesAfterKickOffNorFromAnUnreadableFile) {
  struct Case {
    std::vector<std::string> options;
    int cycle;
    const char* report;
  };
  const std::vector<Case> cases = {
      {{"--use_team_graphic", "true"}, 1, ""},
      {{"--use_team_graphic", "true", "--team_graphic_file", "/nonexistent/logo.xpm"},
       0,
       "Could not open the xpm file [/nonexistent/logo.xpm]"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"--use_hetero", "false"});
    CaptureStderr err;
    CoachRun run(options);
    // An unreadable logo is reported but does not keep the coach from starting.
    EXPECT_TRUE(run.started);
    CaptureStdout out;
    run.replay("(init l ok)");
    std::ifstream in(vemo_test::testDataPath(SEED7));
    std::string view;
    for (int n = 0; n <= SEED7_TYPES_END; ++n) {
      std::getline(in, view);
    }
    if (c.cycle != 0) {
      // 13 is the length of the head with its one-digit cycle, (see_global 0, so only the cycle
      // number changes and the rest of the view stays as logged.
      view.replace(0, 13, "(see_global " + std::to_string(c.cycle));
    }
    run.replay(view);
    run.replay("(think)");
    EXPECT_EQ(std::vector<std::string>(), run.commands()) << c.cycle;
    EXPECT_EQ(std::string::npos, err.str().find("sendTeamGraphic")) << err.str();
    EXPECT_NE(std::string::npos, err.str().find(c.report)) << err.str();
  }
}

// types must hold eleven entries, with player 1 at index 0. The result starts (player_types (1
// 0)(2 0) when the first two types are 0, with no space between the pairs.
std::string announcement(const std::vector<int>& types) {
  std::string msg = "(player_types ";
  for (int unum = 1; unum <= 11; ++unum) {
    msg += "(" + std::to_string(unum) + " " + std::to_string(types[unum - 1]) + ")";
  }
  return msg + ")";
}

// Calls sayPlayerTypes() after each step on one coach and checks that it speaks only when there is
// a new identification to tell and the play mode allows it.
TEST_F(DorvelCoachTest, AnnouncesOpponentTypesOnlyWhenOneChanges) {
  CoachRun run({"--use_hetero", "false"});
  CaptureStdout out;
  CaptureStderr err;
  run.replayLines(SEED7, 1, seed7ThinkLine(1));
  // Drops whatever the first decision step sent, so that the steps below are judged on their own.
  run.commands();

  struct Step {
    const char* what;
    std::vector<std::pair<int, int>> set;  // opponent unum, type
    const char* referee;                   // play mode heard before the step
    std::string said;
  };
  // The steps build on one another. Losing player 7's type (-1) is not announced alone, but the -1
  // goes out with the next new type. Player 9's type, learnt during play_on, is held back and goes
  // out at the free kick although nothing is set in that step.
  const std::vector<Step> steps = {
      {"nothing identified yet", {}, nullptr, ""},
      {"first identification", {{5, 3}}, nullptr, announcement({0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0})},
      {"unchanged", {}, nullptr, ""},
      {"lost identification alone", {{7, -1}}, nullptr, ""},
      {"shows with the next change",
       {{2, 4}, {11, 17}},
       nullptr,
       announcement({0, 4, 0, 0, 3, 0, -1, 0, 0, 0, 17})},
      {"not allowed in play on", {{9, 1}}, "(hear 1 referee play_on)", ""},
      {"said once allowed again",
       {},
       "(hear 1 referee free_kick_l)",
       announcement({0, 4, 0, 0, 3, 0, -1, 0, 1, 0, 17})},
  };
  for (const Step& step : steps) {
    if (step.referee) {
      // The play mode is changed before the types are set and before the call, so the call already
      // runs under the new mode.
      run.replay(step.referee);
    }
    for (const std::pair<int, int>& set : step.set) {
      run.coach.worldModel().setPlayerType(vemo::RIGHT, set.first, set.second);
    }
    // out collects over all steps, so the text so far is kept and only what this step adds is
    // judged.
    const std::string before = out.str();
    run.coach.sayPlayerTypes();
    const std::vector<std::string> said = run.commands();
    if (step.said.empty()) {
      EXPECT_EQ(std::vector<std::string>(), said) << step.what;
      EXPECT_EQ(before, out.str()) << step.what;
    } else {
      EXPECT_EQ(std::vector<std::string>{"(say (freeform \"" + step.said + "\"))"}, said)
          << step.what;
      std::ostringstream line;
      // The time is written by its own output operator from the coach's world model, so the
      // expected line does not fix the clock reached by the replay.
      line << "KORVAN_base coach: " << run.coach.world().time() << " send freeform " << step.said
           << "\n";
      EXPECT_EQ(before + line.str(), out.str()) << step.what;
    }
  }
}

// Long ids make the longest announcement; it must arrive complete, with no digit cut off.
TEST_F(DorvelCoachTest, AnnouncesTypeIdsOfAnyLengthWhole) {
  CoachRun run({"--use_hetero", "false"});
  CaptureStdout out;
  CaptureStderr err;
  run.replayLines(SEED7, 1, seed7ThinkLine(1));
  // Raises the number of types far above the 18 of the log, so that the ids below lie under it;
  // the largest, 1999999999, is one less and still fits a 32-bit int.
  run.replay("(player_param (player_types 2000000000))");
  run.commands();
  const std::vector<int> types = {123, 1999, 45678, 0, 0, 0, 0, 0, 0, 0, 1999999999};
  for (int unum = 1; unum <= 11; ++unum) {
    run.coach.worldModel().setPlayerType(vemo::RIGHT, unum, types[unum - 1]);
  }
  run.coach.sayPlayerTypes();
  EXPECT_EQ(std::vector<std::string>{"(say (freeform \"" + announcement(types) + "\"))"},
            run.commands());
}

TEST_F(DorvelCoachTest, NeverAnnouncesWithFreeformOff) {
  CoachRun run({"--use_freeform", "false", "--use_hetero", "false"});
  CaptureStdout out;
  CaptureStderr err;
  run.replayLines(SEED7, 1, seed7ThinkLine(1));
  // All eleven players get a type, so there is plenty to announce and silence can only come from
  // the option.
  for (int unum = 1; unum <= 11; ++unum) {
    run.coach.worldModel().setPlayerType(vemo::RIGHT, unum, unum);
  }
  // Tries both ways to an announcement: the coach's own decision step at the second view, then the
  // direct call.
  run.replayLines(SEED7, seed7ThinkLine(1) + 1, seed7ThinkLine(2));
  run.coach.sayPlayerTypes();
  EXPECT_EQ(std::vector<std::string>(), run.commands());
  EXPECT_EQ(std::string::npos, out.str().find("freeform")) << out.str();
}

TEST_F(DorvelCoachTest, SayMessagesItCannotReadAreCountedUnlessReportsAreAsked) {
  // Real messages of a team with a say protocol of its own: the first cannot
  // be read, the second is read to the end.
  const char* const heard[] = {"(hear 1 (p \"KORVAN_base\" 8) \"iz*f3jM_)Z\")",
                               "(hear 1 (p \"KORVAN_base\" 11) \"B/.87Bd?A2\")"};
  // What the decoder prints at once when reports are on. The message of player 11 appears in
  // neither text because it can be read.
  const std::string report =
      "InterceptMessageParser::parse()  Illegal player number. message = [z*f3jM_)Z]\n";
  const std::string summary =
      "KORVAN_base coach: [1, 0] ***WARNING*** 1 say message of player 8 could not be read "
      "(a team that speaks a say protocol of its own gives --hear_say false; --say_reports "
      "true prints the decoders' reports)\n";
  for (const bool say_reports : {false, true}) {
    CoachRun run({"--say_reports", say_reports ? "true" : "false"});
    ASSERT_TRUE(run.started);
    CaptureStdout out;
    CaptureStderr err;
    run.replay("(init l ok)");
    for (const char* line : heard) {
      run.replay(line);
    }
    // The summary is checked only after finalize(), which lets the count cover all messages heard.
    // With reports on, no summary follows.
    run.coach.finalize();
    EXPECT_EQ(err.str(), say_reports ? report : summary) << say_reports;
  }
}

// Compares the sample file with the options in both directions: each line must name a known option
// and give its default, and no option may be missing from the file.
TEST_F(DorvelCoachTest, SampleConfigurationListsEveryOptionWithItsDefault) {
  const std::string path = VEMO_SOURCE_DIR "/dorvel_coach.conf";
  vemo::CoachConfig defaults;
  vemo::ParamMap options;
  defaults.createParamMap(options);
  // The strategy's options are the file's too.
  struct Strategy : DorvelCoach {
    using DorvelCoach::createStrategyParamMap;
  } strategy;
  // Added to the same map as the general options, so the file is checked against both sets
  // together.
  strategy.createStrategyParamMap(options);

  std::ifstream in(path);
  ASSERT_TRUE(in.is_open()) << path;
  std::set<std::string> listed;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') {
      continue;
    }
    // Splits at the first space and colon. For use_hetero : true the position is 10, and the value
    // starts three characters on, at 13.
    const std::string::size_type colon = line.find(" :");
    ASSERT_NE(std::string::npos, colon) << line;
    const std::string name = line.substr(0, colon);
    // A line may end right after the colon when the default is empty. The size check turns that
    // into an empty value, where substr() would throw for a start beyond the end.
    const std::string value = colon + 3 <= line.size() ? line.substr(colon + 3) : "";
    const vemo::ParamMap::ParamPtr option = options.findLongName(name);
    ASSERT_TRUE(option) << line;
    std::ostringstream default_value;
    option->printValue(default_value);
    std::string expected = default_value.str();
    // Text defaults may be printed in quotes while the file gives them bare, so the first and last
    // characters are taken off before comparing.
    if (!expected.empty() && expected.front() == '"') {
      expected = expected.substr(1, expected.size() - 2);
    }
    EXPECT_EQ(expected, value) << line;
    listed.insert(name);
  }
  // Each listed name was found among the options above and the set holds it once, so equal sizes
  // mean that no option is left out.
  EXPECT_EQ(options.longNameMap().size(), listed.size());

  // And the coach reads it without a complaint.
  CaptureStderr err;
  // err is declared first because the file is read while the coach starts, which is when a
  // complaint would appear.
  CoachRun run({"--coach-config", path});
  EXPECT_TRUE(run.started);
  EXPECT_EQ("", err.str());
}

}  // namespace
