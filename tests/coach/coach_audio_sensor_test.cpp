/*
 * Feeds "(hear ...)" lines to a coach's audio sensor and checks what comes out on four sides: the
 * raw messages the sensor holds, the decoded facts in the AudioMemory its parsers write to,
 * stderr, and the debug log. A line passes through stages that the tests take apart: its form and
 * sender number are read, the team is matched, the text is cut out, and one parser per header
 * character walks through the blocks. Parsers and the team name must be set before lines are fed.
 * Expected reports are compared as exact strings, so rewording a report means changing it here
 * too.
 */
#include "vemo/coach/coach_audio_sensor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/capture.h"
#include "tests/support/debug_log.h"
#include "vemo/common/free_message_parser.h"
#include "vemo/common/logger.h"
#include "vemo/common/say_message_parser.h"

namespace {

using vemo::AudioMemory;
using vemo::CoachAudioSensor;
using vemo::GameTime;
using vemo::Logger;

// A sensor of team "TeamA" with the parsers the coach registers.
struct Listener {
  // The parsers share this pointer, so what they decode becomes visible here, while the sensor
  // itself holds only the raw texts. Comparing the two shows whether a message was merely kept or
  // also decoded.
  std::shared_ptr<AudioMemory> memory = std::make_shared<AudioMemory>();
  CoachAudioSensor sensor;

  // With named false the sensor has its parsers but no team, the state in which it must ignore all
  // input.
  explicit Listener(bool named = true) {
    for (const std::shared_ptr<vemo::SayMessageParser>& parser :
         vemo::standardSayMessageParsers(memory)) {
      sensor.addParser(parser);
    }
    if (named) {
      sensor.setTeamName("TeamA");
    }
  }

  // The held teammate messages as "unum:text", blank separated.
  std::string messages() const {
    // The blank is put in only once text is non-empty, so there is none at the front: players 3
    // and 6 give "3:1J4sVJU 6:4ZU7zgomNQ", and no messages give "".
    std::string text;
    for (const vemo::HearMessage& message : sensor.teammateMessages()) {
      text += (text.empty() ? "" : " ") + std::to_string(message.unum) + ":" + message.str;
    }
    return text;
  }

