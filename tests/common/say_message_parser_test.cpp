/*
 * Runs the say-message parsers on hand-built blocks and checks four results of a parse call: the
 * returned count, the calls made to the audio memory, the text on standard error and the debug
 * log. The first character of a block picks the parser from the map built by allParsers(), and
 * RecordingMemory turns the setter calls that follow into one string. Payloads that hold several
 * numbers are made by packed(), which encodes them with the real AudioCodec. parse() returns the
 * characters consumed on success, 0 for a header of another kind and -1 for a block that cannot be
 * read.
 */
#include "vemo/common/say_message_parser.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/capture.h"
#include "tests/support/debug_log.h"
#include "vemo/common/audio_codec.h"
#include "vemo/common/free_message_parser.h"
#include "vemo/common/logger.h"

namespace {

using vemo::AudioMemory;
using vemo::GameTime;
using vemo::Logger;
using vemo::SayMessageParser;
using vemo::Vector2D;

// The time handed to parse() throughout; add() checks that it reaches the memory unchanged.
const GameTime NOW(12, 0);

// The attribute has the compiler check the arguments against the format string: parameter 1 is the
// format and the variadic arguments start at 2. It sits on a declaration of its own because GCC
// does not accept it in this place on a definition.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
  // vsnprintf() keeps at most 255 characters plus the terminator, so a longer record would lose
  // its end instead of overrunning the buffer.
  char buf[256];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof(buf), fmt, args);
  va_end(args);
  return buf;
}

// An audio memory that writes down every call it receives.
class RecordingMemory : public AudioMemory {
 public:
  // The calls in the order they came, joined by a semicolon and a space. It stays empty until a
  // setter runs, which is how the failure tests check that nothing was stored.
  std::string calls;

  // Two decimals are kept, so small floating-point differences do not matter: a velocity of 2.614
  // is compared as 2.61.
  void setBall(int sender, const Vector2D& pos, const Vector2D& vel,
               const GameTime& current) override {
    add(current, format("ball %d (%.2f %.2f) (%.2f %.2f)", sender, pos.x, pos.y, vel.x, vel.y));
  }
  void setPass(int sender, int receiver, const Vector2D& pos, const GameTime& current) override {
    add(current, format("pass %d %d (%.2f %.2f)", sender, receiver, pos.x, pos.y));
  }
  void setIntercept(int sender, int unum, int cycle, const GameTime& current) override {
    add(current, format("intercept %d %d %d", sender, unum, cycle));
  }
  void setOpponentGoalie(int sender, const Vector2D& pos, const vemo::AngleDeg& body,
                         const GameTime& current) override {
    add(current, format("goalie %d (%.2f %.2f) %.1f", sender, pos.x, pos.y, body.degree()));
  }
  // Written with fewer fields than the overload below, so the recorded text also tells which of
  // the two a parser called.
  void setPlayer(int sender, int unum, const Vector2D& pos, const GameTime& current) override {
    add(current, format("player %d %d (%.2f %.2f)", sender, unum, pos.x, pos.y));
  }
  // The teammate, opponent and ball-with-player blocks have no stamina field in their payload and
  // hand over -1.0 for it.
  void setPlayer(int sender, int unum, const Vector2D& pos, const double& body,
                 const double& stamina, const GameTime& current) override {
    add(current,
        format("player %d %d (%.2f %.2f) %.1f %.1f", sender, unum, pos.x, pos.y, body, stamina));
  }
  void setOffsideLine(int sender, const double& x, const GameTime& current) override {
    add(current, format("offside %d %.2f", sender, x));
  }
  void setDefenseLine(int sender, const double& x, const GameTime& current) override {
    add(current, format("defense %d %.2f", sender, x));
  }
  void setWaitRequest(int sender, const GameTime& current) override {
    add(current, format("wait %d", sender));
  }
  void setPassRequest(int sender, const Vector2D& pos, const GameTime& current) override {
    add(current, format("passrequest %d (%.2f %.2f)", sender, pos.x, pos.y));
  }
  // No table entry expects this record, so a parser that called it would fail the comparison of
  // calls.
  void setRunRequest(int sender, int runner, const Vector2D& pos,
                     const GameTime& current) override {
    add(current, format("runrequest %d %d (%.2f %.2f)", sender, runner, pos.x, pos.y));
  }
  // Receives the coded rate and not an amount: the block s_ stores 1.000, while the parser's log
  // line also gives 4000.0.
  void setStamina(int sender, const double& rate, const GameTime& current) override {
    add(current, format("stamina %d %.3f", sender, rate));
  }
  // Receives the coded rate as well: r0 stores 0.000, while the log shows the recovery value
  // 0.500.
  void setRecovery(int sender, const double& rate, const GameTime& current) override {
    add(current, format("recovery %d %.3f", sender, rate));
  }
  // The count is one more than the coded field, so an all-zero payload means 1 and a field of 3
  // means 4.
  void setDribbleTarget(int sender, const Vector2D& target, int queue_count,
                        const GameTime& current) override {
    add(current, format("dribble %d (%.2f %.2f) %d", sender, target.x, target.y, queue_count));
  }
  void setFreeMessage(int sender, const std::string& message, const GameTime& current) override {
    add(current, format("free %d %s", sender, message.c_str()));
  }

