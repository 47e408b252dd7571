/*
 * Tests how PlayerParam, a process-wide object, is filled from server messages and game log
 * records and turned back into text. i() is used for reading and instance() for changing it. Most
 * tests take the text form from before the change, replace the groups they expect to differ and
 * compare the whole string, so a parameter that moved by mistake is caught too. The version passed
 * to parse() goes with the message form: 13.0 with named groups, 7.0 with bare values in a fixed
 * order.
 */
#include "vemo/common/player_param.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/capture.h"
#include "tests/support/param_guard.h"
#include "vemo/rcg/types.h"
#include "vemo/rcg/util.h"

namespace {

using vemo::PlayerParam;

// Replaces the group "(name ...)" of a text form by "(name value)".
std::string withGroup(std::string text, const std::string& name, const std::string& value) {
  // The opening parenthesis and the trailing space make the match exact: dash_power_rate_delta_max
  // does not hit new_dash_power_rate_delta_max. The group has to exist, since replace() throws
  // std::out_of_range when begin is npos.
  const std::string::size_type begin = text.find("(" + name + " ");
  const std::string::size_type end = text.find(')', begin);
  return text.replace(begin, end - begin + 1, "(" + name + " " + value + ")");
}

class PlayerParamTest : public vemo_test::ParamTest {
 protected:
  // The parameters as the test found them.
  const std::string& saved() const { return M_saved; }

