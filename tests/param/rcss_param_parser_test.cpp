/*
 * Checks how a parenthesised server parameter message becomes name and value pairs, and how those
 * pairs reach program variables. Constructing the parser does the tokenizing and writes any
 * complaint to stderr, so a test that checks this output starts its capture first. parse() then
 * hands the stored pairs to a ParamMap whose entries point at local variables. A broken message
 * leaves no pairs at all, while an unknown name or unfit value costs only its own pair.
 */
#include "vemo/param/rcss_param_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/capture.h"
#include "vemo/param/param_map.h"

namespace {

using vemo::ParamMap;
using vemo::RCSSParamParser;
using Pairs = std::vector<RCSSParamParser::StrPair>;

TEST(RCSSParamParser, TokenizesGroupsAndCleansValues) {
  const struct {
    const char* msg;
    Pairs pairs;
  } cases[] = {
      {"(server_param (goal_width 14.02)(half_time 300))",
       {{"goal_width", "14.02"}, {"half_time", "300"}}},
      {"(server_param)", {}},
      {"(server_param )", {}},
      // Blanks between groups and around the head are allowed.
      {"  ( player_param  (a 1)  (b -0) )", {{"a", "1"}, {"b", "-0"}}},
      // A double-quoted value may hold parentheses and blanks; the next group
      // is still found.
      {"(s (fmt \"%Y%m%d%H%M%S-\")(empty \"\")(text \"a (b) c\")(n 1e-05))",
       {{"fmt", "%Y%m%d%H%M%S-"}, {"empty", ""}, {"text", "a (b) c"}, {"n", "1e-05"}}},
      // Single quotes are removed and escaped apostrophes restored.
      {"(s (a 'it\\'s')(b '))", {{"a", "it's"}, {"b", ""}}},
      // Only the first blank separates: the second becomes part of the value.
      {"(s (a  1))", {{"a", " 1"}}},
      // Text before a double quote is dropped.
      {"(s (a xy\"q r\"))", {{"a", "q r"}}},
      // The head word runs up to the first blank, swallowing a group glued to it.
      {"(server_param(a 1) (b 2))", {{"b", "2"}}},
  };
  for (const auto& c : cases) {
    vemo_test::CaptureStderr err;
    RCSSParamParser parser(c.msg);
    EXPECT_EQ(parser.pairs(), c.pairs) << c.msg;
    EXPECT_EQ(err.str(), "") << c.msg;
  }
}

// The messages break at different depths: at the head, in a name, in a value and inside a
// double-quoted value. In the last three (a 1) is complete before the fault in b, yet it has to
// vanish too: a message is taken whole or not at all.
TEST(RCSSParamParser, BrokenMessageKeepsNoPair) {
  const struct {
    const char* msg;
    std::string report;
  } cases[] = {
      {"", "***ERROR*** RCSSParamParser. Failed to parse parameter type name. \n"},
      {"server_param (a 1)",
       "***ERROR*** RCSSParamParser. Failed to parse parameter type name. server_param (a 1)\n"},
      {"(s (a 1)(b)", "***ERROR*** RCSSParamParser. Failed to parse parameter name. (s (a 1)(b)\n"},
      {"(s (a 1)(b 2",
       "***ERROR*** RCSSParamParser. Failed to parse parameter value for [b] in (s (a 1)(b 2\n"},
      {"(s (a 1)(b \"x)",
       "***ERROR*** RCSSParamParser. Failed to parse string parameter value for [b] in "
       "(s (a 1)(b \"x)\n"},
  };
  for (const auto& c : cases) {
    vemo_test::CaptureStderr err;
    RCSSParamParser parser(c.msg);
    EXPECT_TRUE(parser.pairs().empty()) << c.msg;
    EXPECT_EQ(err.str(), c.report) << c.msg;

    // The map knows a, and the start value 7 differs from the 1 the messages give it. Had the pair
    // (a 1) survived the failure, parse() would turn value into 1.
    int value = 7;
    ParamMap map;
    map.add()("a", "", &value, "");
    EXPECT_FALSE(parser.parse(map)) << c.msg;
    EXPECT_EQ(value, 7) << c.msg;
  }
}

// A null pointer gives the same report as "" does: the failed head, with no message text after it.
TEST(RCSSParamParser, NullMessageIsAnEmptyText) {
  vemo_test::CaptureStderr err;
  RCSSParamParser parser(nullptr);
  EXPECT_TRUE(parser.pairs().empty());
  EXPECT_EQ(err.str(), "***ERROR*** RCSSParamParser. Failed to parse parameter type name. \n");
}

TEST(RCSSParamParser, ParseStoresKnownValuesAndReportsTheRest) {
  double real = 0.0;
  int integer = 5;
  bool flag = false;
  bool other = true;
  bool sw = false;
  std::string text = "x";
  ParamMap map("test");
  map.add()("real", "", &real, "")("integer", "", &integer, "")("flag", "", &flag, "")(
      "other", "", &other, "")("sw", "", vemo::BoolSwitch(&sw), "")("text", "", &text, "");

  RCSSParamParser parser(
      "(server_param (real 1.23e-05)(unknown 3)(integer 1.5)(flag 1)(other false)(sw 1)"
      "(text \"a b\"))");
  vemo_test::CaptureStderr err;
  // Two of the seven pairs fail here, unknown and integer, and the result is still true: unlike a
  // broken message, a rejected pair does not stop the ones after it.
  EXPECT_TRUE(parser.parse(map));

  EXPECT_DOUBLE_EQ(real, 1.23e-05);
  EXPECT_EQ(integer, 5);  // not an int: the previous value stays
  EXPECT_TRUE(flag);
  EXPECT_FALSE(other);
  EXPECT_TRUE(sw);
  EXPECT_EQ(text, "a b");
  const std::string report = err.str();
  EXPECT_NE(report.find("***ERROR*** RCSSParamParser. unknown parameter name or invalid value. "
                        "name=[unknown] value=[3]\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("***ERROR*** RCSSParamParser. unknown parameter name or invalid value. "
                        "name=[integer] value=[1.5]\n"),
            std::string::npos)
      << report;
}

TEST(RCSSParamParser, ReadsTheRealServerMessageWhole) {
  const std::string msg = vemo_test::testDataLine("param/server_param.txt");
  ASSERT_FALSE(msg.empty());

  vemo_test::CaptureStderr err;
  RCSSParamParser parser(msg.c_str());
  EXPECT_EQ(err.str(), "");
  // An ASSERT, because front() on an empty vector is undefined: the test must stop here if nothing
  // was parsed.
  ASSERT_EQ(parser.pairs().size(), 182u);
  EXPECT_EQ(parser.pairs().front(), RCSSParamParser::StrPair("audio_cut_dist", "50"));

  std::string date_format;
  // Starts as x so that the empty result below proves an empty value was stored, not that the
  // variable was left alone.
  std::string team_l_start = "x";
  double stamina_capacity = 0.0;
  ParamMap map;
  map.add()("log_date_format", "", &date_format, "")("team_l_start", "", &team_l_start, "")(
      "stamina_capacity", "", &stamina_capacity, "");
  parser.parse(map);
  EXPECT_EQ(date_format, "%Y%m%d%H%M%S-");
  EXPECT_EQ(team_l_start, "");
  EXPECT_DOUBLE_EQ(stamina_capacity, 130600.0);
}

}  // namespace