 private:
  void add(const GameTime& current, const std::string& call) {
    // A wrong time is reported but does not stop the recording, so the comparison of calls still
    // runs on the full sequence.
    EXPECT_EQ(current, NOW) << call;
    // The separator goes in front of the second and later calls, so a single call is recorded
    // without one.
    calls += calls.empty() ? call : "; " + call;
  }
};

// Every parser of the family, by header, all writing one recording memory.
std::map<char, std::shared_ptr<SayMessageParser>> allParsers(
    const std::shared_ptr<AudioMemory>& memory) {
  // One parser for each of 19 fixed block kinds and nine FreeMessageParser instances for the
  // template arguments 1 to 9. They share the given memory, so a test reads one string whichever
  // parser ran.
  const std::vector<std::shared_ptr<SayMessageParser>> parsers = {
      std::make_shared<vemo::BallMessageParser>(memory),
      std::make_shared<vemo::PassMessageParser>(memory),
      std::make_shared<vemo::InterceptMessageParser>(memory),
      std::make_shared<vemo::GoalieMessageParser>(memory),
      std::make_shared<vemo::OffsideLineMessageParser>(memory),
      std::make_shared<vemo::DefenseLineMessageParser>(memory),
      std::make_shared<vemo::WaitRequestMessageParser>(memory),
      std::make_shared<vemo::PassRequestMessageParser>(memory),
      std::make_shared<vemo::StaminaMessageParser>(memory),
      std::make_shared<vemo::RecoveryMessageParser>(memory),
      std::make_shared<vemo::DribbleMessageParser>(memory),
      std::make_shared<vemo::BallGoalieMessageParser>(memory),
      std::make_shared<vemo::OnePlayerMessageParser>(memory),
      std::make_shared<vemo::TwoPlayerMessageParser>(memory),
      std::make_shared<vemo::ThreePlayerMessageParser>(memory),
      std::make_shared<vemo::SelfMessageParser>(memory),
      std::make_shared<vemo::TeammateMessageParser>(memory),
      std::make_shared<vemo::OpponentMessageParser>(memory),
      std::make_shared<vemo::BallPlayerMessageParser>(memory),
      std::make_shared<vemo::FreeMessageParser<1>>(memory),
      std::make_shared<vemo::FreeMessageParser<2>>(memory),
      std::make_shared<vemo::FreeMessageParser<3>>(memory),
      std::make_shared<vemo::FreeMessageParser<4>>(memory),
      std::make_shared<vemo::FreeMessageParser<5>>(memory),
      std::make_shared<vemo::FreeMessageParser<6>>(memory),
      std::make_shared<vemo::FreeMessageParser<7>>(memory),
      std::make_shared<vemo::FreeMessageParser<8>>(memory),
      std::make_shared<vemo::FreeMessageParser<9>>(memory),
  };
  std::map<char, std::shared_ptr<SayMessageParser>> by_header;
  for (const auto& parser : parsers) {
    // emplace() does not replace an existing entry. Two parsers with the same header therefore
    // fail here; without the check the later one would silently drop out of the tests.
    EXPECT_TRUE(by_header.emplace(parser->header(), parser).second) << parser->header();
  }
  return by_header;
}