 private:
  // Initialised when the fixture is constructed, hence before the test body parses anything.
  const std::string M_saved = PlayerParam::i().toStr();
};

// The expected text also fixes the form: groups in name order, booleans as words, and whole
// numbers without a decimal point.
TEST_F(PlayerParamTest, StartsWithTheClassicDefaults) {
  EXPECT_EQ(PlayerParam::i().playerTypes(), 7);
  EXPECT_EQ(PlayerParam::i().ptMax(), 3);
  EXPECT_TRUE(PlayerParam::i().allowMultDefaultType());
  EXPECT_EQ(PlayerParam::i().toStr(),
            "(player_param (allow_mult_default_type true)(dash_power_rate_delta_max 0)"
            "(dash_power_rate_delta_min 0)(effort_max_delta_factor -0.002)"
            "(effort_min_delta_factor -0.002)(extra_stamina_delta_max 100)"
            "(extra_stamina_delta_min 0)(inertia_moment_delta_factor 25)"
            "(kick_rand_delta_factor 0.5)(kickable_margin_delta_max 0.2)"
            "(kickable_margin_delta_min 0)(new_dash_power_rate_delta_max 0.002)"
            "(new_dash_power_rate_delta_min 0)(new_stamina_inc_max_delta_factor -10000)"
            "(player_decay_delta_max 0.2)(player_decay_delta_min 0)"
            "(player_size_delta_factor -100)(player_speed_max_delta_max 0)"
            "(player_speed_max_delta_min 0)(player_types 7)(pt_max 3)(random_seed -1)"
            "(stamina_inc_max_delta_factor 0)(subs_max 3))");
}

// Three groups out of name order are enough for a valid message. A boolean arrives as 0 and is
// printed as false.
TEST_F(PlayerParamTest, NamedMessageChangesExactlyItsGroups) {
  vemo_test::CaptureStderr err;
  EXPECT_TRUE(PlayerParam::instance().parse(
      "(player_param (player_types 18)(pt_max 1)(allow_mult_default_type 0))", 13.0));
  EXPECT_EQ(err.str(), "");

  EXPECT_EQ(PlayerParam::i().playerTypes(), 18);
  EXPECT_EQ(PlayerParam::i().ptMax(), 1);
  EXPECT_FALSE(PlayerParam::i().allowMultDefaultType());
  std::string expected = withGroup(saved(), "player_types", "18");
  expected = withGroup(expected, "pt_max", "1");
  expected = withGroup(expected, "allow_mult_default_type", "false");
  EXPECT_EQ(PlayerParam::i().toStr(), expected);
}

TEST_F(PlayerParamTest, ReadsTheRealServerMessage) {
  const std::string msg = vemo_test::testDataLine("param/player_param.txt");
  ASSERT_FALSE(msg.empty());
  vemo_test::CaptureStderr err;
  EXPECT_TRUE(PlayerParam::instance().parse(msg.c_str(), 13.0));
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(PlayerParam::i().playerTypes(), 18);
  EXPECT_EQ(PlayerParam::i().ptMax(), 1);
  EXPECT_FALSE(PlayerParam::i().allowMultDefaultType());
  // The server sends its parameters in name order, as the text form does.
  std::string expected = msg;
  // The boolean is the one group rewritten here, because the text form spells it as a word. Every
  // other group has to come back character for character.
  expected = withGroup(expected, "allow_mult_default_type", "false");
  EXPECT_EQ(PlayerParam::i().toStr(), expected);
}

// Without names, a value's meaning depends on its position alone. The distinct numbers 1 to 16
// after the first three make most swaps visible.
TEST_F(PlayerParamTest, PositionalFormOfOldVersions) {
  EXPECT_TRUE(PlayerParam::instance().parse(
      "(player_param 5 4 2 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16)", 7.0));
  EXPECT_EQ(PlayerParam::i().playerTypes(), 5);
  EXPECT_EQ(PlayerParam::i().ptMax(), 2);

  std::string expected = saved();
  // Names in the order the values are delivered, which is not name order: the 4 in second place
  // goes to subs_max and the 2 in third place to pt_max.
  const char* names[] = {"player_types",
                         "subs_max",
                         "pt_max",
                         "player_speed_max_delta_min",
                         "player_speed_max_delta_max",
                         "stamina_inc_max_delta_factor",
                         "player_decay_delta_min",
                         "player_decay_delta_max",
                         "inertia_moment_delta_factor",
                         "dash_power_rate_delta_min",
                         "dash_power_rate_delta_max",
                         "player_size_delta_factor",
                         "kickable_margin_delta_min",
                         "kickable_margin_delta_max",
                         "kick_rand_delta_factor",
                         "extra_stamina_delta_min",
                         "extra_stamina_delta_max",
                         "effort_max_delta_factor",
                         "effort_min_delta_factor"};
  const char* values[] = {"5", "4", "2",  "1",  "2",  "3",  "4",  "5",  "6", "7",
                          "8", "9", "10", "11", "12", "13", "14", "15", "16"};
  // The loop is bounded by names alone, so values needs an entry for each name; both have 19.
  for (std::size_t n = 0; n < sizeof(names) / sizeof(names[0]); ++n) {
    expected = withGroup(expected, names[n], values[n]);
  }
  // allow_mult_default_type, random_seed and the new_ ranges stay.
  EXPECT_EQ(PlayerParam::i().toStr(), expected);

  // Cut short: what was read stays, the rest keeps its value.
  EXPECT_FALSE(PlayerParam::instance().parse("(player_param 9 1", 7.0));
  EXPECT_EQ(PlayerParam::i().playerTypes(), 9);
  // The short message ended after subs_max, so pt_max still holds the 2 from the previous parse.
  EXPECT_EQ(PlayerParam::i().ptMax(), 2);
}

// The record stores integers in network byte order and fractions as multiples of 1/65536. A
// fraction such as 0.5 returns exactly, while -0.002 is stored as -131 and returns as -0.0019989.
TEST_F(PlayerParamTest, GameLogRecordRoundTrip) {
  vemo::rcg::player_params_t rec;
  std::memset(&rec, 0, sizeof(rec));
  PlayerParam::i().convertTo(rec);

  EXPECT_EQ(vemo::rcg::nstohi(rec.player_types), 7);
  // Converted through unsigned for ntohl and back to signed, so that the seed -1 keeps its sign.
  EXPECT_EQ(static_cast<std::int32_t>(ntohl(static_cast<std::uint32_t>(rec.random_seed))), -1);
  EXPECT_EQ(
      static_cast<std::int32_t>(ntohl(static_cast<std::uint32_t>(rec.player_decay_delta_max))),
      13107);  // 0.2 x 65536 = 13107.2
  EXPECT_TRUE(vemo::rcg::nstohb(rec.allow_mult_default_type));

  const std::string msg = vemo_test::testDataLine("param/player_param.txt");
  // Loading the server's values first makes the restore visible: player_types has to go from 18
  // back to 7.
  ASSERT_TRUE(PlayerParam::instance().parse(msg.c_str(), 13.0));
  PlayerParam::instance().convertFrom(rec);

  EXPECT_EQ(PlayerParam::i().playerTypes(), 7);
  EXPECT_EQ(PlayerParam::i().ptMax(), 3);
  // Not restored from the record.
  EXPECT_FALSE(PlayerParam::i().allowMultDefaultType());
  const std::string text = PlayerParam::i().toStr();
  for (const char* group :
       {"(random_seed -1)", "(subs_max 3)", "(extra_stamina_delta_max 100)",
        "(kick_rand_delta_factor 0.5)", "(new_stamina_inc_max_delta_factor -10000)",
        "(effort_max_delta_factor -0.0019989)"}) {  // -131 / 65536
    EXPECT_NE(text.find(group), std::string::npos) << group << " in " << text;
  }
}

}  // namespace