  // The print is grouped by kind of fact, not by arrival. A wait decoded before a ball still
  // prints as "(7 "Ball")(7 "Wait")", so expected strings must follow the print's order.
  std::string heard() const {
    std::ostringstream os;
    memory->printDebug(os);
    return os.str();
  }
};

// Reads the cycle from the line itself, so that the GameTime handed to the sensor agrees with the
// text. A line that doesn't start with "(hear " and a number gives -1.
long cycleOf(const std::string& line) {
  long cycle = -1;
  std::sscanf(line.c_str(), "(hear %ld", &cycle);
  return cycle;
}

// One listener hears all the lines, so each row's expectation depends on the rows before it. An
// opponent's line leaves the held messages and the memory as they were, even in a new cycle; the
// next own message of a later cycle replaces them.
TEST(CoachAudioSensor, KeepsAndDecodesTheOwnTeamsRealMessages) {
  // Lines of a real match, in order, as the left team's coach heard them.
  struct Case {
    const char* line;
    const char* messages;  // held after the line
    const char* heard;     // the memory's print after the line
  };
  // A digit header gives the length of the free text after it. So "1J4sVJU" is "J" and then
  // "sVJU", which is why player 3 shows two free messages, and "4ZU7zgomNQ" is "ZU7z" followed by
  // a goalie block "gomNQ".
  const Case cases[] = {
      {"(hear 3 (p \"TeamA\" 7) \"4DK7z\")", "7:4DK7z", "(7 \"FreeMessage\")"},
      {"(hear 5 (p \"TeamB\" 10) \"pBZxSM9GVJ\")", "7:4DK7z", "(7 \"FreeMessage\")"},
      {"(hear 5 (p \"TeamA\" 4) \"Dcwu\")", "4:Dcwu", "(4 \"Dribble\")"},
      {"(hear 6 (p \"TeamA\" 6) \"poRsz3E1Ey\")", "6:poRsz3E1Ey", "(6 \"Ball\")(6 \"Pass\")"},
      {"(hear 9 (p \"TeamA\" 1 goalie) \"hZBv4XXXQ\")", "1:hZBv4XXXQ",
       "(1 \"PassRequest\")(1 \"FreeMessage\")"},
      {"(hear 9 (p \"TeamB\" 1 goalie) \"hhZkguxfz\")", "1:hZBv4XXXQ",
       "(1 \"PassRequest\")(1 \"FreeMessage\")"},
      {"(hear 10 (p \"TeamA\" 3) \"1J4sVJU\")", "3:1J4sVJU",
       "(3 \"FreeMessage\")(3 \"FreeMessage\")"},
      {"(hear 10 (p \"TeamA\" 6) \"4ZU7zgomNQ\")", "3:1J4sVJU 6:4ZU7zgomNQ",
       "(6 \"Goalie\")(3 \"FreeMessage\")(3 \"FreeMessage\")(6 \"FreeMessage\")"},
      {"(hear 21 (p \"TeamA\" 11) \"imnDzNW\")", "11:imnDzNW",
       "(11 \"OppIntercept:11\")(11 \"Dribble\")"},
  };
  Listener listener;
  vemo_test::CaptureStderr err;
  for (const Case& c : cases) {
    listener.sensor.parsePlayerMessage(c.line, GameTime(cycleOf(c.line), 0));
    EXPECT_EQ(listener.messages(), c.messages) << c.line;
    EXPECT_EQ(listener.heard(), c.heard) << c.line;
    // Sensor and memory keep their own times. They must agree after every line, the opponents'
    // included, or one of them would hold facts of another cycle.
    EXPECT_EQ(listener.sensor.teammateMessageTime(), listener.memory->time()) << c.line;

    const std::string line = c.line;
    // The quotes are part of the search, so it picks the one row whose whole text is Dcwu.
    if (line.find("\"Dcwu\"") != std::string::npos) {
      // "cwu" is 68110: count 1, y index 11, x index 50.
      ASSERT_EQ(listener.memory->dribble().size(), 1u);
      // The target fits steps of 0.5 from the corner (-52.5, -34.0): -52.5 + 50 * 0.5 is -27.5 and
      // -34.0 + 11 * 0.5 is -28.5.
      EXPECT_EQ(listener.memory->dribble()[0].queue_count, 1);
      EXPECT_DOUBLE_EQ(listener.memory->dribble()[0].target.x, -27.5);
      EXPECT_DOUBLE_EQ(listener.memory->dribble()[0].target.y, -28.5);
    }
    if (line.find("goalie) \"hZBv") != std::string::npos) {
      // "ZBv" is 336805: x index 145, y index 421 of the 18-bit form.
      ASSERT_EQ(listener.memory->passRequest().size(), 1u);
      EXPECT_EQ(listener.memory->passRequest()[0].sender, 1);
      // The low 18 bits of 336805 are 336805 - 262144 = 74661, which is 145 * 512 + 421. Nine bits
      // per axis give indices 0 to 511, hence the division by 511. The pitch is spread over 104 by
      // 68 here, so x is about -22.49 and y about 22.02.
      EXPECT_NEAR(listener.memory->passRequest()[0].pos.x, 145 * 104.0 / 511 - 52, 1e-9);
      EXPECT_NEAR(listener.memory->passRequest()[0].pos.y, 421 * 68.0 / 511 - 34, 1e-9);
      // The request takes "h" and three characters; the "4" after it then claims the remaining
      // four as free text.
      EXPECT_EQ(listener.memory->freeMessage().back().message, "XXXQ");
    }
  }
  // The capture spans the whole loop, so a report on any of the lines, an opponent's included,
  // fails the test.
  EXPECT_EQ(err.str(), "");
}

// Covers a whole recorded match, without expected facts per line: every own message must be held
// word for word, and no block may be left that no parser takes.
TEST(CoachAudioSensor, DecodesAWholeRealMatchWithoutComplaint) {
  std::ifstream in(vemo_test::testDataPath("audio/hear-seed7-left.txt"));
  ASSERT_TRUE(in) << "missing test data";
  Listener listener;
  // A header without a parser is noted in the debug log and not on stderr, so both have to be
  // captured.
  vemo_test::DebugLogCapture log(Logger::SENSOR | Logger::WORLD);
  vemo_test::CaptureStderr err;
  std::string line;
  int own = 0;
  while (std::getline(in, line)) {
    listener.sensor.parsePlayerMessage(line.c_str(), GameTime(cycleOf(line), 0));
    if (line.find("(p \"TeamA\"") != std::string::npos) {
      ++own;
      // Must stop the test on failure, because back() on an empty list is undefined.
      ASSERT_FALSE(listener.sensor.teammateMessages().empty()) << line;
      // Cuts the text out independently of the sensor. The 3 skips the parenthesis, blank and
      // quote before the text, and the 5 also takes off the closing quote and parenthesis. For the
      // 30 characters of (hear 3 (p "TeamA" 7) "4DK7z") the mark is found at 20, which leaves 30 -
      // 20 - 5 = 5 characters from 23 on. The line must therefore end right after its closing
      // parenthesis.
      EXPECT_EQ(listener.sensor.teammateMessages().back().str,
                line.substr(line.find(") \"") + 3, line.size() - line.find(") \"") - 5))
          << line;
    }
    for (const vemo::HearMessage& message : listener.sensor.teammateMessages()) {
      EXPECT_NE(message.str, "") << line;
    }
  }
  // Without this, a file holding no line of TeamA would pass with nothing checked.
  EXPECT_GT(own, 0);
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(log.take().find("unsupported"), std::string::npos);
}

// Runs two sensors over the same lines, one with the decoders' reports switched on. The switch may
// change only what is printed: decoded facts and unread counts must be equal in both.
TEST(CoachAudioSensor, CountsSayMessagesOfAnotherProtocolAndReportsThemAtTheEnd) {
  // Real messages of a team that speaks a say protocol of its own (WrightEagle
  // BASE, as the coach of its team "WE" heard them), with the decoders'
  // reports each gets when they are asked for.
  struct Case {
    const char* line;
    // Expected from the reporting run only; the quiet run must print nothing for any row. An empty
    // string doesn't mean the message was read, as a header without a parser brings no decoder
    // report either.
    const char* reports;
  };
  const Case cases[] = {
      // An intercept by player 35.
      {"(hear 23 (p \"WE\" 8) \"iz*f3jM_)Z\")",
       "InterceptMessageParser::parse()  Illegal player number. message = [z*f3jM_)Z]\n"},
      // Free text of 6 characters twice, the second cut short.
      {"(hear 0 (p \"WE\" 9) \"6?Z.3nr6)Z\")",
       "free_message_parser:# FreeMessageParser: Illegal message length. message=)Z must be "
       "length 6\n"},
      // A ball and a recovery rate, then ")", which starts no block.
      {"(hear 0 (p \"WE\" 11) \"boVG3nr6)Z\")", ""},
      {"(hear 1 (p \"WE\" 9) \"o(SXt<ZJ7t\")", ""},
      // A stamina rate, a dribble, then "C".
      {"(hear 14 (p \"WE\" 5) \"sUDDO.C6)Z\")", ""},
      // Read to the end: a ball with a player.
      {"(hear 23 (p \"WE\" 11) \"B/.87Bd?A2\")", ""},
      // The other side's messages are not ours to read.
      {"(hear 23 (p \"WF\" 8) \"iz*f3jM_)Z\")", ""},
  };
  struct Run {
    // Each run has its own memory, so the two decoding results can be compared after every line.
    std::shared_ptr<AudioMemory> memory = std::make_shared<AudioMemory>();
    CoachAudioSensor sensor;
    std::string reports;
  };
  Run quiet;
  Run reporting;
  reporting.sensor.setSayReports(true);
  // The order in the list doesn't matter, but both sensors need the same parsers, or their counts
  // and facts would differ for reasons other than the switch.
  for (Run* run : {&quiet, &reporting}) {
    // The parsers the coach registers, our players' condition included.
    for (const std::shared_ptr<vemo::SayMessageParser>& parser :
         vemo::standardSayMessageParsers(run->memory)) {
      run->sensor.addParser(parser);
    }
    run->sensor.addParser(std::make_shared<vemo::StaminaMessageParser>(run->memory));
    run->sensor.addParser(std::make_shared<vemo::RecoveryMessageParser>(run->memory));
    run->sensor.addParser(std::make_shared<vemo::SelfMessageParser>(run->memory));
    run->sensor.setTeamName("WE");
  }

  for (const Case& c : cases) {
    for (Run* run : {&quiet, &reporting}) {
      // A fresh capture per run and line keeps the two outputs apart.
      vemo_test::CaptureStderr err;
      run->sensor.parsePlayerMessage(c.line, GameTime(cycleOf(c.line), 0));
      // Replaces the source line number in a report, such as ":57 ", by ":# ", so that edits to
      // the parser's source don't break the expected text.
      run->reports = std::regex_replace(err.str(), std::regex(":[0-9]+ "), ":# ");
    }
    EXPECT_EQ(quiet.reports, "") << c.line;
    EXPECT_EQ(reporting.reports, c.reports) << c.line;
    // Both decode the same: player 5's stamina still reaches the memory.
    std::ostringstream quiet_heard;
    std::ostringstream reporting_heard;
    quiet.memory->printDebug(quiet_heard);
    reporting.memory->printDebug(reporting_heard);
    EXPECT_EQ(quiet_heard.str(), reporting_heard.str()) << c.line;
  }
  // The stamina block came before the "C" that could not be read. Blocks decoded ahead of a
  // failure are kept, and the later lines bring no stamina that would replace it.
  ASSERT_EQ(quiet.memory->stamina().size(), 1u);
  EXPECT_EQ(quiet.memory->stamina()[0].sender, 5);

  // Indexed by unum - 1. Player 5 failed at "C", player 8 at the intercept, player 9 in two
  // messages, and player 11 in one, since the second message of 11 was read to its end. The line
  // of team "WF" adds nothing to player 8.
  const int unread[] = {0, 0, 0, 0, 1, 0, 0, 1, 2, 0, 1};
  for (int unum = 1; unum <= 11; ++unum) {
    EXPECT_EQ(quiet.sensor.unreadCount(unum), unread[unum - 1]) << unum;
    EXPECT_EQ(reporting.sensor.unreadCount(unum), unread[unum - 1]) << unum;
  }

  // One line per player at the end, and none where each had its report.
  std::ostringstream summary;
  // Players without unread messages get no line, the others come in order of their number, and the
  // wording changes between "1 say message" and "2 say messages".
  quiet.sensor.reportUnreadMessages(summary, "WE coach: ");
  EXPECT_EQ(summary.str(),
            "WE coach: ***WARNING*** 1 say message of player 5 could not be read "
            "(a team that speaks a say protocol of its own gives --hear_say false; "
            "--say_reports true prints the decoders' reports)\n"
            "WE coach: ***WARNING*** 1 say message of player 8 could not be read "
            "(a team that speaks a say protocol of its own gives --hear_say false; "
            "--say_reports true prints the decoders' reports)\n"
            "WE coach: ***WARNING*** 2 say messages of player 9 could not be read "
            "(a team that speaks a say protocol of its own gives --hear_say false; "
            "--say_reports true prints the decoders' reports)\n"
            "WE coach: ***WARNING*** 1 say message of player 11 could not be read "
            "(a team that speaks a say protocol of its own gives --hear_say false; "
            "--say_reports true prints the decoders' reports)\n");
  std::ostringstream none;
  // This sensor has the same counts as the quiet one, as checked above, so the empty summary comes
  // from the report switch and not from a lack of unread messages.
  reporting.sensor.reportUnreadMessages(none, "WE coach: ");
  EXPECT_EQ(none.str(), "");
}

// The missing name is noticed before the line's form is checked: "garbage" would be reported as
// unsupported by a sensor that has its team.
TEST(CoachAudioSensor, IgnoresEverythingBeforeItsTeamIsNamed) {
  Listener listener(false);
  vemo_test::CaptureStderr err;
  listener.sensor.parsePlayerMessage("(hear 5 (p \"TeamA\" 7) \"w\")", GameTime(5, 0));
  listener.sensor.parsePlayerMessage("garbage", GameTime(5, 0));
  EXPECT_TRUE(listener.sensor.teammateMessages().empty());
  EXPECT_TRUE(listener.memory->waitRequest().empty());
  EXPECT_EQ(err.str(), "");
}

TEST(CoachAudioSensor, DropsWhatItCannotRead) {
  struct Case {
    const char* msg;
    const char* report;  // empty: dropped silently
  };
  // Another team's message and an empty text are dropped silently, while a number outside 1 to 11,
  // an unclosed quote or a wrong form is reported. The time in brackets is the GameTime passed in,
  // not the line's cycle, so "(hear x" and an empty line still give [5, 0]. The overlong team word
  // is cut after 31 characters, and its remainder then stands where the number should be.
  const Case cases[] = {
      {"(hear 5 (p \"TeamB\" 7) \"w\")", ""},
      {"(hear 5 (p \"TeamA\" 7) \"\")", ""},
      {"(hear 5 (p \"TeamA\" 7) )", ""},
      {"(hear 5 (p \"TeamA\" 12) \"w\")",
       "[5, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal player number = 12\n"},
      {"(hear 5 (p \"TeamA\" 0 goalie) \"w\")",
       "[5, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal player number = 0\n"},
      {"(hear 5 (p \"TeamA\" 7) \"wb000",
       "[5, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal quated message. "
       "[wb000]\n"},
      {"(hear 5 (p \"TeamA\" 7)",
       "[5, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal quated message. []\n"},
      {"(hear 5 referee kick_off_l)",
       "[5, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage() heard unsupported message. "
       "[(hear 5 referee kick_off_l)]\n"},
      {"(hear 5 (c \"TeamA\" 7) \"w\")",
       "[5, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage() heard unsupported message. "
       "[(hear 5 (c \"TeamA\" 7) \"w\")]\n"},
      {"(hear x (p \"TeamA\" 7) \"w\")",
       "[5, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage() heard unsupported message. "
       "[(hear x (p \"TeamA\" 7) \"w\")]\n"},
      {"(hear 5 (p \"TeamA\" seven) \"w\")",
       "[5, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage() heard unsupported message. "
       "[(hear 5 (p \"TeamA\" seven) \"w\")]\n"},
      {"(hear 5 (p \"TeamAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\" 7) \"w\")",
       "[5, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage() heard unsupported message. "
       "[(hear 5 (p \"TeamAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\" 7) \"w\")]\n"},
      {"",
       "[5, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage() heard unsupported message. "
       "[]\n"},
  };
  for (const Case& c : cases) {
    Listener listener;
    vemo_test::CaptureStderr err;
    listener.sensor.parsePlayerMessage(c.msg, GameTime(5, 0));
    EXPECT_TRUE(listener.sensor.teammateMessages().empty()) << c.msg;
    // For the unclosed "wb000 this shows that the text's end is checked before any block is
    // decoded, as the "w" alone would have been readable.
    EXPECT_TRUE(listener.memory->waitRequest().empty()) << c.msg;
    EXPECT_EQ(err.str(), c.report) << c.msg;
  }
}

// Pins the reading of the line's head to the behaviour of sscanf, including blanks, signs, word
// widths and numbers too large for an int. Each row is checked against a written expectation and
// against a real scan.
TEST(CoachAudioSensor, ReadsTheSenderAsFormattedInputWould) {
  const std::string unsupported =
      "[5, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage() heard unsupported message. [";
  const std::string illegal =
      "[5, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal player number = ";
  const std::string unquoted =
      "[5, 0] ***ERROR*** CoachAudioSensor::parsePlayerMessage. Illegal quated message. [";
  struct Case {
    std::string msg;
    // A value equal to the bare prefix "unsupported" also serves as a mark; the loop then adds the
    // message and the closing bracket.
    std::string report;    // without the message echo of "unsupported"
    std::string messages;  // "unum:text"
  };
  // The overlong numbers are first held to the range of a 64-bit long, then cut to their low 32
  // bits. 4294967297 is 2^32 + 1 and leaves 1, a valid player. Anything from 2^63 - 1 up leaves
  // all bits set, which is -1, and -2^63 or below leaves 0. The cycle is only scanned past, so its
  // overflow does no harm. A text joined to the parenthesis without a blank isn't found and counts
  // as unclosed.
  const Case cases[] = {
      {"\t(\nhear\v5\f(\rp \"TeamA\" 7) \"w\")", "", "7:w"},
      {"(hear -5 (p \"TeamA\" +7) \"w\")", "", "7:w"},
      {"(hear 99999999999999999999 (p \"TeamA\" 7) \"w\")", "", "7:w"},
      // The digits end the number; the rest of its word is skipped.
      {"(hear 5 (p \"TeamA\" 07x) \"w\")", "", "7:w"},
      // Too long for an int: its low bits stay, as formatted input keeps them.
      {"(hear 5 (p \"TeamA\" 4294967297) \"w\")", "", "1:w"},
      {"(hear 5 (p \"TeamA\" 2147483648) \"w\")", illegal + "-2147483648\n", ""},
      {"(hear 5 (p \"TeamA\" 9223372036854775807) \"w\")", illegal + "-1\n", ""},
      {"(hear 5 (p \"TeamA\" 9223372036854775808) \"w\")", illegal + "-1\n", ""},
      {"(hear 5 (p \"TeamA\" 99999999999999999999) \"w\")", illegal + "-1\n", ""},
      {"(hear 5 (p \"TeamA\" -9223372036854775808) \"w\")", illegal + "0\n", ""},
      {"(hear 5 (p \"TeamA\" -99999999999999999999) \"w\")", illegal + "0\n", ""},
      // A sender word longer than 7 runs on into the team name.
      {"(hear 5 (pabcdefg\"TeamA\" 7) \"w\")", "", ""},
      {"(hear 5 (pabcdefghij \"TeamA\" 7) \"w\")", unsupported, ""},
      {"(hear 5 (p \"TeamA\"7) \"w\")", unsupported, ""},
      {"(hear 5 (p \"TeamA\" -) \"w\")", unsupported, ""},
      {"(hear 5 (p \"TeamA\" +-7) \"w\")", unsupported, ""},
      {"(hear 5(p \"TeamA\" 7)\"w\")", unquoted + "]\n", ""},
      {"(hear 5 (p \"TeamA\" 7", unquoted + "]\n", ""},
      {"(hear 5 (p \"TeamA\" ", unsupported, ""},
      {"(hear 5 (p \"TeamA\"", unsupported, ""},
      {"(hear 5 (p", unsupported, ""},
      {"(hear 5 (", unsupported, ""},
      {"(hear 5", unsupported, ""},
      {"(hear -", unsupported, ""},
      {"(hear", unsupported, ""},
      {"(he", unsupported, ""},
      {"( h ear 5 (p \"TeamA\" 7) \"w\")", unsupported, ""},
      {"(Hear 5 (p \"TeamA\" 7) \"w\")", unsupported, ""},
      {"hear 5 (p \"TeamA\" 7) \"w\")", unsupported, ""},
      {"   ", unsupported, ""},
  };
  for (const Case& c : cases) {
    Listener listener;
    vemo_test::CaptureStderr err;
    listener.sensor.parsePlayerMessage(c.msg.c_str(), GameTime(5, 0));
    const std::string report = c.report == unsupported ? unsupported + c.msg + "]\n" : c.report;
    EXPECT_EQ(err.str(), report) << c.msg;
    EXPECT_EQ(listener.messages(), c.messages) << c.msg;

    // The same acceptance and number as the scan format the sender follows.
    long cycle = 0;
    // The sizes leave room for the widths 7 and 31 in the format plus the terminating null.
    // "pabcdefg"TeamA"" thus splits into "pabcdef" and "g"TeamA"", a well-formed line of some
    // other team, which is dropped without a report.
    char sender[8] = {};
    char team[32] = {};
    int unum = 0;
    // The scan's return value doesn't count %n. Starting at 0 makes it visible whether the scan
    // got past the number.
    int n_read = 0;
    const bool scanned = std::sscanf(c.msg.c_str(), " ( hear %ld ( %7s %31s %d %n ", &cycle, sender,
                                     team, &unum, &n_read) == 4 &&
                         sender[0] == 'p' && n_read != 0;
    // Holds in both directions: the sensor calls a line unsupported exactly when the scan fails.
    EXPECT_EQ(c.report == unsupported, !scanned) << c.msg;
    // Ties the number in the report to the one sscanf produced, so the expected values in the
    // table can't drift away from the scan.
    if (scanned && (unum < 1 || 11 < unum)) {
      EXPECT_EQ(report, illegal + std::to_string(unum) + "\n") << c.msg;
    }
  }
}

// A quoted text ends at its closing quote, a bare one at the last parenthesis of the line. The
// word "goalie" after the number and extra blanks must not shift the start of the text.
TEST(CoachAudioSensor, CutsTheMessageAtItsEndMark) {
  struct Case {
    const char* msg;
    const char* text;
  };
  const Case cases[] = {
      {"(hear 5 (p \"TeamA\" 7) \"w3abc\")", "w3abc"},
      {"(hear 5 (p \"TeamA\" 7) w3abc)", "w3abc"},
      {"(hear 5 (p \"TeamA\" 1 goalie) w3abc)", "w3abc"},
      {"(hear 5 (p \"TeamA\" 1 goalie) \"w3abc\")", "w3abc"},
      {"  (  hear 5  ( p \"TeamA\"  7 )   \"w3abc\" ) ", "w3abc"},
      // The free text may hold the closing parenthesis of a bare message.
      {"(hear 5 (p \"TeamA\" 7) w3a)c)", "w3a)c"},
  };
  for (const Case& c : cases) {
    Listener listener;
    vemo_test::CaptureStderr err;
    listener.sensor.parsePlayerMessage(c.msg, GameTime(5, 0));
    ASSERT_EQ(listener.sensor.teammateMessages().size(), 1u) << c.msg;
    EXPECT_EQ(listener.sensor.teammateMessages().front().str, c.text) << c.msg;
    EXPECT_EQ(listener.sensor.teammateMessages().front().dir, 0.0) << c.msg;
    // Shows that the cut text is also decoded: "w" is the wait request and "3abc" a free text of
    // three characters.
    EXPECT_EQ(listener.memory->waitRequest().size(), 1u) << c.msg;
    EXPECT_EQ(err.str(), "") << c.msg;
  }
}

// Blocks are decoded from left to right and nothing is undone: what stood before a failing block
// stays in the memory, what follows it is never tried.
TEST(CoachAudioSensor, WalksTheBlocksInOrderUntilOneFails) {
  // The 31-bit form of position index 0, velocity indices 0 and 0.
  const std::string ball = "00000";
  struct Case {
    std::string text;
    std::string heard;
    std::string log;     // after the new-cycle line
    bool whole = false;  // every block decoded, nothing left over
  };
  // A header without a parser and a parser that rejects its block leave different log lines. The
  // first is the sensor's own and shows the rest and the whole text; the second comes from the
  // parser and shows the text after its header, including blocks behind it, as in [00#00w].
  const Case cases[] = {
      {"wb" + ball, "(7 \"Ball\")(7 \"Wait\")",
       "7 4 M audio_memory: set heard wait request. sender=7\n"
       "7 2 M BallMessageParser::parse() success! pos(-52.5 -34.0) vel(-2.7 -2.7)\n"
       "7 4 M audio_memory: set heard ball: sender=7 pos=(-52.500, -34.000) vel=(-2.70, -2.70)\n",
       true},
      {"xyz", "", "7 2 M CoachAudioSensor: unsupported message [xyz] in [xyz]\n"},
      {"wxyz", "(7 \"Wait\")",
       "7 4 M audio_memory: set heard wait request. sender=7\n"
       "7 2 M CoachAudioSensor: unsupported message [xyz] in [wxyz]\n"},
      {"wb00#00", "(7 \"Wait\")",
       "7 4 M audio_memory: set heard wait request. sender=7\n"
       "7 2 M BallMessageParser: Failed to decode Ball Info [00#00]\n"},
      // After a failed block nothing further is read, even a good block.
      {"b00#00w", "", "7 2 M BallMessageParser: Failed to decode Ball Info [00#00w]\n"},
  };
  for (const Case& c : cases) {
    Listener listener;
    vemo_test::DebugLogCapture log(Logger::SENSOR | Logger::WORLD);
    vemo_test::CaptureStderr err;
    const std::string msg = "(hear 5 (p \"TeamA\" 7) \"" + c.text + "\")";
    // The return value is true only if the whole text was decoded, so "wxyz" gives false although
    // its wait request was stored.
    EXPECT_EQ(listener.sensor.parsePlayerMessage(msg.c_str(), GameTime(5, 0)), c.whole) << c.text;
    EXPECT_EQ(listener.heard(), c.heard) << c.text;
    // Each row has a new listener, so each begins with the new-cycle line, even when no block can
    // be read.
    EXPECT_EQ(log.take(), "7 2 M CoachAudioSensor: new cycle teammate audio [5,0]\n" + c.log)
        << c.text;
  }
}

// Messages of the same GameTime are added to the held ones, and the first of a different time
// clears them. The opponent's line in between neither adds nor clears.
TEST(CoachAudioSensor, HoldsTheMessagesOfTheLatestTime) {
  Listener listener;
  vemo_test::DebugLogCapture log(Logger::SENSOR | Logger::WORLD);
  listener.sensor.parsePlayerMessage("(hear 5 (p \"TeamA\" 7) \"w\")", GameTime(5, 0));
  listener.sensor.parsePlayerMessage("(hear 5 (p \"TeamB\" 8) \"w\")", GameTime(5, 0));
  listener.sensor.parsePlayerMessage("(hear 5 (p \"TeamA\" 9) \"w\")", GameTime(5, 0));
  EXPECT_EQ(listener.messages(), "7:w 9:w");
  EXPECT_EQ(listener.sensor.teammateMessageTime(), GameTime(5, 0));

  // Another stopped count is another time.
  listener.sensor.parsePlayerMessage("(hear 5 (p \"TeamA\" 2) \"w\")", GameTime(5, 1));
  EXPECT_EQ(listener.messages(), "2:w");
  EXPECT_EQ(listener.sensor.teammateMessageTime(), GameTime(5, 1));
  // The memory starts afresh as well: the requests of players 7 and 9 are gone and only that of
  // player 2 is left.
  EXPECT_EQ(listener.memory->waitRequest().size(), 1u);

  const std::string lines = log.take();
  const std::regex new_cycle("CoachAudioSensor: new cycle teammate audio \\[5,([01])\\]");
  // Counts the matches in the log. Three own messages must give two new-cycle lines, one for [5,0]
  // and one for [5,1].
  EXPECT_EQ(std::distance(std::sregex_iterator(lines.begin(), lines.end(), new_cycle),
                          std::sregex_iterator()),
            2)
      << lines;
}

TEST(CoachAudioSensor, RegistersOneParserPerHeader) {
  Listener listener;
  // A second memory shows which of two parsers for "w" is in use, since each writes to its own.
  const auto other = std::make_shared<AudioMemory>();
  std::string report;
  {
    // The inner block ends the capture, so report is copied out before the capture is gone.
    vemo_test::CaptureStderr err;
    listener.sensor.addParser(std::make_shared<vemo::WaitRequestMessageParser>(other));
    listener.sensor.addParser(nullptr);
    listener.sensor.removeParser('#');
    report = err.str();
  }
  EXPECT_EQ(
      std::regex_replace(report, std::regex("coach_audio_sensor:[0-9]+"), "coach_audio_sensor:L"),
      "coach_audio_sensor:L  ***ERROR*** CoachAudioSensor::addParser() parser for [w] is "
      "already registered.\n"
      "coach_audio_sensor:L  ***ERROR*** CoachAudioSensor::addParser() NULL parser "
      "object.\n"
      " ***WARNING*** CoachAudioSensor::removeParser() header [#] is not registered.\n");

  // The first parser stays in use.
  listener.sensor.parsePlayerMessage("(hear 5 (p \"TeamA\" 7) \"w\")", GameTime(5, 0));
  EXPECT_EQ(listener.memory->waitRequest().size(), 1u);
  EXPECT_TRUE(other->waitRequest().empty());

  listener.sensor.removeParser('w');
  EXPECT_EQ(listener.sensor.parsers().count('w'), 0u);
  listener.sensor.parsePlayerMessage("(hear 6 (p \"TeamA\" 7) \"w\")", GameTime(6, 0));
  // The message of cycle 6 finds no parser for "w" any more, so the request's time stays at cycle
  // 5.
  EXPECT_EQ(listener.memory->waitRequestTime(), GameTime(5, 0));
}

// Trainer messages need neither a team name nor parsers; the text is stored as it is and not
// decoded.
TEST(CoachAudioSensor, StoresTrainerMessages) {
  struct Case {
    const char* msg;
    const char* text;
    const char* report;
  };
  // Only the last parenthesis of a bare text is taken off, so "go (left))" keeps its inner pair.
  // Unlike a player's message, a text without its closing quote is stored along with the report,
  // and the time is set.
  const Case cases[] = {
      {"(hear 30 coach \"go (left)\")", "go (left)", ""},
      {"(hear 30 coach go (left))", "go (left)", ""},
      {"(hear 30 coach \"go", "go",
       "[30, 0] ***ERROR*** CoachAudioSensor::parseTrainerMessage. Illegal quated message. "
       "[go]\n"},
  };
  for (const Case& c : cases) {
    CoachAudioSensor sensor;
    vemo_test::CaptureStderr err;
    sensor.parseTrainerMessage(c.msg, GameTime(30, 0));
    EXPECT_EQ(sensor.trainerMessage(), c.text) << c.msg;
    EXPECT_EQ(sensor.trainerMessageTime(), GameTime(30, 0)) << c.msg;
    EXPECT_EQ(err.str(), c.report) << c.msg;
  }

  CoachAudioSensor sensor;
  vemo_test::CaptureStderr err;
  sensor.parseTrainerMessage("(say 30 coach)", GameTime(30, 0));
  // A line of the wrong form stores nothing, so the time is still the (-1, 0) of a sensor that has
  // heard no trainer.
  EXPECT_EQ(sensor.trainerMessageTime(), GameTime(-1, 0));
  EXPECT_EQ(err.str(), "[30, 0] ***ERRORR*** failed to parse trainer message. [(say 30 coach)]\n");
}

}  // namespace