// A value built from mixed-radix fields (value, radix), least significant
// first, written with length characters.
std::string packed(std::initializer_list<std::pair<std::int64_t, std::int64_t>> fields,
                   int length) {
  // Example: {50, 109}, {100, 168}, {12, 22} gives 50 + 100 * 109 + 12 * 109 * 168 = 230694, the
  // payload of a one-player block with y index 50, x index 100 and number index 12.
  std::int64_t value = 0;
  std::int64_t weight = 1;
  for (const auto& field : fields) {
    // A field value must be below its radix, or it would spill over into the next field.
    value += field.first * weight;
    // The weight of the next field is the product of the radices so far. The radix of the last
    // field has no effect on the value, so the 1 in the pass and dribble payloads does no harm.
    weight *= field.second;
  }
  std::string str;
  // The product of the radices has to fit both the 64-bit sum and the given number of characters.
  // The three-player payload is the largest here, with (109 * 168 * 22) cubed, or about 6.5e16,
  // combinations in nine characters.
  EXPECT_TRUE(vemo::AudioCodec::i().encodeInt64ToStr(value, length, str)) << value;
  return str;
}

// The 31-bit form with x index 1023, y index 511 and velocity indices 0, 63:
// position (52.5, 34), velocity (-2.7, 2.7) with the default ball_speed_max.
const std::string BALL = packed({{63, 64}, {0, 64}, {511, 512}, {1023, 1024}}, 5);

