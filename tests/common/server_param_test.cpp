/*
 * Tests the server parameters held in one shared ServerParam object: the defaults, the ways in
 * (named message, positional message, game-log record) and the ways out (toStr() and convertTo()).
 * Changes go through instance() and reads through i(); both reach the same object, so a reference
 * taken early shows later changes. Values such as the kickable area are computed from the
 * parameters and have to be current after a load. The tests count on starting from the defaults
 * although others change the same object, so they belong under the ParamTest fixture.
 */
#include "vemo/common/server_param.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/capture.h"
#include "tests/support/param_guard.h"
#include "vemo/rcg/types.h"
#include "vemo/rcg/util.h"

namespace {

using vemo::ServerParam;

class ServerParamTest : public vemo_test::ParamTest {
 protected:
  // The version goes with the message format: the tests use 13.0 for named parameters and 7.0 for
  // bare values in a fixed order.
  static bool parse(const std::string& msg, double version = 13.0) {
    return ServerParam::instance().parse(msg.c_str(), version);
  }
};

TEST_F(ServerParamTest, StartsWithTheClassicDefaults) {
  const ServerParam& sp = ServerParam::i();
  EXPECT_DOUBLE_EQ(sp.goalWidth(), 14.02);
  EXPECT_DOUBLE_EQ(sp.defaultPlayerSpeedMax(), 1.2);
  EXPECT_DOUBLE_EQ(sp.staminaMax(), 4000.0);
  EXPECT_DOUBLE_EQ(sp.defaultDashPowerRate(), 0.006);
  EXPECT_EQ(sp.coachSayMsgSize(), 128);
  EXPECT_EQ(sp.halfTime(), 300);
  EXPECT_FALSE(sp.synchMode());
  EXPECT_DOUBLE_EQ(sp.sideDashRate(), 0.25);
  EXPECT_DOUBLE_EQ(sp.maxDashPower(), 100.0);

  // Computed values: the kickable area is 0.7 + 0.085 + 0.3 = 1.085 and the control radius width
  // 2.0 - 0.3 = 1.7. The thresholds 1200 and 2400 are 0.3 and 0.6 of the stamina maximum 4000.
  EXPECT_DOUBLE_EQ(sp.defaultKickableArea(), 1.085);
  EXPECT_DOUBLE_EQ(sp.controlRadiusWidth(), 1.7);
  EXPECT_DOUBLE_EQ(sp.recoverDecThrValue(), 1200.0);
  EXPECT_DOUBLE_EQ(sp.effortIncThrValue(), 2400.0);
  EXPECT_DOUBLE_EQ(sp.goalHalfWidth(), 7.01);
  EXPECT_DOUBLE_EQ(sp.pitchHalfLength(), 52.5);
  EXPECT_DOUBLE_EQ(sp.pitchHalfWidth(), 34.0);

  // With the defaults, direction makes no difference to these dashes, although sideDashRate() is
  // already 0.25.
  for (const double dir : {-180.0, -90.0, 0.0, 45.0, 135.0, 180.0}) {
    EXPECT_DOUBLE_EQ(sp.dashDirRate(dir), 1.0) << dir;
  }
}

TEST_F(ServerParamTest, ReadsTheRealServerMessageAndReportsUnknownNames) {
  std::string msg = vemo_test::testDataLine("param/server_param.txt");
  // The insertion below also needs goal_width in the text: find() would otherwise return npos and
  // insert() would throw.
  ASSERT_FALSE(msg.empty());
  // A parameter from a newer server, in the middle of the message.
  msg.insert(msg.find("(goal_width"), "(future_param 3)");

  vemo_test::CaptureStderr err;
  // An unknown name is reported and skipped; it does not make the parse fail.
  EXPECT_TRUE(parse(msg));
  EXPECT_EQ(err.str(),
            "***ERROR*** RCSSParamParser. unknown parameter name or invalid value. "
            "name=[future_param] value=[3]\n");

  const ServerParam& sp = ServerParam::i();
  EXPECT_DOUBLE_EQ(sp.backDashRate(), 0.7);
  EXPECT_DOUBLE_EQ(sp.sideDashRate(), 0.4);
  EXPECT_DOUBLE_EQ(sp.dashAngleStep(), 1.0);
  EXPECT_DOUBLE_EQ(sp.maxDashAngle(), 180.0);
  EXPECT_DOUBLE_EQ(sp.minDashAngle(), -180.0);
  EXPECT_DOUBLE_EQ(sp.staminaMax(), 8000.0);
  EXPECT_DOUBLE_EQ(sp.defaultPlayerSpeedMax(), 1.05);
  EXPECT_DOUBLE_EQ(sp.ballSpeedMax(), 3.0);
  EXPECT_DOUBLE_EQ(sp.catchAreaLength(), 1.2);
  EXPECT_DOUBLE_EQ(sp.defaultExtraStamina(), 50.0);
  EXPECT_DOUBLE_EQ(sp.goalWidth(), 14.02);  // after the unknown name
  EXPECT_TRUE(sp.synchMode());
  EXPECT_EQ(sp.halfTime(), 30);

  const std::string text = sp.toStr();
  // Flags have two spellings, true or false for auto_mode but on or off for wind_none. Strings are
  // quoted even when empty.
  for (const char* group :
       {"(log_date_format \"%Y%m%d%H%M%S-\")", "(team_l_start \"\")", "(stamina_capacity 130600)",
        "(min_dash_power 0)", "(auto_mode true)", "(wind_none off)", "(replay \"\")"}) {
    EXPECT_NE(text.find(group), std::string::npos) << group;
  }
}

TEST_F(ServerParamTest, NamedMessageUpdatesDerivedValues) {
  EXPECT_TRUE(parse("(server_param (kickable_margin 0.8)(control_radius 2.5))"));
  // 0.8 + 0.085 + 0.3 = 1.185, and 2.5 - 0.3 = 2.2 below: a parse also brings in the parameters
  // that the message left alone.
  EXPECT_DOUBLE_EQ(ServerParam::i().defaultKickableArea(), 1.185);
  EXPECT_DOUBLE_EQ(ServerParam::i().controlRadiusWidth(), 2.2);
  // The field size is not a parameter.
  EXPECT_DOUBLE_EQ(ServerParam::i().pitchHalfLength(), 52.5);
}

TEST_F(ServerParamTest, TruncatedNamedMessageStoresNothing) {
  vemo_test::CaptureStderr err;
  EXPECT_FALSE(parse("(server_param (kickable_margin 0.8)(half_time 10"));
  // kickable_margin was complete before the cut, yet it keeps its default: a named message that
  // fails to parse changes nothing. The positional form behaves differently, as a later test
  // shows.
  EXPECT_DOUBLE_EQ(ServerParam::i().defaultKickableMargin(), 0.7);
  EXPECT_EQ(ServerParam::i().halfTime(), 300);
  EXPECT_NE(err.str().find("Failed to parse parameter value for [half_time]"), std::string::npos);
}

TEST_F(ServerParamTest, DashDirRateFollowsTheDirectionRules) {
  ASSERT_TRUE(
      parse("(server_param (max_dash_angle 180)(min_dash_angle -180)(dash_angle_step 45)"
            "(side_dash_rate 0.4)(back_dash_rate 0.6))"));
  // The rate runs linearly from 1 in front to the side rate at 90 degrees and on to the back rate
  // at 180. So 45 gives 1 - 0.6 * 0.5 = 0.7 and 135 gives 0.4 + 0.2 * 0.5 = 0.5. For 100 the angle
  // is first rounded: 100 / 45 = 2.2 becomes 2 steps, or 90 degrees.
  const struct {
    double dir;
    double discretized;
    double rate;
  } cases[] = {
      {0.0, 0.0, 1.0},       {90.0, 90.0, 0.4},   {-90.0, -90.0, 0.4},
      {180.0, 180.0, 0.6},   {100.0, 90.0, 0.4},  {135.0, 135.0, 0.5},
      {-135.0, -135.0, 0.5}, {45.0, 45.0, 0.7},   {22.5, 0.0, 1.0},  // halves round to even
      {67.5, 90.0, 0.4},     {250.0, 180.0, 0.6},                    // clamped to the limit first
  };
  const ServerParam& sp = ServerParam::i();
  for (const auto& c : cases) {
    // Clamping comes before rounding. 250 is not wrapped round the circle but cut to 180.
    EXPECT_DOUBLE_EQ(sp.discretizeDashAngle(sp.normalizeDashAngle(c.dir)), c.discretized) << c.dir;
    EXPECT_NEAR(sp.dashDirRate(c.dir), c.rate, 1e-12) << c.dir;
  }

  // Limits narrower than the circle clamp, and a zero step leaves the angle.
  ASSERT_TRUE(parse("(server_param (max_dash_angle 90)(min_dash_angle -45)(dash_angle_step 0))"));
  EXPECT_DOUBLE_EQ(sp.normalizeDashAngle(170.0), 90.0);
  EXPECT_DOUBLE_EQ(sp.normalizeDashAngle(-170.0), -45.0);
  EXPECT_DOUBLE_EQ(sp.discretizeDashAngle(33.3), 33.3);
  // side_dash_rate is still 0.4 from the first message, since a parse changes just what it names.
  // -170 is clamped to -45, half way to the side, which gives 0.7.
  EXPECT_NEAR(sp.dashDirRate(-170.0), 0.4 + 0.6 * 0.5, 1e-12);

  // Rates outside the range are clamped.
  ASSERT_TRUE(parse("(server_param (side_dash_rate -1)(back_dash_rate 3)(max_dash_angle 180))"));
  // The side rate of -1 is raised to 0.00001 and, below, the back rate of 3 is cut to 1.
  EXPECT_DOUBLE_EQ(sp.dashDirRate(90.0), 0.00001);
  EXPECT_DOUBLE_EQ(sp.dashDirRate(180.0), 1.0);
}

// The 103 fields of the positional form, numbered 1..103 so that each field
// is recognisable; bool fields get 0 or 1.
std::string positionalMessage(std::size_t count) {
  std::ostringstream os;
  os << "(server_param";
  for (std::size_t n = 1; n <= count; ++n) {
    os << ' ';
    // Flags take the parity of their position: coach is field 95 and gets 1, coach_w_referee is
    // field 96 and gets 0. The other fields carry the position itself.
    switch (n) {
      case 22:   // team_actuator_noise
      case 59:   // wind_none
      case 60:   // wind_random
      case 82:   // use_offside
      case 83:   // forbid_kick_off_offside
      case 95:   // coach
      case 96:   // coach_w_referee
      case 97:   // old_coach_hear
      case 101:  // fullstate_l
      case 102:  // fullstate_r
        os << (n % 2);
        break;
      default:
        os << n;
    }
  }
  os << ')';
  return os.str();
}

TEST_F(ServerParamTest, ReadsThePositionalFormOfOldVersions) {
  EXPECT_TRUE(parse(positionalMessage(103), 7.0));

  const ServerParam& sp = ServerParam::i();
  // The expected number is the position of the field, so a swapped or skipped field would show up
  // as the number of a neighbour.
  EXPECT_DOUBLE_EQ(sp.goalWidth(), 1.0);
  EXPECT_DOUBLE_EQ(sp.defaultInertiaMoment(), 2.0);
  EXPECT_DOUBLE_EQ(sp.defaultPlayerSize(), 3.0);
  EXPECT_DOUBLE_EQ(sp.staminaMax(), 9.0);
  EXPECT_DOUBLE_EQ(sp.ballSize(), 27.0);
  EXPECT_DOUBLE_EQ(sp.defaultKickableMargin(), 35.0);
  EXPECT_DOUBLE_EQ(sp.maxMoment(), 40.0);
  EXPECT_DOUBLE_EQ(sp.catchAreaLength(), 53.0);
  EXPECT_EQ(sp.coachSayCountMax(), 61);
  EXPECT_EQ(sp.halfTime(), 70);
  EXPECT_EQ(sp.slowDownFactor(), 81);
  // The derived values come from the members, not from the message.
  EXPECT_DOUBLE_EQ(sp.defaultKickableArea(), 35.0 + 27.0 + 3.0);
  EXPECT_DOUBLE_EQ(sp.controlRadiusWidth(), 36.0 - 3.0);

  const std::string text = sp.toStr();
  for (const char* group : {"(drop_ball_time 103)", "(fullstate_l true)", "(fullstate_r false)",
                            "(send_vi_step 98)", "(coach on)", "(coach_w_referee off)",
                            "(quantize_step_l 87)", "(team_actuator_noise false)"}) {
    EXPECT_NE(text.find(group), std::string::npos) << group;
  }

  // Fields that only this form carries travel on into the game-log record.
  vemo::rcg::server_params_t rec;
  sp.convertTo(rec);
  // Record fields are in network byte order. lcm_step is a 16-bit integer, while the quantize
  // steps are 32-bit fixed-point numbers with 65536 to the unit.
  EXPECT_EQ(vemo::rcg::nstohi(rec.lcm_step), 75);
  EXPECT_DOUBLE_EQ(vemo::rcg::nltohd(rec.dir_quantize_step), 88.0);
  EXPECT_DOUBLE_EQ(vemo::rcg::nltohd(rec.dir_quantize_step_r), 94.0);
}

TEST_F(ServerParamTest, HalfCyclesCountTheServersCycles) {
  // The named form gives half_time in seconds and the server's own cycle
  // length, also when the server is slowed down.
  const struct {
    // half_time * 1000 / simulator_step, cut to a whole number: 300 * 1000 / 50 = 6000, and 1 *
    // 1000 / 300 gives 3. A step of 0 yields 0 cycles instead of a division by zero.
    const char* msg;
    int half_cycles;
  } named[] = {
      {"(server_param (half_time 300))", 3000},  // the defaults
      {"(server_param (half_time 30))", 300},
      {"(server_param (half_time 300)(simulator_step 50))", 6000},
      {"(server_param (half_time 300)(simulator_step 100)(slow_down_factor 2))", 3000},
      {"(server_param (half_time 1)(simulator_step 300))", 3},  // 3.33 cycles
      {"(server_param (half_time 300)(simulator_step 0))", 0},
  };
  for (const auto& c : named) {
    // Scoped to one pass: a message that names half_time alone is measured against the default
    // step of 100 ms, not against one from the case before.
    vemo_test::ParamGuard guard;
    ASSERT_TRUE(parse(c.msg)) << c.msg;
    EXPECT_EQ(ServerParam::i().halfCycles(), c.half_cycles) << c.msg;
  }

  // The real server's message: halves of 30 seconds of 100 ms.
  ASSERT_TRUE(parse(vemo_test::testDataLine("param/server_param.txt")));
  EXPECT_EQ(ServerParam::i().halfCycles(), 300);

  // The positional form of old versions gives the half in cycles.
  EXPECT_TRUE(parse(positionalMessage(103), 7.0));
  // 70 is the half_time field taken as it stands, with no use of the cycle length.
  EXPECT_EQ(ServerParam::i().halfCycles(), 70);

  // The game-log record gives seconds and the slowed-down cycle length.
  vemo::rcg::server_params_t rec;
  ASSERT_TRUE(parse("(server_param (half_time 300)(simulator_step 100)(slow_down_factor 1))"));
  // Fills the whole record first, so convertFrom() finds a value in the fields that are not set by
  // hand.
  ServerParam::i().convertTo(rec);
  // 200 ms at a slow-down factor of 2 means a server cycle of 200 / 2 = 100 ms, so 300 seconds are
  // 3000 cycles again. Without the division the result would be 1500.
  rec.simulator_step = static_cast<std::int16_t>(htons(200));
  rec.slow_down_factor = static_cast<std::int16_t>(htons(2));
  ServerParam::instance().convertFrom(rec);
  EXPECT_EQ(ServerParam::i().halfCycles(), 3000);
}

TEST_F(ServerParamTest, PositionalFormCutShortKeepsWhatWasRead) {
  // Cut after player_size.
  EXPECT_FALSE(parse("(server_param 20 6 0.5", 7.0));
  const ServerParam& sp = ServerParam::i();
  EXPECT_DOUBLE_EQ(sp.goalWidth(), 20.0);
  EXPECT_DOUBLE_EQ(sp.defaultPlayerSize(), 0.5);
  EXPECT_DOUBLE_EQ(sp.defaultPlayerDecay(), 0.4);
  // The parse returned false, but the computed values still follow the new player size: 0.7 +
  // 0.085 + 0.5 = 1.285.
  EXPECT_DOUBLE_EQ(sp.defaultKickableArea(), 0.7 + 0.085 + 0.5);

  // A field that does not convert keeps its value, and so do all after it.
  EXPECT_FALSE(parse("(server_param 21 7 0.6 oops 0.2", 7.0));
  EXPECT_DOUBLE_EQ(sp.goalWidth(), 21.0);
  EXPECT_DOUBLE_EQ(sp.defaultPlayerDecay(), 0.4);
  // The 0.2 behind the bad field could be converted, but reading ends at the first failure,
  // because a later value could no longer be matched to its position.
  EXPECT_DOUBLE_EQ(sp.playerRand(), 0.05);
}

TEST_F(ServerParamTest, ToStrListsEveryParameterByName) {
  const std::string text = ServerParam::i().toStr();
  // rfind() with position 0 can match at the very start alone, so this is a prefix test.
  EXPECT_EQ(text.rfind("(server_param (audio_cut_dist 50)(auto_mode false)(back_dash_rate 0.5)", 0),
            0u)
      << text;
  EXPECT_EQ(text.substr(text.size() - 18), "(wind_random off))");

  std::vector<std::string> names;
  // Starts at 1 to step over the outer parenthesis, then jumps from each group's closing
  // parenthesis to the next opening one. A name is the text up to the first space:
  // "(audio_cut_dist 50)" gives audio_cut_dist.
  for (std::string::size_type pos = text.find('(', 1); pos != std::string::npos;
       pos = text.find('(', text.find(')', pos))) {
    names.push_back(text.substr(pos + 1, text.find(' ', pos) - pos - 1));
  }
  EXPECT_EQ(names.size(), 188u);
  // The order is by plain character comparison. A new parameter has to be put in its place in
  // toStr(), and the count above changes with it.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));

  // The text form reads back without a complaint.
  vemo_test::CaptureStderr err;
  EXPECT_TRUE(parse(text));
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(ServerParam::i().toStr(), text);
}

TEST_F(ServerParamTest, GameLogRecordRoundTrip) {
  vemo::rcg::server_params_t rec;
  std::memset(&rec, 0, sizeof(rec));  // padding too, for the byte comparison below
  ServerParam::i().convertTo(rec);

  // Spot checks of the stored form: F32, I16 and B16 in network order.
  EXPECT_EQ(static_cast<std::int32_t>(ntohl(static_cast<std::uint32_t>(rec.goal_width))),
            918815);  // 14.02 x 65536 = 918814.72
  // 0.006 * 65536 = 393.216 is stored as 393, and -100 * 65536 = -6553600 below. ntohl() and
  // ntohs() work on unsigned values, so the outer casts bring the sign back.
  EXPECT_EQ(static_cast<std::int32_t>(ntohl(static_cast<std::uint32_t>(rec.dash_power_rate))), 393);
  EXPECT_EQ(static_cast<std::int32_t>(ntohl(static_cast<std::uint32_t>(rec.minpower))), -6553600);
  EXPECT_EQ(static_cast<std::int16_t>(ntohs(static_cast<std::uint16_t>(rec.half_time))), 300);
  EXPECT_EQ(static_cast<std::int16_t>(ntohs(static_cast<std::uint16_t>(rec.use_offside))), 1);
  EXPECT_EQ(static_cast<std::int16_t>(ntohs(static_cast<std::uint16_t>(rec.synch_mode))), 0);

  // Moves the values away from those in the record; otherwise the checks after convertFrom() would
  // pass even if it did nothing.
  ASSERT_TRUE(
      parse("(server_param (goal_width 20)(kickable_margin 0.9)(half_time 10)(use_offside 0)"
            "(synch_mode 1)(tackle_width 3)(point_to_duration 7))"));
  ServerParam::instance().convertFrom(rec);

  const ServerParam& sp = ServerParam::i();
  EXPECT_NEAR(sp.goalWidth(), 14.02, 1.0 / 65536);
  // The rounding in the record is not undone: the rate comes back as 393 / 65536, slightly below
  // 0.006.
  EXPECT_DOUBLE_EQ(sp.defaultDashPowerRate(), 393.0 / 65536);
  EXPECT_NEAR(sp.defaultKickableMargin(), 0.7, 1.0 / 65536);
  // The area adds up three parameters that were each rounded in the record, hence three times the
  // tolerance.
  EXPECT_NEAR(sp.defaultKickableArea(), 1.085, 3.0 / 65536);
  EXPECT_EQ(sp.halfTime(), 300);
  EXPECT_FALSE(sp.synchMode());
  const std::string text = sp.toStr();
  for (const char* group : {"(use_offside true)", "(tackle_width 1)", "(point_to_duration 20)"}) {
    EXPECT_NE(text.find(group), std::string::npos) << group;
  }

  // Writing again gives the same record.
  vemo::rcg::server_params_t again;
  // Cleared like the first record, because memcmp() also compares the padding bytes, which
  // convertTo() need not write.
  std::memset(&again, 0, sizeof(again));
  sp.convertTo(again);
  // A value that has been through the record once is an exact multiple of 1/65536, so a second
  // conversion loses nothing more.
  EXPECT_EQ(std::memcmp(&rec, &again, sizeof(rec)), 0);
}

}  // namespace
