/*
 * Tests PlayerType, the figures of one kind of player, and PlayerTypeSet, the process-wide
 * collection of them. A type is built from server parameters, explicit figures, a text message or
 * a game log record, and then derives its kickable area, top speed and dash distance table from
 * those figures. The prediction tests work through dash, kick and stamina arithmetic by hand. The
 * set test is one long sequence in which each step relies on the types inserted before it. Server
 * parameters are parsed before the types that should use them are built.
 */
#include "vemo/common/player_type.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/capture.h"
#include "tests/support/param_guard.h"
#include "vemo/common/player_param.h"
#include "vemo/common/server_param.h"
#include "vemo/geom/angle_deg.h"
#include "vemo/geom/vector_2d.h"
#include "vemo/rcg/types.h"
#include "vemo/rcg/util.h"

namespace {

using vemo::PlayerParam;
using vemo::PlayerType;
using vemo::PlayerTypeSet;
using vemo::ServerParam;

// A file that cannot be opened gives an empty vector, so callers assert the number of lines before
// using them.
std::vector<std::string> readLines(const std::string& name) {
  std::ifstream in(vemo_test::testDataPath(name));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A type with the default figures except speed max, decay and dash power rate.
PlayerType makeType(int id, double speed_max, double decay, double dash_power_rate) {
  // The fixed arguments are, in order, stamina gain 45, inertia moment 5, player size 0.3,
  // kickable margin 0.7, kick rand 0, extra stamina 0, and effort from 1.0 down to 0.6.
  return PlayerType(ServerParam::i(), id, speed_max, 45.0, decay, 5.0, dash_power_rate, 0.3, 0.7,
                    0.0, 0.0, 1.0, 0.6);
}

using PlayerTypeTest = vemo_test::ParamTest;

TEST_F(PlayerTypeTest, DefaultTypeDerivesItsFigures) {
  const ServerParam& sp = ServerParam::i();
  const PlayerType type(sp);

  EXPECT_EQ(type.id(), 0);
  // Player size 0.3 plus margin 0.7 plus 0.085 for the ball.
  EXPECT_DOUBLE_EQ(type.kickableArea(), 1.085);
  // A full dash adds 100 x 0.006 = 0.6, and with decay 0.4 the speed settles at 0.6 / (1 - 0.4) =
  // 1.0, below the allowed 1.2.
  EXPECT_DOUBLE_EQ(type.realSpeedMax(), 1.0);
  EXPECT_DOUBLE_EQ(type.playerSpeedMax2(), 1.44);
  // The speed only approaches 1.0, so a small shortfall counts as reached: it is 0.98976 after
  // five dashes and 0.995904 after six.
  EXPECT_EQ(type.cyclesToReachMaxSpeed(), 6);

  const std::vector<double>& table = type.dashDistanceTable();
  ASSERT_EQ(table.size(), 50u);
  // Entry k is the distance covered after k + 1 full dashes from rest. The speeds 0.6, 0.84 and
  // 0.936 add up to 0.6, 1.44 and 2.376.
  const double head[] = {0.6, 1.44, 2.376, 3.3504, 4.34016};
  for (std::size_t k = 0; k < 5; ++k) EXPECT_NEAR(table[k], head[k], 1e-12) << k;

  EXPECT_DOUBLE_EQ(type.getDashPowerToKeepMaxSpeed(sp), 100.0);  // 120, capped
  // Holding 1.2 takes 1.2 x 0.6 = 0.72 of acceleration, or power 120 at rate 0.006. The argument
  // 2.0 halves that to 60, which is under the cap.
  EXPECT_DOUBLE_EQ(type.getDashPowerToKeepMaxSpeed(sp, 2.0), 60.0);
  // Net cost of one full dash: 100 spent, 45 regained.
  EXPECT_DOUBLE_EQ(type.getOneStepStaminaComsumption(sp), 55.0);
  EXPECT_DOUBLE_EQ(type.dashRate(0.8), 0.0048);
  // With the server parameters of this test, a sideways dash is as strong as a forward one.
  // DashDirectionScalesTheDashRate covers parameters where it is not.
  EXPECT_DOUBLE_EQ(type.dashRate(1.0, 90.0), 0.006);

  EXPECT_EQ(type.cyclesToReachMaxSpeed(100.0), 6);
  // The sign of the power does not matter here: a full backward dash needs as many cycles.
  EXPECT_EQ(type.cyclesToReachMaxSpeed(-100.0), 6);
  EXPECT_EQ(type.cyclesToReachMaxSpeed(0.0), INT_MAX);  // never reached

  // A tiny excess is forgiven: 0.6005 still takes one dash, but 0.61 takes two. Beyond the 50
  // table entries the rest is covered at top speed and rounded up, so 2.5 more at about 1.0 per
  // cycle gives 53.
  const struct {
    double dist;
    int cycles;
  } distances[] = {
      {0.0, 0},     {0.001, 0},         {0.5, 1},
      {0.6, 1},     {0.6005, 1},        {0.61, 2},
      {4.34016, 5}, {table.back(), 50}, {table.back() + 2.5, 53},
  };
  for (const auto& d : distances) {
    EXPECT_EQ(type.cyclesToReachDistance(d.dist), d.cycles) << d.dist;
  }
}

TEST_F(PlayerTypeTest, FastTypeIsCappedAtItsSpeedMax) {
  const PlayerType type(ServerParam::i(), 1, 1.2, 45.0, 0.5, 5.0, 0.007, 0.3, 0.7, 0.0, 0.0, 0.95,
                        0.6);
  EXPECT_DOUBLE_EQ(type.realSpeedMax(), 1.2);  // 0.665 / 0.5 = 1.33
  // Speeds run 0.665, 0.9975, 1.16375 and then 1.246875, which is cut to 1.2, so the fourth dash
  // reaches the cap.
  EXPECT_EQ(type.cyclesToReachMaxSpeed(), 4);
  EXPECT_EQ(type.cyclesToReachMaxSpeed(100.0), 4);
  // Once capped, every further dash only keeps the top speed.
  const std::vector<double>& table = type.dashDistanceTable();
  EXPECT_NEAR(table[3], 0.665 + 0.9975 + 1.16375 + 1.2, 1e-12);
  EXPECT_NEAR(table[4] - table[3], 1.2, 1e-12);
  // One more cycle at 1.2 covers the extra 1.0, hence 50 + 1.
  EXPECT_EQ(type.cyclesToReachDistance(table.back() + 1.0), 51);
}

// Side and back rates multiply the forward rate, on top of effort: 0.5 x 0.006 x 0.6 for the
// backward dash. The sign of a side angle makes no difference to the rate asserted at -90.
TEST_F(PlayerTypeTest, DashDirectionScalesTheDashRate) {
  ASSERT_TRUE(ServerParam::instance().parse(
      "(server_param (max_dash_angle 180)(min_dash_angle -180)(dash_angle_step 90)"
      "(side_dash_rate 0.4)(back_dash_rate 0.6))",
      13.0));
  const PlayerType type(ServerParam::i());
  EXPECT_DOUBLE_EQ(type.dashRate(1.0, 0.0), 0.006);
  EXPECT_DOUBLE_EQ(type.dashRate(1.0, -90.0), 0.006 * 0.4);
  EXPECT_DOUBLE_EQ(type.dashRate(0.5, 180.0), 0.003 * 0.6);
}

// The rate starts at 0.027 and loses up to a quarter for direction, in proportion to the angle out
// of 180 degrees, and up to a quarter for distance across the 0.7 margin. Contact is at 0.3 +
// 0.085 = 0.385. At 0.735 the ball is halfway across the margin and at 90 degrees halfway round,
// so each part takes 0.125.
TEST_F(PlayerTypeTest, KickRateFallsWithDistanceAndDirection) {
  const ServerParam& sp = ServerParam::i();
  const PlayerType type(sp);
  const struct {
    double dist;
    double dir_diff;
    double rate;
  } cases[] = {
      {0.385, 0.0, 0.027},            // ball touching the body, straight ahead
      {1.085, 0.0, 0.027 * 0.75},     // at the edge of the kickable area
      {1.085, -90.0, 0.027 * 0.625},  // and at the side
      {0.385, 180.0, 0.027 * 0.75},   // behind
      {0.735, 90.0, 0.027 * (1 - 0.125 - 0.125)},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(type.kickRate(sp, c.dist, c.dir_diff), c.rate, 1e-12)
        << c.dist << " " << c.dir_diff;
  }
}

// Low stamina first lowers effort by 0.005 and recovery by 0.002, then the lowered recovery scales
// the gain: 1000 - 100 + 45 x 0.998. High stamina raises effort by 0.01 up to 1.0. The floors are
// 0.6 for effort and 0.5 for recovery, so 0.603 and 0.501 stop there instead of passing below.
TEST_F(PlayerTypeTest, StaminaModelFollowsTheThresholds) {
  const ServerParam& sp = ServerParam::i();
  const PlayerType type(sp);
  const struct {
    double power;
    double stamina, effort, recovery;
    double stamina_after, effort_after, recovery_after;
  } dashes[] = {
      {100.0, 4000.0, 1.0, 1.0, 3945.0, 1.0, 1.0},
      {-50.0, 4000.0, 1.0, 1.0, 3945.0, 1.0, 1.0},  // backward dashes cost double
      {10.0, 4000.0, 1.0, 1.0, 4000.0, 1.0, 1.0},   // capped at stamina max
      {100.0, 1000.0, 1.0, 1.0, 900.0 + 45.0 * 0.998, 0.995, 0.998},
      {100.0, 50.0, 1.0, 1.0, 45.0 * 0.998, 0.995, 0.998},      // no stamina below 0
      {100.0, 1000.0, 0.6, 0.5, 900.0 + 45.0 * 0.5, 0.6, 0.5},  // floors hold
      {100.0, 1000.0, 0.603, 0.501, 900.0 + 45.0 * 0.5, 0.6, 0.5},
      {100.0, 3000.0, 0.9, 1.0, 2945.0, 0.91, 1.0},  // effort recovers
      {100.0, 3000.0, 0.995, 1.0, 2945.0, 1.0, 1.0},
  };
  for (const auto& d : dashes) {
    // The prediction updates its arguments through pointers, so each case works on copies and the
    // table keeps the starting values for the failure text.
    double stamina = d.stamina, effort = d.effort, recovery = d.recovery;
    type.predictStaminaAfterOneDash(sp, d.power, &stamina, &effort, &recovery);
    EXPECT_NEAR(stamina, d.stamina_after, 1e-9) << d.power << " " << d.stamina;
    EXPECT_NEAR(effort, d.effort_after, 1e-12) << d.power << " " << d.stamina;
    EXPECT_NEAR(recovery, d.recovery_after, 1e-12) << d.power << " " << d.stamina;
  }

  double stamina = 1000.0, effort = 0.9;
  // Three cycles of waiting add 3 x 45 and take 3 x 0.005 off the effort. Recovery goes in by
  // value and stays at 1.0 throughout.
  type.predictStaminaAfterWait(sp, 3, &stamina, &effort, 1.0);
  EXPECT_NEAR(stamina, 1135.0, 1e-9);
  EXPECT_NEAR(effort, 0.885, 1e-12);

  // Waiting raises effort only above the threshold, strictly.
  stamina = 2400.0;
  effort = 0.9;
  // Effort is judged on the stamina held before the gain: 2400 leaves it at 0.9 although the cycle
  // ends at 2422.5. The next call starts from 2422.5 and raises it.
  type.predictStaminaAfterWait(sp, 1, &stamina, &effort, 0.5);
  EXPECT_NEAR(stamina, 2422.5, 1e-9);
  EXPECT_NEAR(effort, 0.9, 1e-12);
  type.predictStaminaAfterWait(sp, 1, &stamina, &effort, 0.5);
  EXPECT_NEAR(effort, 0.91, 1e-12);
}

// Acceleration is shortened along its own direction until velocity plus acceleration has length
// 1.2. Across a velocity of 0.6 that leaves sqrt(1.44 - 0.36) = sqrt(1.08). Against the velocity
// even 1.0 fits, as the sum is just 0.4 long, so the call returns false and changes nothing.
TEST_F(PlayerTypeTest, NormalizeAccelKeepsTheTopSpeed) {
  const PlayerType type(ServerParam::i());  // speed max 1.2
  const struct {
    vemo::Vector2D vel, accel;
    bool changed;
    vemo::Vector2D result;
  } cases[] = {
      {{1.0, 0.0}, {0.5, 0.0}, true, {0.2, 0.0}},
      {{0.0, 0.6}, {1.5, 0.0}, true, {std::sqrt(1.08), 0.0}},
      {{0.0, 0.6}, {0.0, -1.0}, false, {0.0, -1.0}},
      {{0.5, 0.0}, {0.5, 0.0}, false, {0.5, 0.0}},
  };
  for (const auto& c : cases) {
    vemo::Vector2D accel = c.accel;
    EXPECT_EQ(type.normalizeAccel(c.vel, &accel), c.changed) << c.vel << c.accel;
    EXPECT_NEAR(accel.x, c.result.x, 1e-9) << c.vel << c.accel;
    EXPECT_NEAR(accel.y, c.result.y, 1e-9) << c.vel << c.accel;
    if (c.changed) {
      EXPECT_NEAR((c.vel + accel).r(), 1.2, 1e-9) << c.vel << c.accel;
    }

    double mag = c.accel.r();
    // The overload taking a direction and a length has to agree with the vector form on the result
    // and on the return value.
    EXPECT_EQ(type.normalizeAccel(c.vel, c.accel.th(), &mag), c.changed) << c.vel << c.accel;
    EXPECT_NEAR(mag, c.result.r(), 1e-9) << c.vel << c.accel;
  }
}

TEST_F(PlayerTypeTest, ReadsTheRealServerTypes) {
  const std::vector<std::string> server = readLines("param/server_param.txt");
  ASSERT_EQ(server.size(), 1u);
  vemo_test::CaptureStderr err;
  // Parsed before the types are built, because they derive their figures from these server
  // parameters.
  ServerParam::instance().parse(server.front().c_str(), 13.0);

  const std::vector<std::string> lines = readLines("param/player_types.txt");
  ASSERT_EQ(lines.size(), 18u);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const PlayerType type(ServerParam::i(), lines[n].c_str(), 13.0);
    // Ids above 6 must raise no report, although no player_param message is parsed here to raise
    // the number of types. The range report tested further down comes from the constructor that
    // takes explicit figures.
    EXPECT_EQ(type.id(), static_cast<int>(n));
    // Six significant digits both ways: the text form is the message.
    EXPECT_EQ(type.toStr(), lines[n]);
    EXPECT_LE(type.realSpeedMax(), type.playerSpeedMax()) << lines[n];
    EXPECT_GT(type.cyclesToReachMaxSpeed(), 0) << lines[n];
  }
  EXPECT_EQ(err.str(), "");

  // The server's type 0 is the default type of its parameters.
  EXPECT_EQ(PlayerType(ServerParam::i()).toStr(), lines[0]);
}

// Bare values come in the order of the text form: id first, then the eleven figures from speed max
// to effort min.
TEST_F(PlayerTypeTest, PositionalFormOfOldVersions) {
  const PlayerType type(ServerParam::i(),
                        "(player_type 3 1.1 40 0.45 6 0.0065 0.35 0.75 0.05 20 0.95 0.55)", 7.0);
  EXPECT_EQ(type.toStr(),
            "(player_type (id 3)(player_speed_max 1.1)(stamina_inc_max 40)(player_decay 0.45)"
            "(inertia_moment 6)(dash_power_rate 0.0065)(player_size 0.35)(kickable_margin 0.75)"
            "(kick_rand 0.05)(extra_stamina 20)(effort_max 0.95)(effort_min 0.55))");
  EXPECT_DOUBLE_EQ(type.kickableArea(), 0.35 + 0.75 + 0.085);

  // Cut short: the figures not delivered keep the default type's values.
  const PlayerType cut(ServerParam::i(), "(player_type 4 1.1 40", 7.0);
  EXPECT_EQ(cut.toStr(),
            "(player_type (id 4)(player_speed_max 1.1)(stamina_inc_max 40)(player_decay 0.4)"
            "(inertia_moment 5)(dash_power_rate 0.006)(player_size 0.3)(kickable_margin 0.7)"
            "(kick_rand 0)(extra_stamina 0)(effort_max 1)(effort_min 0.6))");
}

// Reading goes group by group and stops at the first failure. Without a usable id nothing after it
// is applied, so player_decay 0.5 is ignored and the type becomes -1 with default figures. An id
// of -1, a wrong leading word and a number too large for an int all count as such failures. After
// a valid id, figures read before the failure are kept.
TEST_F(PlayerTypeTest, BrokenMessagesKeepDefaultsForWhatWasNotRead) {
  // Figures after the failure stay those of the default type.
  const std::string defaults =
      "(player_speed_max 1.2)(stamina_inc_max 45)(player_decay 0.4)(inertia_moment 5)"
      "(dash_power_rate 0.006)(player_size 0.3)(kickable_margin 0.7)(kick_rand 0)"
      "(extra_stamina 0)(effort_max 1)(effort_min 0.6))";
  const struct {
    const char* msg;
    // The whole expected stderr text. The quoted remainder shows where reading stopped: for an
    // unknown name it begins after the offending group, for a bad value at the group itself.
    std::string report;
    std::string text;
  } cases[] = {
      {"", "PlayerType id read error. \n", "(player_type (id -1)" + defaults},
      {"(player_type (id -1)(player_decay 0.5))",
       "PlayerType id read error. (player_type (id -1)(player_decay 0.5))\n",
       "(player_type (id -1)" + defaults},
      {"(player_types (id 2)(player_decay 0.5))",
       "PlayerType id read error. (player_types (id 2)(player_decay 0.5))\n",
       "(player_type (id -1)" + defaults},
      {"(player_type (id 99999999999)(player_decay 0.5))",
       "PlayerType id read error. (player_type (id 99999999999)(player_decay 0.5))\n",
       "(player_type (id -1)" + defaults},
      {"(player_type (id 2) (player_speed_max 1.1) (foo 3) (player_decay 0.5))",
       "player_type: param name error (player_decay 0.5))\n",
       "(player_type (id 2)(player_speed_max 1.1)" +
           defaults.substr(defaults.find("(stamina_inc_max"))},
      {"(player_type (id 2)(player_speed_max 1.1)(player_decay 0.",
       "PlayerType parameter read error: (player_decay 0.\n",
       "(player_type (id 2)(player_speed_max 1.1)" +
           defaults.substr(defaults.find("(stamina_inc_max"))},
      {"(player_type (id 2)(player_speed_max 1.1)(player_decay abc))",
       "PlayerType parameter read error: (player_decay abc))\n",
       "(player_type (id 2)(player_speed_max 1.1)" +
           defaults.substr(defaults.find("(stamina_inc_max"))},
      // Any order, repeats overwrite, and any word may name the id.
      {"( player_type ( key 5 ) (player_decay 0.5)(player_speed_max 1.1)(player_decay 0.45) )", "",
       "(player_type (id 5)(player_speed_max 1.1)(stamina_inc_max 45)(player_decay 0.45)" +
           defaults.substr(defaults.find("(inertia_moment"))},
  };
  for (const auto& c : cases) {
    vemo_test::CaptureStderr err;
    const PlayerType type(ServerParam::i(), c.msg, 13.0);
    EXPECT_EQ(err.str(), c.report) << c.msg;
    EXPECT_EQ(type.toStr(), c.text) << c.msg;
    // Derived figures always follow the figures held.
    const PlayerType same(ServerParam::i(), type.id(), type.playerSpeedMax(), type.staminaIncMax(),
                          type.playerDecay(), type.inertiaMoment(), type.dashPowerRate(),
                          type.playerSize(), type.kickableMargin(), type.kickRand(),
                          type.extraStamina(), type.effortMax(), type.effortMin());
    EXPECT_EQ(type.realSpeedMax(), same.realSpeedMax()) << c.msg;
    EXPECT_EQ(type.cyclesToReachMaxSpeed(), same.cyclesToReachMaxSpeed()) << c.msg;
    EXPECT_EQ(type.dashDistanceTable(), same.dashDistanceTable()) << c.msg;
  }
}

// With seven types offered, ids 0 to 6 are valid and -1 is accepted as well. An id outside that
// range is reported but still stored.
TEST_F(PlayerTypeTest, ReportsIdsOutsideTheOfferedTypes) {
  const struct {
    int id;
    std::string report;
  } cases[] = {
      {-2, "PlayerType. Invalid player type id -2\n"}, {-1, ""}, {0, ""}, {6, ""},
      {7, "PlayerType. Invalid player type id 7\n"},
  };
  for (const auto& c : cases) {
    vemo_test::CaptureStderr err;
    const PlayerType type = makeType(c.id, 1.0, 0.4, 0.006);
    EXPECT_EQ(err.str(), c.report) << c.id;
    EXPECT_EQ(type.id(), c.id);
  }
}

TEST_F(PlayerTypeTest, TextForms) {
  const PlayerType type(ServerParam::i());
  EXPECT_EQ(type.toStr(),
            "(player_type (id 0)(player_speed_max 1.2)(stamina_inc_max 45)(player_decay 0.4)"
            "(inertia_moment 5)(dash_power_rate 0.006)(player_size 0.3)(kickable_margin 0.7)"
            "(kick_rand 0)(extra_stamina 0)(effort_max 1)(effort_min 0.6))");
  std::ostringstream os;
  // print() is compared down to its spacing, including the two blanks before the stamina gain.
  type.print(os);
  EXPECT_EQ(os.str(),
            "player_type id : 0\n  player_speed_max : 1.2\n  stamina_inc_max :  45\n"
            "  player_decay : 0.4\n  inertia_moment : 5\n  dash_power_rate : 0.006\n"
            "  player_size : 0.3\n  kickable_margin : 0.7\n  kick_rand : 0\n"
            "  extra_stamina : 0\n  effort_max : 1\n  effort_min : 0.6\n");
}

// The record keeps fractions in steps of 1/65536, rounded to the nearest: 425.984 becomes 426,
// where truncation would give 425.
TEST_F(PlayerTypeTest, GameLogRecordRoundTrip) {
  const PlayerType type(ServerParam::i(), 3, 1.1, 40.0, 0.45, 6.0, 0.0065, 0.35, 0.75, 0.05, 20.0,
                        0.95, 0.55);
  vemo::rcg::player_type_t rec;
  type.convertTo(rec);
  EXPECT_EQ(vemo::rcg::nstohi(rec.id), 3);
  EXPECT_DOUBLE_EQ(vemo::rcg::nltohd(rec.dash_power_rate), 426.0 / 65536);  // 425.984
  EXPECT_DOUBLE_EQ(vemo::rcg::nltohd(rec.extra_stamina), 20.0);

  const PlayerType back(ServerParam::i(), rec);
  EXPECT_EQ(back.id(), 3);
  // One step of the record format, used as the tolerance for each figure read back.
  const double f32 = 1.0 / 65536;
  EXPECT_NEAR(back.playerSpeedMax(), 1.1, f32);
  EXPECT_NEAR(back.staminaIncMax(), 40.0, f32);
  EXPECT_NEAR(back.playerDecay(), 0.45, f32);
  EXPECT_NEAR(back.inertiaMoment(), 6.0, f32);
  EXPECT_NEAR(back.dashPowerRate(), 0.0065, f32);
  EXPECT_NEAR(back.playerSize(), 0.35, f32);
  EXPECT_NEAR(back.kickableMargin(), 0.75, f32);
  EXPECT_NEAR(back.kickRand(), 0.05, f32);
  EXPECT_NEAR(back.effortMax(), 0.95, f32);
  EXPECT_NEAR(back.effortMin(), 0.55, f32);
  // Kickable area is a sum of figures that were rounded separately, so it gets a wider tolerance.
  EXPECT_NEAR(back.kickableArea(), type.kickableArea(), 3 * f32);
  EXPECT_EQ(back.cyclesToReachMaxSpeed(), type.cyclesToReachMaxSpeed());
}

// The set is process-wide; the fixture empties it again afterwards.
TEST_F(PlayerTypeTest, TypeSetFillsOverflowsAndPicksTheFastestAsDummy) {
  ASSERT_TRUE(ServerParam::instance().parse("(server_param (player_speed_max 1))", 13.0));
  PlayerTypeSet& set = PlayerTypeSet::instance();
  // Stores the default type under id 0 and also makes it the dummy, the type returned for id -1.
  set.resetDefaultType(ServerParam::i());
  ASSERT_EQ(set.playerTypeMap().size(), 1u);
  ASSERT_DOUBLE_EQ(set.get(0)->playerSpeedMax(), 1.0);
  ASSERT_EQ(set.get(0)->cyclesToReachMaxSpeed(), 6);
  EXPECT_EQ(set.get(-1)->toStr(), set.get(0)->toStr());
  {
    vemo_test::CaptureStderr err;
    // An id that is not stored yields a null pointer and a report, so callers have to check the
    // result before using it.
    EXPECT_EQ(set.get(3), nullptr);
    EXPECT_EQ(err.str(), "PlayerTypeSet: get : player type id error 3\n");
  }

  // player_types 7: the message for id 0 leaves the stored default type alone,
  // a repeated id keeps the first, and a type without id is not stored.
  const PlayerType one = makeType(1, 1.06, 0.32, 0.0065);
  const PlayerType two = makeType(2, 1.055, 0.4, 0.0059);
  ASSERT_EQ(one.cyclesToReachMaxSpeed(), 5);
  ASSERT_EQ(two.cyclesToReachMaxSpeed(), 6);
  {
    vemo_test::CaptureStderr err;
    set.insert(makeType(0, 1.3, 0.4, 0.006));
    set.insert(one);
    set.insert(two);
    // If this repeat replaced the first id 2, its speed max of 2.0 would win the dummy choice
    // below. The same goes for the id 0 with 1.3.
    set.insert(makeType(2, 2.0, 0.4, 0.006));
    set.insert(PlayerType(ServerParam::i(), "(player_type (id -3))", 13.0));
    // Ids 3 to 5 bring the set to six types, one short of full. Id 6 then fills it and triggers
    // the choice of the dummy.
    for (int id = 3; id <= 5; ++id) set.insert(makeType(id, 0.9, 0.4, 0.006));
    EXPECT_EQ(set.playerTypeMap().size(), 6u);
    EXPECT_EQ(set.get(-1)->id(), 0);  // not recomputed before the set is full
    set.insert(makeType(6, 0.9, 0.4, 0.006));
    EXPECT_EQ(err.str(), "PlayerType id read error. (player_type (id -3))\n");
  }
  EXPECT_DOUBLE_EQ(set.get(0)->playerSpeedMax(), 1.0);
  EXPECT_DOUBLE_EQ(set.get(2)->playerSpeedMax(), 1.055);
  // 1.06 beats the default type; 1.055 with more cycles does not beat 1.06.
  EXPECT_EQ(set.get(-1)->id(), 1);
  EXPECT_EQ(set.get(-1)->toStr(), one.toStr());

  {
    vemo_test::CaptureStderr err;
    // A full set answers with the overflow report even for an id it already holds.
    set.insert(makeType(6, 0.9, 0.4, 0.006));
    EXPECT_EQ(err.str(), "player types over flow\n");
  }
  EXPECT_EQ(set.playerTypeMap().size(), 7u);

  // Room for one more: 1.055 is within 0.01 of 1.06 and needs fewer dashes.
  ASSERT_TRUE(PlayerParam::instance().parse("(player_param (player_types 8))", 13.0));
  const PlayerType seven = makeType(7, 1.055, 0.3, 0.004);
  ASSERT_EQ(seven.cyclesToReachMaxSpeed(), 4);
  set.insert(seven);
  EXPECT_EQ(set.get(-1)->id(), 7);

  // A faster type wins whatever its dashes.
  ASSERT_TRUE(PlayerParam::instance().parse("(player_param (player_types 9))", 13.0));
  // 1.07 is 0.015 above the 1.055 of id 7, outside the 0.01 margin, so needing nine dashes instead
  // of four does not count against it.
  const PlayerType eight = makeType(8, 1.07, 0.56, 0.0046);
  ASSERT_EQ(eight.cyclesToReachMaxSpeed(), 9);
  set.insert(eight);
  EXPECT_EQ(set.get(-1)->id(), 8);

  // New server parameters: the dummy becomes the default type again, the
  // stored types stay.
  ASSERT_TRUE(ServerParam::instance().parse("(server_param (player_speed_max 0.95))", 13.0));
  {
    vemo_test::CaptureStderr err;  // the full set refuses the new default type
    set.resetDefaultType(ServerParam::i());
  }
  // The dummy and the stored id 0 now differ: the dummy follows the new 0.95, while id 0 keeps the
  // 1.0 it was stored with.
  EXPECT_EQ(set.get(-1)->id(), 0);
  EXPECT_DOUBLE_EQ(set.get(-1)->playerSpeedMax(), 0.95);
  EXPECT_DOUBLE_EQ(set.get(0)->playerSpeedMax(), 1.0);
  EXPECT_EQ(set.playerTypeMap().size(), 9u);

  std::ostringstream os;
  set.print(os);
  // rfind with position 0 tests for a prefix, so the listing has to open with the stored type 0
  // and its speed of 1, not with the dummy's 0.95.
  EXPECT_EQ(os.str().rfind("All Player Types:\nplayer_type id : 0\n  player_speed_max : 1\n", 0),
            0u);
  EXPECT_NE(os.str().find("player_type id : 8\n  player_speed_max : 1.07\n"), std::string::npos);
}

}  // namespace