// Feeds one valid block to the parser of its header. Numeric fields are coded as an index times a
// step plus a lower bound, so expected values can be worked out by hand: the goalie payload with
// indices 200, 250 and 100 means body 200 - 180 = 20 degrees, y = 250 * 0.1 - 20 = 5 and x = 100 *
// 0.1 + 37 = 47.
TEST(SayMessageParser, DecodesEachKindOfBlock) {
  // Similar fields do not share one scale. The ball block reaches 2.7 with its top velocity index
  // 63, but the ball-and-goalie block has 63 levels and its top index 62 gives 62 * 5.4 / 63 - 2.7
  // = 2.61. Its goalie x starts at 36.5 and not at 37, so index 100 means 46.5 there.
  struct Case {
    std::string block;  // header, payload, maybe the next blocks
    // Counts header and payload but not what follows: the pass block gives 1 + 4 + 5 = 10 with a w
    // left over, and the wait block gives 1 although a whole ball block comes after it.
    int used;
    // Opponents are stored with 11 added to their number: the opponent block logs 11 but stores
    // 22. The self block carries no number, so the 4 stored for it is the sender's.
    const char* stored;
    // Empty for the wait block, which writes no debug line.
    const char* log;  // the parser's debug line, after "7 2 M "
  };
  // More steps, traced: one player, x = 100 * 0.63 - 52.5 = 10.5 and y = 50 * 0.63 - 34 = -2.5;
  // self, x = 131 * 0.4 - 52.5 = -0.1; teammate, y = 49 * 0.7 - 34 = 0.3 and body 45 * 2 - 180 =
  // -90. In the two-player and three-player payloads the player reported first sits in the most
  // significant fields, so packed() lists the players in reverse.
  const Case cases[] = {
      {"b" + BALL, 6, "ball 4 (52.50 34.00) (-2.70 2.70)",
       "BallMessageParser::parse() success! pos(52.5 34.0) vel(-2.7 2.7)"},
      {"p" + packed({{7, 16}, {0, 1}}, 4) + BALL + "w", 10,
       "pass 4 7 (-52.50 -34.00); ball 4 (52.50 34.00) (-2.70 2.70)",
       "PassMessageParser::parse() success! receiver 7 recv_pos(-52.5 -34.0) bpos(52.5 34.0) "
       "bvel(-2.7 2.7)"},
      {"i1a", 3, "intercept 4 1 10", "InterceptMessageParser: success! number=1 cycle=10"},
      {"im_", 3, "intercept 4 22 73", "InterceptMessageParser: success! number=22 cycle=73"},
      {"g0000", 5, "goalie 4 (37.00 -20.00) -180.0",
       "GoalieMessageParser: success! goalie pos = (37.00 -20.00) body = -180.0"},
      {"g" + packed({{200, 360}, {250, 400}, {100, 160}}, 4), 5, "goalie 4 (47.00 5.00) 20.0",
       "GoalieMessageParser: success! goalie pos = (47.00 5.00) body = 20.0"},
      {"o0", 2, "offside 4 10.00", "OffsideLineMessageParser: success! x=10.0 rate=0.000"},
      {"o_b", 2, "offside 4 52.00", "OffsideLineMessageParser: success! x=52.0 rate=1.000"},
      {"d0", 2, "defense 4 -52.00",
       "DefenseLineMessageParser::parse() success! x=-52.0 rate=0.000"},
      {"d_", 2, "defense 4 -10.00",
       "DefenseLineMessageParser::parse() success! x=-10.0 rate=1.000"},
      {"wb" + BALL, 1, "wait 4", ""},
      {"h000", 4, "passrequest 4 (-52.00 -34.00)",
       "PassRequestMessageParser: success! sender = 4  request pos = (-52.00 -34.00)"},
      {"s_", 2, "stamina 4 1.000",
       "StaminaMessageParser::parse() success! rate=1.000000 stamina=4000.0"},
      {"r0", 2, "recovery 4 0.000",
       "RecoverMessageParser::parse() success! rate=0.000000 recovery=0.500"},
      {"D000", 4, "dribble 4 (-52.50 -34.00) 1",
       "DribbleMessageParser: success! sender = 4  target_pos=(-52.50 -34.00) count=1"},
      {"D" + packed({{3, 10}, {68, 136}, {105, 1}}, 3), 4, "dribble 4 (0.00 0.00) 4",
       "DribbleMessageParser: success! sender = 4  target_pos=(0.00 0.00) count=4"},
      {"G" +
           packed({{180, 360}, {200, 400}, {100, 160}, {0, 63}, {62, 63}, {440, 680}, {725, 1050}},
                  9),
       10, "ball 4 (20.00 10.00) (2.61 -2.70); goalie 4 (46.50 0.00) 0.0",
       "BallGoalieMessageParser: success! sender = 4  bpos(20.0 10.0) bvel(2.6 -2.7) gpos(46.5 "
       "0.0) gbody 0.0"},
      {"P000", 4, "player 4 1 (-52.50 -34.00)",
       "OnePlayerMessageParser: success! unum = 1  pos(-52.5 -34.0)"},
      {"P" + packed({{50, 109}, {100, 168}, {12, 22}}, 3), 4, "player 4 13 (10.50 -2.50)",
       "OnePlayerMessageParser: success! unum = 13  pos(10.5 -2.5)"},
      {"Q" + packed({{0, 109}, {0, 168}, {21, 22}, {50, 109}, {100, 168}, {1, 22}}, 6), 7,
       "player 4 2 (10.50 -2.50); player 4 22 (-52.50 -34.00)",
       "TwoPlayerMessageParser: success! (unum=2 (10.50 -2.50)), (unum=22 (-52.50 -34.00)) "},
      {"R" + packed({{0, 109},
                     {0, 168},
                     {2, 22},
                     {0, 109},
                     {0, 168},
                     {1, 22},
                     {0, 109},
                     {0, 168},
                     {0, 22}},
                    9),
       10, "player 4 1 (-52.50 -34.00); player 4 2 (-52.50 -34.00); player 4 3 (-52.50 -34.00)",
       "ThreePlayerMessageParser: success! (unum=1 (-52.50 -34.00)), (unum=2 (-52.50 -34.00)), "
       "(unum=3 (-52.50 -34.00)) "},
      {"S" + packed({{10, 11}, {30, 60}, {85, 171}, {131, 264}}, 4), 5,
       "player 4 4 (-0.10 0.00) 0.0 4000.0",
       "SelfMessageParser: success! unum = 4  pos(-0.1 0.0) body=0.0 stamina=4000.000000"},
      {"T" + packed({{45, 180}, {49, 98}, {50, 151}, {4, 11}}, 4), 5,
       "player 4 5 (-17.50 0.30) -90.0 -1.0",
       "TeammateMessageParser: success! unum = 5  pos(-17.5 0.3) body -90.0"},
      {"O" + packed({{45, 180}, {49, 98}, {50, 151}, {10, 11}}, 4), 5,
       "player 4 22 (-17.50 0.30) -90.0 -1.0",
       "OpponentMessageParser: success! unum = 11  pos(-17.5 0.3) body -90.0"},
      {"B" + BALL + packed({{90, 180}, {34, 69}, {52, 106}, {12, 22}}, 4), 10,
       "ball 4 (52.50 34.00) (-2.70 2.70); player 4 13 (-0.50 0.00) 0.0 -1.0",
       "BallPlayerMessageParser: success!  bpos(52.5 34.0) bvel(-2.7 2.7) unum=13  pos(-0.5 0.0) "
       "body 0.0"},
  };
  // Opened once for the whole table. The loop calls take() in each pass, and the comparison leaves
  // no room for lines of an earlier case.
  vemo_test::DebugLogCapture log(Logger::SENSOR);
  for (const Case& c : cases) {
    // New memory and parsers for each case, so calls holds the work of one block.
    const auto memory = std::make_shared<RecordingMemory>();
    const auto parsers = allParsers(memory);
    // Starts after the parsers are built, so it covers the parse call. A block that decodes must
    // print nothing to standard error.
    vemo_test::CaptureStderr err;
    // at() throws for a header without a parser, so a mistyped table entry cannot pass unnoticed.
    // Blocks that follow the first one are still attached to the string.
    EXPECT_EQ(parsers.at(c.block[0])->parse(4, 0.0, c.block.c_str(), NOW), c.used) << c.block;
    EXPECT_EQ(memory->calls, c.stored) << c.block;
    EXPECT_EQ(err.str(), "") << c.block;
    // The table leaves out the common prefix and the newline. Both are added here, except for an
    // empty entry, where the log itself must be empty.
    EXPECT_EQ(log.take(), c.log[0] == '\0' ? "" : std::string("7 2 M ") + c.log + "\n") << c.block;
  }
}

