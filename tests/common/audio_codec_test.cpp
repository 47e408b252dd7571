/*
 * Checks the codec that packs numbers, positions, velocities and speeds into a few characters of a
 * heard message. Most forms use a 74-character alphabet as digits, so the tests begin with the
 * alphabet and plain integers and go on to the packed forms. Fixed strings pin the boundaries, and
 * round trips are compared within half a step of the coarser stored value. Failures are checked by
 * the returned value and by the text captured from stderr.
 */
#include "vemo/common/audio_codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <regex>
#include <string>

#include "tests/support/capture.h"
#include "vemo/common/server_param.h"

namespace {

using vemo::AudioCodec;
using vemo::Vector2D;

const AudioCodec& codec() { return AudioCodec::i(); }

// Reports carry the source line number; tests compare the rest.
std::string withoutLine(const std::string& text) {
  // The codec writes both "audio_codec: 12" and "audio_codec:12". The group keeps the blank if
  // there was one, so the expected texts still tell the two apart.
  return std::regex_replace(text, std::regex("audio_codec(: ?)[0-9]+"), "audio_codec$1L");
}

// The n-character form of value.
std::string intStr(std::int64_t value, int length) {
  std::string str;
  // The encoder appends, so the string has to start empty. EXPECT is used because ASSERT returns
  // without a value, which does not compile in a function that returns a string.
  EXPECT_TRUE(codec().encodeInt64ToStr(value, length, str)) << value;
  return str;
}

TEST(AudioCodec, AlphabetGivesEachCharacterItsPosition) {
  // The sizes are asserted before the loop indexes the digit map up to CHAR_SIZE. A repeated
  // character would leave the map keyed by character with fewer entries than the alphabet.
  ASSERT_EQ(AudioCodec::CHAR_SET.size(), static_cast<std::size_t>(AudioCodec::CHAR_SIZE));
  ASSERT_EQ(codec().intToCharMap().size(), static_cast<std::size_t>(AudioCodec::CHAR_SIZE));
  ASSERT_EQ(codec().charToIntMap().size(), static_cast<std::size_t>(AudioCodec::CHAR_SIZE));
  for (int digit = 0; digit < AudioCodec::CHAR_SIZE; ++digit) {
    const char ch = codec().intToCharMap()[digit];
    EXPECT_EQ(codec().charToIntMap().at(ch), digit) << ch;
  }
  // The loop above would pass for any order of the alphabet; these positions fix it. 'A' comes 26
  // places after 'a', the blank 26 after 'A', and '_' is the last digit, 73.
  EXPECT_EQ(codec().charToIntMap().at('a'), 10);
  EXPECT_EQ(codec().charToIntMap().at('A'), 36);
  EXPECT_EQ(codec().charToIntMap().at(' '), 62);
  EXPECT_EQ(codec().charToIntMap().at('_'), 73);
}

TEST(AudioCodec, DecodesIntegersMostSignificantFirst) {
  struct Case {
    const char* str;
    std::int64_t value;
  };
  // In base 74, "a0" is 10 * 74 = 740 and "__" is 73 * 74 + 73 = 5475. Leading zeros add nothing,
  // so "0a" is 10.
  const Case cases[] = {
      {"0", 0}, {"_", 73}, {"10", 74}, {"__", 5475}, {"000", 0}, {"0a", 10}, {"a0", 740},
  };
  for (const Case& c : cases) {
    std::int64_t value = -1;
    vemo_test::CaptureStderr err;
    EXPECT_TRUE(codec().decodeStrToInt64(c.str, &value)) << c.str;
    EXPECT_EQ(value, c.value) << c.str;
    // A null result pointer is allowed: the call then just tells whether the string can be
    // decoded.
    EXPECT_TRUE(codec().decodeStrToInt64(c.str, nullptr)) << c.str;
    EXPECT_EQ(err.str(), "") << c.str;
  }
}

TEST(AudioCodec, RejectsUndecodableIntegers) {
  std::int64_t value = 99;
  {
    // An empty string is refused without a report, while the bad character further down is
    // reported.
    vemo_test::CaptureStderr err;
    EXPECT_FALSE(codec().decodeStrToInt64("", &value));
    EXPECT_EQ(err.str(), "");
  }
  vemo_test::CaptureStderr err;
  EXPECT_FALSE(codec().decodeStrToInt64("1#2", &value));
  // 99 was set before the calls, so this shows that a failed decode leaves the caller's value
  // alone.
  EXPECT_EQ(value, 99);
  EXPECT_EQ(withoutLine(err.str()),
            "audio_codec: L ***ERROR*** AudioCodec::decodeStrToInt64. Unexpected communication "
            "message. [1#2]\n");
}

TEST(AudioCodec, EncodesIntegersWithExactlyTheGivenLength) {
  struct Case {
    std::int64_t value;
    int length;
    // Text already in the target: a success appends to it, and a failure leaves it as it was.
    const char* before;
    bool ok;
    const char* after;
    const char* report;  // without the source line
  };
  // Short values are padded with '0', so 5 in three characters is "005". The largest value of n
  // characters is 74^n - 1: 5475 still fits in two, while 74 does not fit in one. With length 0
  // even 3 is refused.
  const Case cases[] = {
      {74, 2, "", true, "10", ""},
      {5, 3, "", true, "005", ""},
      {5475, 2, "", true, "__", ""},
      {74, 2, "xy", true, "xy10", ""},
      {74 * 74 * 74 - 1, 3, "", true, "___", ""},
      {74, 1, "xy", false, "xy",
       "audio_codec:L ***ERROR*** AudioCodec::encodeInt64ToStr. Illegal value. \n"},
      {74 * 74 * 74, 3, "", false, "",
       "audio_codec:L ***ERROR*** AudioCodec::encodeInt64ToStr. Illegal value. \n"},
      {3, 0, "", false, "",
       "audio_codec:L ***ERROR*** AudioCodec::encodeInt64ToStr. Illegal value. \n"},
  };
  for (const Case& c : cases) {
    std::string to = c.before;
    vemo_test::CaptureStderr err;
    EXPECT_EQ(codec().encodeInt64ToStr(c.value, c.length, to), c.ok) << c.value;
    EXPECT_EQ(to, c.after) << c.value;
    EXPECT_EQ(withoutLine(err.str()), c.report) << c.value;
  }
}

TEST(AudioCodec, NegativeIntegersHaveNoDigits) {
  std::string to = "k";
  vemo_test::CaptureStderr err;
  EXPECT_FALSE(codec().encodeInt64ToStr(-5, 2, to));
  EXPECT_EQ(to, "k");
  // rfind with position 0 can match only at the start, which makes this a prefix test. The text
  // after the prefix, which tells of the exception, is left open.
  EXPECT_EQ(withoutLine(err.str()).rfind(
                "audio_codec:L ***ERROR*** AudioCodec::encodeInt64ToStr. Exception caught: ", 0),
            0u)
      << err.str();
}

TEST(AudioCodec, PackedPositionBoundaries) {
  std::string str;
  // The three characters hold an 18-bit number, nine bits for each coordinate. The lowest corner
  // has both indices 0, and the opposite one has both at 511, which gives 511 * 512 + 511 =
  // 262143.
  ASSERT_TRUE(codec().encodePosToStr3(Vector2D(-52.0, -34.0), str));
  EXPECT_EQ(str, "000");
  str.clear();
  ASSERT_TRUE(codec().encodePosToStr3(Vector2D(52.0, 34.0), str));
  EXPECT_EQ(str, intStr(262143, 3));
  // Beyond the field: clamped to the corners.
  str.clear();
  ASSERT_TRUE(codec().encodePosToStr3(Vector2D(80.0, 50.0), str));
  EXPECT_EQ(str, intStr(262143, 3));
  str.clear();
  ASSERT_TRUE(codec().encodePosToStr3(Vector2D(-80.0, -50.0), str));
  EXPECT_EQ(str, "000");

  Vector2D pos;
  ASSERT_TRUE(codec().decodeStr3ToPos("000", &pos));
  EXPECT_DOUBLE_EQ(pos.x, -52.0);
  EXPECT_DOUBLE_EQ(pos.y, -34.0);

  int unum = 0;
  // The value 1 sets the player number alone, since that lies in the lowest part; both position
  // indices are 0. In this form x starts at -52.5, not at -52 as in the three-character form.
  ASSERT_TRUE(codec().decodeStr4ToUnumPos(intStr(1, 4), &unum, &pos));
  EXPECT_EQ(unum, 1);
  EXPECT_DOUBLE_EQ(pos.x, -52.5);
  EXPECT_DOUBLE_EQ(pos.y, -34.0);

  // Position index 0, velocity indices 0 and 63.
  const double max_speed = vemo::ServerParam::i().ballSpeedMax();
  Vector2D vel;
  // 63 fills just the lowest six bits, which hold the y velocity. The x velocity index stays 0 and
  // gives the negative top speed. The upper end is computed from the index, hence the small
  // tolerance for y.
  ASSERT_TRUE(codec().decodeStr5ToPosVel(intStr(63, 5), &pos, &vel));
  EXPECT_DOUBLE_EQ(pos.x, -52.5);
  EXPECT_DOUBLE_EQ(pos.y, -34.0);
  EXPECT_DOUBLE_EQ(vel.x, -max_speed);
  EXPECT_NEAR(vel.y, max_speed, 1e-12);
}

TEST(AudioCodec, PackedFormsRoundTripWithinTheirStep) {
  const double max_speed = vemo::ServerParam::i().ballSpeedMax();
  struct Case {
    Vector2D pos;
    Vector2D vel;
    int unum;
  };
  const Case cases[] = {
      {Vector2D(0.0, 0.0), Vector2D(0.0, 0.0), 1},
      {Vector2D(-51.3, 33.9), Vector2D(max_speed, -max_speed), 11},
      {Vector2D(12.34, -7.89), Vector2D(1.1, -0.4), 7},
      {Vector2D(52.5, -34.0), Vector2D(-2.0, 2.0), 10},
  };
  // A range stored in n bits has 2^n - 1 steps: nine bits give 511, ten give 1023 and six give 63.
  // The steps are about 0.204 and 0.103 in x and 0.133 in y. Storing the nearest index keeps the
  // error within half a step, the bound used below; 1e-9 allows for floating-point error.
  const double x18_step = 104.0 / 511.0;
  const double x19_step = 105.0 / 1023.0;
  const double y_step = 68.0 / 511.0;
  const double vel_step = 2.0 * max_speed / 63.0;
  for (const Case& c : cases) {
    // The three-character form covers x from -52 to 52 only, so the row with 52.5 comes back as
    // 52. The wider forms reach 52.5 and are compared with the unclamped x; y stays within 34 in
    // all rows.
    const Vector2D clamped18(std::max(-52.0, std::min(52.0, c.pos.x)), c.pos.y);

    std::string str3;
    Vector2D pos3;
    ASSERT_TRUE(codec().encodePosToStr3(c.pos, str3));
    ASSERT_EQ(str3.size(), 3u);
    ASSERT_TRUE(codec().decodeStr3ToPos(str3, &pos3)) << c.pos;
    EXPECT_NEAR(pos3.x, clamped18.x, x18_step / 2 + 1e-9) << c.pos;
    EXPECT_NEAR(pos3.y, c.pos.y, y_step / 2 + 1e-9) << c.pos;

    std::string str4;
    int unum = 0;
    Vector2D pos4;
    ASSERT_TRUE(codec().encodeUnumPosToStr4(c.unum, c.pos, str4));
    ASSERT_EQ(str4.size(), 4u);
    ASSERT_TRUE(codec().decodeStr4ToUnumPos(str4, &unum, &pos4)) << c.pos;
    EXPECT_EQ(unum, c.unum);
    EXPECT_NEAR(pos4.x, c.pos.x, x19_step / 2 + 1e-9) << c.pos;
    EXPECT_NEAR(pos4.y, c.pos.y, y_step / 2 + 1e-9) << c.pos;

    std::string str5;
    Vector2D pos5, vel5;
    ASSERT_TRUE(codec().encodePosVelToStr5(c.pos, c.vel, str5));
    ASSERT_EQ(str5.size(), 5u);
    ASSERT_TRUE(codec().decodeStr5ToPosVel(str5, &pos5, &vel5)) << c.pos;
    EXPECT_NEAR(pos5.x, c.pos.x, x19_step / 2 + 1e-9) << c.pos;
    EXPECT_NEAR(pos5.y, c.pos.y, y_step / 2 + 1e-9) << c.pos;
    EXPECT_NEAR(vel5.x, c.vel.x, vel_step / 2 + 1e-9) << c.vel;
    EXPECT_NEAR(vel5.y, c.vel.y, vel_step / 2 + 1e-9) << c.vel;
  }
}

TEST(AudioCodec, FixedLengthFormsFailSilentlyOnWrongInput) {
  // One capture spans the calls up to its check, so none of them may write a report: a wrong
  // length or player number is told by the return value alone.
  vemo_test::CaptureStderr err;
  std::string to;
  Vector2D pos, vel;
  int unum = 0;
  // 0 and 12 are the nearest numbers outside the players' 1 to 11.
  EXPECT_FALSE(codec().encodeUnumPosToStr4(0, Vector2D(), to));
  EXPECT_FALSE(codec().encodeUnumPosToStr4(12, Vector2D(), to));
  EXPECT_EQ(to, "");
  EXPECT_FALSE(codec().decodeStr3ToPos("00", &pos));
  EXPECT_FALSE(codec().decodeStr3ToPos("0000", &pos));
  EXPECT_FALSE(codec().decodeStr4ToUnumPos("000", &unum, &pos));
  EXPECT_FALSE(codec().decodeStr5ToPosVel("000000", &pos, &vel));
  EXPECT_EQ(err.str(), "");
  // The largest five-character value still decodes into the 31-bit layout.
  EXPECT_TRUE(codec().decodeStr5ToPosVel("_____", &pos, &vel));
}

TEST(AudioCodec, TwoCharacterCoordinates) {
  EXPECT_DOUBLE_EQ(codec().decodeStr2ToCoord('0', '0', 57.5), -57.5);
  // A blank is digit 62, the low digit comes first.
  EXPECT_NEAR(codec().decodeStr2ToCoord(' ', '0', 57.5), 62 * 0.1 - 57.5, 1e-9);
  // The value is (low + 74 * high) tenths less the norm factor, so '0', '1' gives 7.4 - 57.5 =
  // -50.1. The order is the reverse of the integer form, where "01" would be 1.
  EXPECT_NEAR(codec().decodeStr2ToCoord('0', '1', 57.5), 74 * 0.1 - 57.5, 1e-9);
  {
    vemo_test::CaptureStderr err;
    EXPECT_EQ(codec().decodeStr2ToCoord('0', '#', 57.5), AudioCodec::ERROR_VALUE);
    EXPECT_EQ(withoutLine(err.str()),
              "audio_codec: L ***ERROR*** AudioCodec::decodeStr2ToCoord(). Unsupported character "
              "[#]\n");
  }

  // With a step of 0.1, -20.04 is stored as 375 tenths above -57.5 and comes back as -20.0. The
  // last value, 99, lies outside the range and is clamped to 57.5.
  const double values[] = {-57.5, -20.04, 0.0, 13.37, 57.5, 99.0};
  for (const double value : values) {
    const std::string str = codec().encodeCoordToStr2(value, AudioCodec::X_NORM_FACTOR);
    ASSERT_EQ(str.size(), 2u) << value;
    const double expected = std::max(-57.5, std::min(57.5, value));
    EXPECT_NEAR(codec().decodeStr2ToCoord(str[0], str[1], AudioCodec::X_NORM_FACTOR), expected,
                0.05 + 1e-9)
        << value;
  }

  vemo_test::CaptureStderr err;
  // The value is within its norm factor here, but it needs (1000 + 1000) / 0.1 = 20000, and two
  // characters end at 5475. The result is an empty string and a report.
  EXPECT_EQ(codec().encodeCoordToStr2(1000.0, 1000.0), "");
  EXPECT_EQ(withoutLine(err.str()),
            "audio_codec: L ***ERROR*** AudioCodec::encodeCoordToStr2. range over. value = 1000 "
            "norm_factor = 1000\n");
}

TEST(AudioCodec, FourCharacterPositions) {
  const Vector2D pos(-31.4, 22.2);
  const std::string str = codec().encodePosToStr4(pos);
  ASSERT_EQ(str.size(), 4u);
  // The two extra characters are ignored: this decoder needs at least four, while the fixed-length
  // ones above demand an exact length.
  const Vector2D back = codec().decodeStr4ToPos(str + "zz");
  EXPECT_NEAR(back.x, pos.x, 0.05 + 1e-9);
  EXPECT_NEAR(back.y, pos.y, 0.05 + 1e-9);

  struct Case {
    const char* str;
    const char* report;  // the last line of the report, without the source line
  };
  const Case cases[] = {
      {"abc", "AudioCodec::decodeStr4ToPos(). message length is too short abc\n"},
      {"a#bc", "AudioCodec::decodeStr4ToPos(). Unexpected x value a#bc\n"},
      {"ab#c", "AudioCodec::decodeStr4ToPos(). Unexpected y value ab#c\n"},
  };
  for (const Case& c : cases) {
    vemo_test::CaptureStderr err;
    // There is no success flag here; a failure shows as a position that is not valid. The first
    // two characters are x and the next two y, which decides the coordinate named in the report.
    EXPECT_FALSE(codec().decodeStr4ToPos(c.str).valid()) << c.str;
    const std::string report = err.str();
    EXPECT_EQ(report.substr(report.size() - std::string(c.report).size()), c.report) << c.str;
  }
}

TEST(AudioCodec, OneCharacterSpeedsAndPercentages) {
  EXPECT_DOUBLE_EQ(codec().decodeCharToSpeed('0'), -3.0);
  EXPECT_NEAR(codec().decodeCharToSpeed('_'), 4.3, 1e-9);
  // Encoding clamps to 3.0 either way: 'Y' is digit 60, and 60 * 0.1 - 3 = 3.0. Decoding goes
  // further, up to 4.3 for '_'.
  EXPECT_EQ(codec().encodeSpeedToChar(10.0), 'Y');
  EXPECT_EQ(codec().encodeSpeedToChar(-10.0), '0');
  EXPECT_NEAR(codec().decodeCharToSpeed(codec().encodeSpeedToChar(1.26)), 1.3, 1e-9);

  EXPECT_DOUBLE_EQ(codec().decodeCharToPercentage('_'), 1.0);
  EXPECT_DOUBLE_EQ(codec().decodeCharToPercentage('0'), 0.0);
  // An excess this small is taken as 1, while the 1.1 at the end of the test is refused with '\0'.
  EXPECT_EQ(codec().encodePercentageToChar(1.0000005), '_');
  EXPECT_EQ(codec().encodePercentageToChar(0.0), '0');
  EXPECT_NEAR(codec().decodeCharToPercentage(codec().encodePercentageToChar(0.5)), 0.5,
              0.5 / 73 + 1e-9);

  struct Case {
    char ch;
    double (AudioCodec::*decode)(char) const;
    const char* report;
  };
  const Case cases[] = {
      {'#', &AudioCodec::decodeCharToSpeed,
       "audio_codec: L ***ERROR*** AudioCodec::decodeSpeedL1. Unsupported character [#]\n"},
      {'"', &AudioCodec::decodeCharToPercentage,
       "audio_codec: L ***ERROR*** AudioCodec::decodeCharToPercentage. Unsupported character "
       "[\"]\n"},
  };
  for (const Case& c : cases) {
    vemo_test::CaptureStderr err;
    // The parentheses are needed because a call binds tighter than the .* operator. The error
    // value is returned as the constant itself, so an exact comparison of doubles holds.
    EXPECT_EQ((codec().*c.decode)(c.ch), AudioCodec::ERROR_VALUE) << c.ch;
    EXPECT_EQ(withoutLine(err.str()), c.report) << c.ch;
  }

  vemo_test::CaptureStderr err;
  EXPECT_EQ(codec().encodePercentageToChar(1.1), '\0');
  EXPECT_EQ(withoutLine(err.str()), "audio_codec:L ***ERROR*** illegal value range = 1.1\n");
}

TEST(AudioCodec, UniformNumberHex) {
  struct Case {
    int unum;
    char hex;
  };
  const Case cases[] = {{1, '1'}, {9, '9'}, {10, 'A'}, {11, 'B'}};
  for (const Case& c : cases) {
    EXPECT_EQ(AudioCodec::unum2hex(c.unum), c.hex) << c.unum;
    EXPECT_EQ(AudioCodec::hex2unum(c.hex), c.unum) << c.hex;
  }
  // '\0' and -1 mark failure on the two sides. 'C' would be 12, and 'a' is refused because only
  // capital letters are read.
  EXPECT_EQ(AudioCodec::unum2hex(0), '\0');
  EXPECT_EQ(AudioCodec::unum2hex(12), '\0');
  EXPECT_EQ(AudioCodec::hex2unum('C'), -1);
  EXPECT_EQ(AudioCodec::hex2unum('0'), -1);
  EXPECT_EQ(AudioCodec::hex2unum('a'), -1);
}

}  // namespace