// A foreign header gives 0 and not -1: nothing is wrong with the block, it just belongs to another
// parser.
TEST(SayMessageParser, LeavesBlocksOfOtherKindsAlone) {
  const auto memory = std::make_shared<RecordingMemory>();
  const auto parsers = allParsers(memory);
  // Ends the test if a parser is missing, since the loop would then check fewer of them and still
  // succeed.
  ASSERT_EQ(parsers.size(), 28u);
  for (const auto& entry : parsers) {
    // Nine zeros are as long as the longest fixed payload, so the refusal must come from the
    // header and not from the length. The ball block adds one that is valid for its own parser.
    for (const std::string& block : {std::string("x000000000"), "b" + BALL}) {
      // With these two blocks this skips the ball parser on the ball block, where 6 and not 0
      // would be right.
      if (block[0] == entry.first) {
        continue;
      }
      EXPECT_EQ(entry.second->parse(4, 0.0, block.c_str(), NOW), 0) << entry.first << " " << block;
    }
  }
  // One memory serves the whole loop, so this single check covers the parsers together.
  EXPECT_EQ(memory->calls, "");
}

// Reports carry the source line number of some units; tests compare the rest.
std::string withoutLine(const std::string& text) {
  // Turns "audio_codec: 57 ***ERROR***" into "audio_codec: L ***ERROR***". The two groups put back
  // the name and the colon with its optional space, so the rest of the report is still compared
  // exactly.
  return std::regex_replace(text, std::regex("(_codec)(: ?)[0-9]+"), "$1$2L");
}

// Covers blocks that are too short and blocks with a character the codec refuses, here #. The
// length is tested before decoding, so a short block brings no codec report. The intercept parser
// has range checks of its own instead.
TEST(SayMessageParser, ReportsBlocksThatCannotBeRead) {
  // Start of the codec's report, which comes before the parser's. The codec shows the characters
  // it was given, while the parser may show the whole rest of the message: for b00#00w they print
  // [00#00] and [00#00w].
  const std::string codec_report =
      "audio_codec: L ***ERROR*** AudioCodec::decodeStrToInt64. Unexpected communication "
      "message. ";
  struct Case {
    std::string block;
    std::string report;  // standard error, without source lines
    // Unlike in the first table, an entry carries its own newline. It is empty where the parser
    // reports on standard error alone, as for h00.
    std::string log;     // debug lines
  };
  // An intercept number must be 1 to 22: 0 is refused, and so is n, which follows the m that means
  // 22 in the first table. The number is examined before the cycle, so i1# shows just [#]. Short
  // blocks sit close to the limit: ball has 5 of 6 characters and pass 9 of 10.
  const Case cases[] = {
      {"b0000", "***ERROR*** BallMessageParser::parse() Illegal ball message [b0000]\n",
       "BallMessageParser: Illegal ball info [b0000]\n"},
      {"b00#00w",
       codec_report + "[00#00]\n***ERROR*** BallMessageParser::parse() Failed to decode ball " +
           "[00#00w]\n",
       "BallMessageParser: Failed to decode Ball Info [00#00w]\n"},
      {"p0007" + BALL.substr(1),
       "PassMessageParser::parse() Illegal pass pass message [p0007" + BALL.substr(1) +
           "] len = 9\n",
       "PassMessageParser Failed to decode Pass Info [p0007" + BALL.substr(1) + "]\n"},
      {"p00#7" + BALL,
       codec_report + "[00#7]\nPassMessageParser::parse() Failed to parse [00#7" + BALL + "]\n",
       "PassMessageParser: Failed to decode Pass Info [00#7" + BALL + "]\n"},
      // The receiver part decodes, the ball part does not: nothing is stored.
      {"p0007000#0",
       codec_report +
           "[000#0]\n***ERROR*** PassMessageParser::parse() Failed to decode ball [000#0]\n",
       "PassMessageParser: Failed to decode Ball Info [000#0]\n"},
      {"i1", "InterceptMessageParser::parse() Illegal message = [i1]\n",
       "AudioSensor: Failed to decode intercept info [i1]\n"},
      {"i01", "InterceptMessageParser::parse()  Illegal player number. message = [01]\n",
       "InterceptMessageParser: Failed to decode intercept info [01]\n"},
      {"in1", "InterceptMessageParser::parse()  Illegal player number. message = [n1]\n",
       "InterceptMessageParser: Failed to decode intercept info [n1]\n"},
      {"i#1", "InterceptMessageParser::parse()  Illegal player number. message = [#1]\n",
       "InterceptMessageParser: Failed to decode intercept info [#1]\n"},
      {"i1#", "InterceptMessageParser::parse()  Illegal cycle. message = [#]\n",
       "InterceptMessageParser: Failed to decode intercept info [#]\n"},
      {"g000", "GoalieMessageParser::parse(). Illegal message [g000] len = 4\n",
       "GoalieMessageParser: Failed to decode Goalie Info [g000]\n"},
      {"g0#00", codec_report + "[0#00]\nGoalieMessageParser::parse() Failed to parse [0#00]\n",
       "GoalieMessageParser: Failed to decode Goalie Info [0#00]\n"},
      {"o", "OffsideLineMessageParser::parse() Illegal message [o]\n",
       "OffsideLineMessageParser: Failed to decode Offside Line Info [o]\n"},
      {"o#",
       "audio_codec: L ***ERROR*** AudioCodec::decodeCharToPercentage. Unsupported character "
       "[#]\nOffsideLineMessageParser::parse() Failed to read offside line\n",
       "OffsideLineMessageParser: Failed to decode Offside Line Info [#]\n"},
      {"d", "DefenseLineMessageParser::parse() Illegal message [d]\n",
       "DefenseLineMessageParser: Failed to decode Defense Line Info [d]\n"},
      {"d#",
       "audio_codec: L ***ERROR*** AudioCodec::decodeCharToPercentage. Unsupported character "
       "[#]\nDefenseLineMessageParser::parser() Failed to read defense line [#]\n",
       "DefenseLineMessageParser: Failed to decode Defense Line Info [#]\n"},
      {"h00", "PassRequestMessageParser::parse() Illegal pass request message [h00] len = 3\n", ""},
      {"h0#0",
       codec_report +
           "[0#0]\nPassRequestMessage::parse() Failed to decode pass request potiiton. [0#0]\n",
       "AudioSensor: Failed to decode hey pass potiiton\n"},
      {"s", "StaminaMessageParser::parse() Illegal message [s]\n",
       "StaminaMessageParser: Failed to decode Stamina Rate [s]\n"},
      {"s#",
       "audio_codec: L ***ERROR*** AudioCodec::decodeCharToPercentage. Unsupported character "
       "[#]\nStaminaMessageParser::parser() Failed to read stamina rate [#]\n",
       "StaminaMessageParser: Failed to decode Stamina Rate [#]\n"},
      {"r", "RecoveryMessageParser::parse() Illegal message [r]\n",
       "RecoveryMessageParser: Failed to decode Recovery Rate [r]\n"},
      {"r#",
       "audio_codec: L ***ERROR*** AudioCodec::decodeCharToPercentage. Unsupported character "
       "[#]\nRecoveryMessageParser::parser() Failed to read recovery rate [#]\n",
       "RecoveryMessageParser: Failed to decode Recovery Rate [#]\n"},
      {"D00", "DribbleMessageParser::parse() Illegal message [D00] len = 3\n", ""},
      {"D#00", codec_report + "[#00]\nDribbleMessageParser::parse() Failed to parse [#00]\n",
       "DribbleMessageParser: Failed to decode Dribble Info [#00]\n"},
      {"G00000000", "BallGoalieMessageParser::parse() Illegal message [G00000000] len = 9\n", ""},
      {"G0000#0000",
       codec_report + "[0000#0000]\nBallGoalieMessageParser::parse() Failed to parse [0000#0000]\n",
       "BallGoalieMessageParser: Failed to decode Goalie Info [0000#0000]\n"},
      {"P0", "OnePlayerMessageParser::parse() Illegal message [P0] len = 2\n", ""},
      {"P0#0", codec_report + "[0#0]\nOnePlayerMessageParser::parse() Failed to parse [0#0]\n",
       "OnePlayerMessageParser: Failed to decode Player Info [0#0]\n"},
      {"Q00000", "TwoPlayerMessageParser::parse() Illegal message [Q00000] len = 6\n", ""},
      {"Q00000#",
       codec_report + "[00000#]\nTwoPlayerMessageParser::parse() Failed to parse [00000#]\n",
       "TwoPlayerMessageParser: Failed to decode Player Info [00000#]\n"},
      {"R00000000", "ThreePlayerMessageParser::parse() Illegal message [R00000000] len = 9\n", ""},
      {"R#00000000",
       codec_report +
           "[#00000000]\nThreePlayerMessageParser::parse() Failed to parse [#00000000]\n",
       "ThreePlayerMessageParser: Failed to decode Player Info [#00000000]\n"},
      {"S000", "SelfMessageParser::parse() Illegal message [S000] len = 4\n", ""},
      {"S000#", codec_report + "[000#]\nSelfMessageParser::parse() Failed to parse [000#]\n",
       "SelfMessageParser: Failed to decode Player Info [000#]\n"},
      {"T000", "TeammateMessageParser::parse() Illegal message [T000] len = 4\n", ""},
      {"T#000", codec_report + "[#000]\nTeammateMessageParser::parse() Failed to parse [#000]\n",
       "TeammateMessageParser: Failed to decode Player Info [#000]\n"},
      {"O000", "OpponentMessageParser::parse() Illegal message [O000] len = 4\n", ""},
      {"O#000", codec_report + "[#000]\nOpponentMessageParser::parse() Failed to parse [#000]\n",
       "OpponentMessageParser: Failed to decode Player Info [#000]\n"},
      // Header and 8 characters: one short of a whole block.
      {"B" + BALL + "000",
       "BallPlayerMessageParser::parse() Illegal message [B" + BALL + "000] len = 9\n", ""},
      {"B00#000000",
       codec_report + "[00#00]\n***ERROR*** BallPlayerMessageParser::parse() Failed to decode " +
           "ball [00#000000]\n",
       "BallPlayerMessageParser: Failed to decode Ball Info [00#000000]\n"},
      {"B" + BALL + "00#0",
       codec_report + "[00#0]\nBallPlayerMessageParser::parse() Failed to parse [00#0]\n",
       "BallPlayerMessageParser: Failed to decode Player Info [00#0]\n"},
  };
  vemo_test::DebugLogCapture log(Logger::SENSOR);
  for (const Case& c : cases) {
    const auto memory = std::make_shared<RecordingMemory>();
    const auto parsers = allParsers(memory);
    vemo_test::CaptureStderr err;
    // Short and undecodable blocks share the result -1; the reports tell them apart.
    EXPECT_EQ(parsers.at(c.block[0])->parse(4, 0.0, c.block.c_str(), NOW), -1) << c.block;
    // This matters most for blocks of two parts. In B with a good ball and then 00#0 the ball can
    // be read, yet it must not be stored, so storing has to wait until the last part has decoded.
    EXPECT_EQ(memory->calls, "") << c.block;
    EXPECT_EQ(withoutLine(err.str()), c.report) << c.block;
    std::string expected_log;
    // Without this condition an empty entry would expect a lone prefix instead of an empty log.
    if (!c.log.empty()) {
      expected_log = "7 2 M " + c.log;
    }
    EXPECT_EQ(log.take(), expected_log) << c.block;
  }
}

}  // namespace
