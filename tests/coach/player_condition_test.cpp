#include "vemo/coach/player_condition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/capture.h"
#include "tests/support/condition_score.h"
#include "tests/support/param_guard.h"
#include "tests/support/server_steps.h"
#include "vemo/coach/global_visual_sensor.h"
#include "vemo/coach/global_world_model.h"
#include "vemo/common/game_mode.h"
#include "vemo/common/player_param.h"
#include "vemo/common/player_type.h"
#include "vemo/common/server_param.h"

namespace {

using vemo::DashReading;
using vemo::GameMode;
using vemo::GameTime;
using vemo::PlayerCondition;
using vemo::PlayerConditionEstimator;
using vemo::PlayerType;
using vemo::ServerParam;
using vemo::Vector2D;

// The parts of rcssserver 19's parameters the condition depends on, with the
// default type they give (decay 0.4, dash_power_rate 0.006, top speed 1.05,
// stamina_inc_max 45, extra_stamina 50, effort 0.6..1).
constexpr const char* SERVER_PARAM =
    "(server_param (stamina_max 8000)(stamina_inc_max 45)(stamina_capacity 130600)"
    "(recover_init 1)(recover_dec_thr 0.3)(recover_min 0.5)(recover_dec 0.002)"
    "(effort_init 1)(effort_dec_thr 0.3)(effort_min 0.6)(effort_dec 0.005)"
    "(effort_inc_thr 0.6)(effort_inc 0.01)(extra_stamina 50)(player_rand 0.1)"
    "(player_decay 0.4)(player_speed_max 1.05)(dash_power_rate 0.006)(max_dash_power 100)"
    "(min_dash_power 0)(side_dash_rate 0.4)(back_dash_rate 0.7)(dash_angle_step 1)"
    "(max_dash_angle 180)(min_dash_angle -180)(half_time 30)(nr_normal_halfs 2))";

class ConditionTest : public vemo_test::ParamTest {
 protected:
  void SetUp() override { useServerParam(SERVER_PARAM); }

  static void useServerParam(const std::string& msg) {
    ServerParam::instance().parse(msg.c_str(), 13.0);
    vemo::PlayerTypeSet::instance().clear(ServerParam::i());
    vemo::PlayerTypeSet::instance().resetDefaultType(ServerParam::i());
  }

  static const PlayerType& defaultType() { return *vemo::PlayerTypeSet::i().get(0); }

  static PlayerCondition condition(double stamina, double effort, double recovery,
                                   double capacity) {
    PlayerCondition c;
    c.estimated = true;
    c.stamina = stamina;
    c.effort = effort;
    c.recovery = recovery;
    c.capacity = capacity;
    return c;
  }
};

TEST_F(ConditionTest, FullConditionIsTheServersStartOfAHalf) {
  const PlayerCondition c = vemo::fullCondition(defaultType());
  EXPECT_TRUE(c.estimated);
  EXPECT_DOUBLE_EQ(c.stamina, 8000.0);
  EXPECT_DOUBLE_EQ(c.effort, 1.0);
  EXPECT_DOUBLE_EQ(c.recovery, 1.0);
  EXPECT_DOUBLE_EQ(c.capacity, 130600.0);
}

TEST_F(ConditionTest, DashCostsItsPowerWithinStaminaAndExtraStamina) {
  struct Case {
    const char* what;
    double stamina;
    double power;
    double left;
  };
  const Case cases[] = {
      {"full power", 8000.0, 100.0, 7900.0},
      {"half power", 8000.0, 50.0, 7950.0},
      // The dash back, (dash P 180), costs its power like any other.
      {"no dash", 3000.0, 0.0, 3000.0},
      {"more than the stamina: the extra stamina pays", 30.0, 100.0, 0.0},
      {"at zero stamina", 0.0, 100.0, 0.0},
      {"a negative reading costs nothing", 500.0, -20.0, 500.0},
  };
  for (const Case& c : cases) {
    PlayerCondition cond = condition(c.stamina, 1.0, 1.0, 1000.0);
    vemo::chargeDash(defaultType(), c.power, &cond);
    EXPECT_DOUBLE_EQ(cond.stamina, c.left) << c.what;
    EXPECT_DOUBLE_EQ(cond.capacity, 1000.0) << c.what;
  }
}

TEST_F(ConditionTest, RegainFollowsTheServersThresholdsAndCapacity) {
  struct Case {
    const char* what;
    PlayerCondition before;
    PlayerCondition after;
  };
  const Case cases[] = {
      {"regain from the capacity", condition(5000, 1.0, 1.0, 1000), condition(5045, 1.0, 1.0, 955)},
      {"recovery scales the regain", condition(5000, 1.0, 0.8, 1000),
       condition(5036, 1.0, 0.8, 964)},
      {"no more than the stamina maximum", condition(7990, 1.0, 1.0, 1000),
       condition(8000, 1.0, 1.0, 990)},
      {"a nearly spent capacity gives what is left", condition(5000, 1.0, 1.0, 10),
       condition(5010, 1.0, 1.0, 0)},
      {"a spent capacity gives nothing", condition(5000, 1.0, 1.0, 0),
       condition(5000, 1.0, 1.0, 0)},
      // 2400 is 0.3 x 8000: recovery and effort fall at or below it, before
      // the regain.
      {"at the threshold both fall", condition(2400, 1.0, 1.0, 1000),
       condition(2444.91, 0.995, 0.998, 955.09)},
      {"just above it nothing falls", condition(2400.5, 0.9, 1.0, 1000),
       condition(2445.5, 0.9, 1.0, 955)},
      {"recovery stops at its minimum", condition(100, 0.6, 0.501, 1000),
       condition(122.5, 0.6, 0.5, 977.5)},
      {"effort stops at the type's minimum", condition(100, 0.602, 1.0, 1000),
       condition(144.91, 0.6, 0.998, 955.09)},
      // 4800 is 0.6 x 8000: effort comes back at or above it.
      {"effort rises at its threshold", condition(4800, 0.9, 0.9, 1000),
       condition(4840.5, 0.91, 0.9, 959.5)},
      {"effort rises no further than the type's maximum", condition(6000, 0.995, 1.0, 1000),
       condition(6045, 1.0, 1.0, 955)},
      {"between the thresholds effort stays", condition(3000, 0.8, 1.0, 1000),
       condition(3045, 0.8, 1.0, 955)},
  };
  for (const Case& c : cases) {
    PlayerCondition cond = c.before;
    vemo::regainStamina(defaultType(), &cond);
    EXPECT_NEAR(cond.stamina, c.after.stamina, 1e-9) << c.what;
    EXPECT_NEAR(cond.effort, c.after.effort, 1e-9) << c.what;
    EXPECT_NEAR(cond.recovery, c.after.recovery, 1e-9) << c.what;
    EXPECT_NEAR(cond.capacity, c.after.capacity, 1e-9) << c.what;
  }
}

TEST_F(ConditionTest, WithoutCapacityTheRegainIsUnlimited) {
  useServerParam("(server_param (stamina_capacity -1))");
  PlayerCondition cond = condition(5000, 1.0, 1.0, -1.0);
  vemo::regainStamina(defaultType(), &cond);
  EXPECT_DOUBLE_EQ(cond.stamina, 5045.0);
  EXPECT_DOUBLE_EQ(cond.capacity, -1.0);
}

// One step of a default-type player, as two views show it: the server adds
// the dash's acceleration and the noise to the velocity, cuts it to the top
// speed, moves the player by it, then decays it.
struct Step {
  Vector2D prev_vel;
  double prev_body;
  Vector2D displacement;
  Vector2D vel;
  double body;
};

Step serverStep(const Vector2D& prev_vel, double body, const Vector2D& accel,
                const Vector2D& noise = Vector2D(0.0, 0.0)) {
  Vector2D motion = prev_vel + accel;
  if (motion.r() > 1.05) {
    motion *= 1.05 / motion.r();
  }
  motion += noise;
  return {prev_vel, body, motion, motion * 0.4, body};
}

Vector2D polar(double length, double deg) {
  const double rad = deg * M_PI / 180.0;
  return Vector2D(length * std::cos(rad), length * std::sin(rad));
}

// The dash the estimate reads from a step of a default-type player at the
// given effort, outside a kick-off's hold.
DashReading readStep(const Step& step, double effort) {
  return vemo::readDash(*vemo::PlayerTypeSet::i().get(0), effort, step.prev_vel, step.prev_body,
                        Vector2D(0.0, 0.0), step.displacement, step.vel, step.body,
                        polar(1.0, step.prev_body), true);
}

TEST_F(ConditionTest, ReadsTheDashOfAStep) {
  struct Case {
    const char* what;
    Step step;
    DashReading::Kind kind;
    double power;
  };
  const Vector2D running(0.4, 0.0);
  Step turned = serverStep(running, 0.0, Vector2D(0.0, 0.0));
  turned.body = 30.0;
  Step dash_turned = serverStep(running, 0.0, polar(0.3, 0.0));
  dash_turned.body = -2.0;
  Step turned_little = turned;
  turned_little.body = -2.0;
  // Stopped dead by the referee at a set play: velocity exactly 0.
  Step placed = serverStep(running, 0.0, polar(0.6, 0.0));
  placed.vel = Vector2D(0.0, 0.0);
  // Bumped into another player: pushed apart by their overlap, velocity
  // -0.1 times itself.
  Step bumped = serverStep(running, 0.0, polar(0.6, 0.0));
  bumped.vel *= -0.1;
  bumped.displacement += Vector2D(-0.06, 0.02);
  // The same velocity, but further from the step's motion: placed against
  // the field's edge while bumping; the velocity alone shows the dash ahead.
  Step bumped_far = bumped;
  bumped_far.displacement += Vector2D(-0.3, 0.1);
  // A dash to the side, bumped and placed: no dash ahead explains it.
  Step aside_far = serverStep(Vector2D(0.0, 0.0), 0.0, polar(0.12, 90.0));
  aside_far.vel *= -0.1;
  aside_far.displacement += Vector2D(-0.3, 0.1);
  // Moved back by the referee at a kick-off: the velocity stays.
  Step held_back = serverStep(running, 0.0, polar(0.3, 0.0));
  held_back.displacement = Vector2D(0.0, 0.0);
  const Case cases[] = {
      {"full power ahead", serverStep(running, 0.0, polar(0.6, 0.0)), DashReading::Read, 100.0},
      {"full power ahead, noise aside",
       serverStep(running, 0.0, polar(0.6, 0.0), polar(0.09, 80.0)), DashReading::Read, 100.0},
      {"full power at top speed, cut by it",
       serverStep(Vector2D(0.42, 0.0), 0.0, polar(0.6, 0.0), polar(0.05, 180.0)), DashReading::Read,
       100.0},
      {"half power ahead", serverStep(running, 0.0, polar(0.3, 0.0)), DashReading::Read, 50.0},
      {"half power ahead at 45 degrees of body",
       serverStep(Vector2D(0.0, 0.0), 45.0, polar(0.3, 45.0)), DashReading::Read, 50.0},
      // (dash 60 180): 60 x 0.006 x 0.7 backwards.
      {"back", serverStep(running, 0.0, polar(0.252, 180.0)), DashReading::Read, 60.0},
      // (dash 50 90): 50 x 0.006 x 0.4 to the left.
      {"to the side", serverStep(Vector2D(0.0, 0.0), 0.0, polar(0.12, 90.0)), DashReading::Read,
       50.0},
      {"no dash, only decay", serverStep(running, 0.0, Vector2D(0.0, 0.0)), DashReading::Read, 0.0},
      {"no dash, only noise", serverStep(running, 0.0, Vector2D(0.0, 0.0), polar(0.035, 30.0)),
       DashReading::Read, 0.0},
      {"turned", turned, DashReading::Turned, 0.0},
      // A dash cut to the stamina left turns the body a little: the motion
      // shows the dash along the body the step began with.
      {"a dash that turned the body", dash_turned, DashReading::Read, 50.0},
      {"turned a little, no dash", turned_little, DashReading::Turned, 0.0},
      {"placed by the referee", placed, DashReading::Unreadable, 0.0},
      {"bumped: the velocity before the bump", bumped, DashReading::Read, 100.0},
      {"bumped and moved far", bumped_far, DashReading::Read, 100.0},
      {"bumped aside and moved far", aside_far, DashReading::Unreadable, 0.0},
      {"held back, velocity kept", held_back, DashReading::Read, 50.0},
  };
  for (const Case& c : cases) {
    const DashReading r = readStep(c.step, 1.0);
    EXPECT_EQ(r.kind, c.kind) << c.what;
    EXPECT_NEAR(r.power, c.power, 1e-6) << c.what;
  }
}

TEST_F(ConditionTest, ReadsTheDashOfAPlayerPushingThroughBumps) {
  // A half-power dash from standstill, pushed against the centre line in a
  // kick-off's hold or against the field's edge in play: placed back every
  // step and pushed aside by the bumps, the position tells nothing; the
  // velocity is the step's, bumped once or twice into a player pushing the
  // other way.
  struct Case {
    const char* what;
    bool held;
    double velocity_factor;
    Vector2D displacement;
    DashReading::Kind kind;
    double power;
  };
  const Vector2D aside(0.0, 0.04);
  const Case cases[] = {
      {"held, velocity kept", true, 1.0, aside, DashReading::Read, 50.0},
      {"held, bumped once", true, -0.1, aside, DashReading::Read, 50.0},
      {"held, bumped twice", true, 0.01, aside, DashReading::Read, 50.0},
      {"at the edge, bumped once", false, -0.1, aside, DashReading::Read, 50.0},
      {"at the edge, bumped twice", false, 0.01, aside, DashReading::Read, 50.0},
      // Pushed back a little: the push lies nearer what one bump would have
      // left of the step, a motion no longer than the push, than the
      // velocity itself.
      {"at the edge, bumped twice, pushed back", false, 0.01, Vector2D(-0.02, 0.03),
       DashReading::Read, 50.0},
      // Even two bumps leave a trickle: stopped, not pushing.
      {"at the edge, a trickle", false, 0.0001, aside, DashReading::Unreadable, 0.0},
  };
  const vemo::PlayerType& type = *vemo::PlayerTypeSet::i().get(0);
  for (const Case& c : cases) {
    Step step = serverStep(Vector2D(0.0, 0.0), 0.0, polar(0.3, 0.0));
    step.vel *= c.velocity_factor;
    const DashReading r =
        vemo::readDash(type, 1.0, step.prev_vel, step.prev_body, Vector2D(0.0, 0.0), c.displacement,
                       step.vel, step.body, polar(1.0, step.body), !c.held);
    EXPECT_EQ(r.kind, c.kind) << c.what;
    EXPECT_NEAR(r.power, c.power, 1e-6) << c.what;
  }
}

TEST_F(ConditionTest, ReadsTheServerStepsTable) {
  for (const vemo_test::ServerStep& s : vemo_test::serverSteps()) {
    const DashReading r = vemo::readDash(defaultType(), 1.0, s.prev_vel, s.body, s.prev_pos, s.pos,
                                         s.vel, s.body, polar(1.0, s.body), true);
    // A placement that kept the velocity, and a collision that turned it
    // back, still show the step's motion.
    EXPECT_EQ(r.kind, DashReading::Read) << s.what;
    if (s.power >= 100.0) {
      EXPECT_TRUE(r.full) << s.what;
    }
    // The noise moves a reading by at most its reach, some units of power.
    EXPECT_NEAR(r.power, s.power, 20.0) << s.what;
    EXPECT_LE(r.dash_low, s.power + 1e-6) << s.what;
    EXPECT_GE(r.dash_high, s.power - 1e-6) << s.what;
  }
}

TEST_F(ConditionTest, ReadsThePowerThroughTheEffort) {
  // The same motion is twice the power at half the effort.
  const Step step = serverStep(Vector2D(0.0, 0.0), 0.0, polar(0.15, 0.0));
  EXPECT_NEAR(readStep(step, 1.0).power, 25.0, 1e-6);
  EXPECT_NEAR(readStep(step, 0.5).power, 50.0, 1e-6);
}

// A match as the coach of the left team "TeamA" sees it: referee words and
// global views, through the real sensor and world model, with the estimator
// following each view.
class Scene {
 public:
  Scene() { M_world.init(vemo::LEFT, 13); }

  void referee(const GameTime& time, const char* word) {
    M_mode.update(word, time);
    M_world.updatePlayMode(M_mode, time);
  }

  struct Seen {
    const char* team;
    int unum;
    Vector2D pos;
    Vector2D vel;
    double body;
  };

  void see(const GameTime& time, const std::vector<Seen>& players) {
    std::string msg = "(see_global " + std::to_string(time.cycle()) +
                      " ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 30 0 0)"
                      " ((p \"TeamA\" 1 goalie) -50 0 0 0 0 0)";
    char buf[200];
    for (const Seen& p : players) {
      std::snprintf(buf, sizeof(buf), " ((p \"%s\" %d) %.6g %.6g %.6g %.6g %.0f 0)", p.team, p.unum,
                    p.pos.x, p.pos.y, p.vel.x, p.vel.y, p.body);
      msg += buf;
    }
    take(msg + ")", time);
  }

  // Own player unum alone, with a marker after its numbers ("t" a tackle,
  // "f" a foul's hold, "" none).
  void seeMarked(const GameTime& time, int unum, const Vector2D& pos, const Vector2D& vel,
                 const char* marker) {
    char buf[200];
    std::snprintf(buf, sizeof(buf),
                  "(see_global %ld ((g r) 52.5 0) ((g l) -52.5 0) ((b) 0 30 0 0)"
                  " ((p \"TeamA\" %d) %.6g %.6g %.6g %.6g 0 0%s%s))",
                  time.cycle(), unum, pos.x, pos.y, vel.x, vel.y, *marker ? " " : "", marker);
    take(buf, time);
  }

  bool jumped() const { return M_jumped; }

  vemo::GlobalWorldModel& world() { return M_world; }
  PlayerConditionEstimator& estimator() { return M_estimator; }

 private:
  void take(const std::string& msg, const GameTime& time) {
    M_sensor.parse(msg.c_str(), 13.0, time);
    M_world.updateAfterSeeGlobal(M_sensor, time);
    M_jumped = M_estimator.update(M_world);
  }

  bool M_jumped = false;
  vemo::GlobalWorldModel M_world;
  vemo::GlobalVisualSensor M_sensor;
  GameMode M_mode;
  PlayerConditionEstimator M_estimator;
};

// Player unum of team runs along x at full power from rest, cycles
// first..last, as the server moves a default-type player without noise.
// A run from rest of dashes giving accel each step, with noise along the
// run alternately ahead and back.
void runDashes(Scene& scene, const char* team, int unum, long first, long last, double accel,
               double noise) {
  Vector2D pos(-10.0, 5.0 * unum);
  Vector2D vel(0.0, 0.0);
  scene.see(GameTime(first - 1, 0), {{team, unum, pos, vel, 0.0}});
  for (long cycle = first; cycle <= last; ++cycle) {
    Vector2D motion = vel + Vector2D(accel, 0.0);
    if (motion.r() > 1.05) {
      motion *= 1.05 / motion.r();
    }
    motion.x += cycle % 2 == 0 ? noise : -noise;
    pos += motion;
    vel = motion * 0.4;
    scene.see(GameTime(cycle, 0), {{team, unum, pos, vel, 0.0}});
  }
}

void runFullPower(Scene& scene, const char* team, int unum, long first, long last) {
  runDashes(scene, team, unum, first, last, 0.6, 0.0);
}

TEST_F(ConditionTest, DashesJustBelowFullPowerAreChargedAsShown) {
  // A reading within the noise of a full dash is taken as one: most
  // running dashes are. But a player that keeps dashing a little below
  // full power would be charged too much step after step; its readings
  // lie below the full power, a full dasher's evenly about it.
  struct Case {
    const char* what;
    double accel;
    double noise;
    double low;
    double high;
  };
  // 100 steps of 100 from 8000, each regaining 45.
  const double full = 8000.0 - 100 * 55.0;
  const Case cases[] = {
      {"full power, noise evenly about it", 0.6, 0.05, full - 1e-6, full + 1e-6},
      // Power 94: charged the full power until its readings tell, then 94.
      {"a little below full power", 0.564, 0.0, full + 6.0 * 70, full + 6.0 * 100},
  };
  for (const Case& c : cases) {
    Scene scene;
    scene.referee(GameTime(0, 0), "kick_off_l");
    runDashes(scene, "TeamA", 2, 1, 100, c.accel, c.noise);
    const double stamina = scene.estimator().condition(vemo::LEFT, 2).stamina;
    EXPECT_GE(stamina, c.low) << c.what;
    EXPECT_LE(stamina, c.high) << c.what;
  }
}

TEST_F(ConditionTest, FollowsAFullPowerRunAndRestartsEachHalf) {
  Scene scene;
  scene.referee(GameTime(0, 0), "before_kick_off");
  scene.see(GameTime(0, 1), {{"TeamA", 2, Vector2D(-10.0, 10.0), Vector2D(0, 0), 0.0}});
  EXPECT_TRUE(scene.estimator().condition(vemo::LEFT, 2).estimated);
  EXPECT_FALSE(scene.estimator().condition(vemo::LEFT, 3).estimated);
  scene.referee(GameTime(0, 1), "kick_off_l");
  runFullPower(scene, "TeamA", 2, 1, 100);
  // Each full dash costs 100 and each step regains 45.
  const PlayerCondition& c = scene.estimator().condition(vemo::LEFT, 2);
  EXPECT_NEAR(c.stamina, 8000.0 - 100 * 55.0, 1e-6);
  EXPECT_NEAR(c.capacity, 130600.0 - 100 * 45.0, 1e-6);
  EXPECT_DOUBLE_EQ(c.recovery, 1.0);
  EXPECT_DOUBLE_EQ(c.effort, 1.0);

  // The second half's kick-off restores it, as the server does.
  scene.referee(GameTime(140, 0), "half_time");
  for (long stopped = 1; stopped <= 130; ++stopped) {
    scene.see(GameTime(140, stopped), {{"TeamA", 2, Vector2D(-10.0, 10.0), Vector2D(0, 0), 0.0}});
  }
  // Rested to full stamina in the break, but not to full capacity.
  EXPECT_DOUBLE_EQ(scene.estimator().condition(vemo::LEFT, 2).stamina, 8000.0);
  EXPECT_LT(scene.estimator().condition(vemo::LEFT, 2).capacity, 130600.0 - 100 * 45.0);
  scene.referee(GameTime(140, 130), "kick_off_r");
  runFullPower(scene, "TeamA", 2, 141, 141);
  EXPECT_NEAR(scene.estimator().condition(vemo::LEFT, 2).stamina, 8000.0 - 55.0, 1e-6);
  EXPECT_NEAR(scene.estimator().condition(vemo::LEFT, 2).capacity, 130600.0 - 45.0, 1e-6);
}

TEST_F(ConditionTest, DashesThatTurnTheBodySpendTheStaminaOfATiredOrExhaustedPlayer) {
  // The server shares a dash it cuts to the stamina left unevenly between
  // the two legs, which turns the body: the stamina is spent, and only the
  // step's regain is left. A two-leg dash turns the body too: a player
  // estimated fresh is charged the dash its motion shows.
  Scene scene;
  scene.referee(GameTime(0, 0), "kick_off_l");
  scene.referee(GameTime(0, 1), "play_on");
  const Vector2D start(-10.0, 0.0);
  scene.see(GameTime(0, 1), {{"TeamA", 4, start, Vector2D(0.0, 0.0), 0.0}});
  scene.see(GameTime(1, 0), {{"TeamA", 4, start + Vector2D(0.6, 0.0), Vector2D(0.24, 0.0), 0.0}});
  PlayerConditionEstimator& e = scene.estimator();
  ASSERT_NEAR(e.condition(vemo::LEFT, 4).stamina, 8000.0 - 100.0 + 45.0, 1e-6);

  // Half power along the body the step began with (0), which turned to -2.
  Vector2D pos = start + Vector2D(0.6, 0.0);
  Vector2D motion = Vector2D(0.24, 0.0) + polar(0.3, 0.0);
  pos += motion;
  scene.see(GameTime(2, 0), {{"TeamA", 4, pos, motion * 0.4, -2.0}});
  EXPECT_NEAR(e.condition(vemo::LEFT, 4).stamina, 7945.0 - 50.0 + 45.0, 1e-6);

  // The same again from -2 to -4, still estimated fresh: an exhausted
  // player's dashes turn its body step after step, a two-leg dasher's
  // hardly ever. Spent.
  motion = motion * 0.4 + polar(0.3, -2.0);
  pos += motion;
  scene.see(GameTime(3, 0), {{"TeamA", 4, pos, motion * 0.4, -4.0}});
  EXPECT_GT(e.condition(vemo::LEFT, 4).stamina, 0.0);
  EXPECT_LE(e.condition(vemo::LEFT, 4).stamina, 45.0);

  // A straight dash ends the run; tired (as it says), one turn alone is
  // spent.
  motion = motion * 0.4 + polar(0.3, -4.0);
  pos += motion;
  scene.see(GameTime(4, 0), {{"TeamA", 4, pos, motion * 0.4, -4.0}});
  ASSERT_TRUE(e.hearStamina(4, 1000.0, 0.0, GameTime(4, 0)));
  motion = motion * 0.4 + polar(0.3, -4.0);
  pos += motion;
  scene.see(GameTime(5, 0), {{"TeamA", 4, pos, motion * 0.4, -6.0}});
  EXPECT_GT(e.condition(vemo::LEFT, 4).stamina, 0.0);
  EXPECT_LE(e.condition(vemo::LEFT, 4).stamina, 45.0);
}

TEST_F(ConditionTest, SubstitutionRestoresThePlayer) {
  Scene scene;
  scene.referee(GameTime(0, 0), "kick_off_l");
  runFullPower(scene, "TeamA", 4, 1, 50);
  EXPECT_NEAR(scene.estimator().condition(vemo::LEFT, 4).stamina, 8000.0 - 50 * 55.0, 1e-6);
  // The same type again: only the server's announcement tells.
  EXPECT_TRUE(scene.estimator().noteSubstitution(vemo::LEFT, 4));
  runFullPower(scene, "TeamA", 4, 52, 53);
  EXPECT_NEAR(scene.estimator().condition(vemo::LEFT, 4).stamina, 8000.0 - 2 * 55.0, 1e-6);

  EXPECT_FALSE(scene.estimator().noteSubstitution(vemo::NEUTRAL, 4));
  EXPECT_FALSE(scene.estimator().noteSubstitution(vemo::LEFT, 12));
  EXPECT_FALSE(scene.estimator().condition(vemo::LEFT, 0).estimated);
  EXPECT_FALSE(scene.estimator().condition(vemo::NEUTRAL, 4).estimated);
}

TEST_F(ConditionTest, OpponentIsEstimatedFromItsSubstitutionOnceItsTypeIsKnown) {
  Scene scene;
  scene.referee(GameTime(0, 0), "kick_off_l");
  runFullPower(scene, "TeamB", 6, 1, 20);
  EXPECT_NEAR(scene.estimator().condition(vemo::RIGHT, 6).stamina, 8000.0 - 20 * 55.0, 1e-6);

  // Substituted: unknown until its type is determined, then counted from
  // the substitution on.
  scene.world().setPlayerType(vemo::RIGHT, 6, -1);
  runFullPower(scene, "TeamB", 6, 22, 40);
  EXPECT_FALSE(scene.estimator().condition(vemo::RIGHT, 6).estimated);
  scene.world().setPlayerType(vemo::RIGHT, 6, 0);
  runFullPower(scene, "TeamB", 6, 42, 42);
  // Full at the view of cycle 21, then 19 + 1 full dashes: the run restarts
  // from rest at 41, a step the estimate reads as well.
  EXPECT_NEAR(scene.estimator().condition(vemo::RIGHT, 6).stamina, 8000.0 - 21 * 55.0, 1e-6);
}

TEST_F(ConditionTest, WhatAPlayerSaysCorrectsTheEstimate) {
  Scene scene;
  scene.referee(GameTime(0, 0), "kick_off_l");
  runFullPower(scene, "TeamA", 7, 1, 40);
  const double seen = 8000.0 - 40 * 55.0;
  PlayerConditionEstimator& e = scene.estimator();
  ASSERT_NEAR(e.condition(vemo::LEFT, 7).stamina, seen, 1e-6);

  // The motion allows from seen (every dash a full one) to about 670
  // more (each 16.7 weaker, as the noise allows).
  ASSERT_NEAR(e.bounds(vemo::LEFT, 7).low.stamina, seen, 1e-6);
  ASSERT_GT(e.bounds(vemo::LEFT, 7).high.stamina, seen + 600.0);

  // Said a view ago: the estimate takes what was said, and the
  // correction carries over to now.
  EXPECT_TRUE(e.hearStamina(7, seen + 55.0 + 300.0, 80.0, GameTime(39, 0)));
  EXPECT_NEAR(e.condition(vemo::LEFT, 7).stamina, seen + 300.0, 1e-6);
  // A second saying narrows what the first left open: off by -80..80 then
  // (0.5 more a step since), by -30..130 now, so by -30..80.5; the bounds
  // narrow to what it says.
  EXPECT_TRUE(e.hearStamina(7, seen + 250.0, 80.0, GameTime(40, 0)));
  EXPECT_NEAR(e.condition(vemo::LEFT, 7).stamina, seen + 300.0 - 25.25, 1e-6);
  EXPECT_NEAR(e.bounds(vemo::LEFT, 7).low.stamina, seen + 170.0, 1e-6);
  EXPECT_NEAR(e.bounds(vemo::LEFT, 7).high.stamina, seen + 330.0, 1e-6);
  // Older than the last saying, too old, unknown player, not estimated,
  // nonsense accuracy.
  EXPECT_FALSE(e.hearStamina(7, 1000.0, 80.0, GameTime(39, 0)));
  EXPECT_FALSE(e.hearStamina(7, 1000.0, 80.0, GameTime(30, 0)));
  EXPECT_FALSE(e.hearStamina(12, 1000.0, 80.0, GameTime(40, 0)));
  EXPECT_FALSE(e.hearStamina(3, 1000.0, 80.0, GameTime(40, 0)));
  EXPECT_FALSE(e.hearStamina(7, 1000.0, -1.0, GameTime(40, 0)));
  EXPECT_NEAR(e.condition(vemo::LEFT, 7).stamina, seen + 300.0 - 25.25, 1e-6);
  EXPECT_TRUE(e.hearRecovery(7, 0.998, 0.0051, GameTime(40, 0)));
  EXPECT_DOUBLE_EQ(e.condition(vemo::LEFT, 7).recovery, 1.0);
  EXPECT_FALSE(e.hearRecovery(7, 0.9, 0.01, GameTime(20, 0)));
  EXPECT_TRUE(e.speaksOurProtocol(7));

  // A stamina the motion rules out is refused; so is a recovery of 0.9
  // while the stamina never came near its threshold.
  EXPECT_FALSE(e.hearStamina(7, seen - 500.0, 80.0, GameTime(40, 0)));
  EXPECT_FALSE(e.hearRecovery(7, 0.9, 0.0051, GameTime(40, 0)));
  EXPECT_NEAR(e.condition(vemo::LEFT, 7).stamina, seen + 300.0 - 25.25, 1e-6);
  EXPECT_DOUBLE_EQ(e.condition(vemo::LEFT, 7).recovery, 1.0);

  // A team that speaks a protocol of its own is heard no more.
  EXPECT_TRUE(e.speaksOurProtocol(7));
  e.noteForeignProtocol();
  EXPECT_FALSE(e.speaksOurProtocol(7));
  EXPECT_FALSE(e.hearStamina(7, seen + 250.0, 80.0, GameTime(40, 0)));
  EXPECT_FALSE(e.speaksOurProtocol(12));
}

TEST_F(ConditionTest, StepsWhereTheServerTakesNoCommandAreNotCharged) {
  // Player 3 at full power until cycle 10, then as each case says; the
  // estimate after cycle 20, which a full dash charges 55 a step.
  struct Case {
    const char* what;
    const char* flag;  // shown from cycle 11 to 19
    double stamina;
  };
  const double rested = 8000.0 - 10 * 55.0 + 10 * 45.0;
  const Case cases[] = {
      // The tackle freezes the player: the server ignores its dashes
      // while the view shows t, and one step more; only the regain.
      {"tackle", "t", rested},
      {"foul", "f", rested},
  };
  for (const Case& c : cases) {
    Scene scene;
    scene.referee(GameTime(0, 0), "kick_off_l");
    runFullPower(scene, "TeamA", 3, 1, 10);
    const Vector2D stop(-5.0, 15.0);
    for (long cycle = 11; cycle <= 20; ++cycle) {
      // Moved by the referee, then sliding, the velocity decaying.
      const double speed = 0.4 * std::pow(0.4, static_cast<double>(cycle - 11));
      scene.seeMarked(GameTime(cycle, 0), 3, stop + Vector2D(0.1 * (cycle - 10), 0.0),
                      Vector2D(speed, 0.0), cycle < 20 ? c.flag : "");
    }
    const PlayerConditionEstimator& e = scene.estimator();
    EXPECT_NEAR(e.condition(vemo::LEFT, 3).stamina, c.stamina, 1.0) << c.what;
    EXPECT_LE(e.bounds(vemo::LEFT, 3).low.stamina, c.stamina + 1.0) << c.what;
    EXPECT_GE(e.bounds(vemo::LEFT, 3).high.stamina, c.stamina - 1.0) << c.what;
  }
}

TEST_F(ConditionTest, AViewFarAheadStartsTheEstimateAgainWithoutWalkingTheSteps) {
  Scene scene;
  scene.referee(GameTime(0, 0), "kick_off_l");
  runFullPower(scene, "TeamA", 5, 1, 40);
  PlayerConditionEstimator& e = scene.estimator();
  ASSERT_NEAR(e.condition(vemo::LEFT, 5).stamina, 8000.0 - 40 * 55.0, 1e-6);
  // Fifty steps are walked...
  scene.seeMarked(GameTime(90, 0), 5, Vector2D(20.0, 25.0), Vector2D(0, 0), "");
  EXPECT_FALSE(scene.jumped());
  // ... one more is a jump: the estimate goes on from where it was, its
  // bounds opened to anything the steps may have done.
  scene.seeMarked(GameTime(2147483647L, 0), 5, Vector2D(20.0, 25.0), Vector2D(0, 0), "");
  EXPECT_TRUE(scene.jumped());
  EXPECT_EQ(e.jumpedFrom(), GameTime(90, 0));
  const vemo::ConditionBounds& b = e.bounds(vemo::LEFT, 5);
  EXPECT_DOUBLE_EQ(b.low.stamina, 0.0);
  EXPECT_DOUBLE_EQ(b.high.stamina, 8000.0);
  EXPECT_DOUBLE_EQ(b.capacityLow(), 0.0);
  EXPECT_TRUE(e.condition(vemo::LEFT, 5).estimated);
}

// Player unum of TeamA runs along x from where runAtPower left it, dashing
// with power at effort 1, cycles first..last, without noise.
struct Runner {
  Vector2D pos{-10.0, 0.0};
  Vector2D vel{0.0, 0.0};

  void run(Scene& scene, int unum, double power, long first, long last) {
    if (first == 1) {
      scene.see(GameTime(0, 0), {{"TeamA", unum, pos, vel, 0.0}});
    }
    for (long cycle = first; cycle <= last; ++cycle) {
      Vector2D motion = vel + Vector2D(power * 0.006, 0.0);
      if (motion.r() > 1.05) {
        motion *= 1.05 / motion.r();
      }
      pos += motion;
      vel = motion * 0.4;
      scene.see(GameTime(cycle, 0), {{"TeamA", unum, pos, vel, 0.0}});
    }
  }
};

TEST_F(ConditionTest, WhatAPlayerSaysReachesBackToItsThresholds) {
  Scene scene;
  scene.referee(GameTime(0, 0), "kick_off_l");
  Runner runner;
  // Dashes of 60 against a regain of 45: 15 a step.
  runner.run(scene, 4, 60.0, 1, 300);
  PlayerConditionEstimator& e = scene.estimator();
  ASSERT_NEAR(e.condition(vemo::LEFT, 4).stamina, 8000.0 - 300 * 15.0, 1e-6);

  // More than estimated: the steps kept are estimated again from a higher
  // stamina, which lands on what was said.
  EXPECT_TRUE(e.hearStamina(4, 3900.0, 10.0, GameTime(300, 0)));
  EXPECT_NEAR(e.condition(vemo::LEFT, 4).stamina, 3900.0, 1e-6);
  EXPECT_DOUBLE_EQ(e.condition(vemo::LEFT, 4).recovery, 1.0);

  // Less: the steps since (what was said before holds) are estimated again
  // from a lower stamina, and those below the thresholds (stamina 2400)
  // lower the recovery and effort as the server's did; each dash then costs
  // more.
  runner.run(scene, 4, 60.0, 301, 400);
  EXPECT_TRUE(e.hearStamina(4, 500.0, 10.0, GameTime(400, 0)));
  const PlayerCondition low = e.condition(vemo::LEFT, 4);
  // Each step crossing a threshold moves the end by a dash's cost in
  // effort: the search lands within some units of what was said.
  EXPECT_NEAR(low.stamina, 500.0, 30.0);
  EXPECT_LT(low.recovery, 0.9);
  EXPECT_LT(low.effort, 0.8);

  // A full-power dash at effort 1 is more than that effort allows: the
  // effort is raised to the least the motion shows, noise allowed.
  runner.run(scene, 4, 100.0, 401, 401);
  EXPECT_GT(e.condition(vemo::LEFT, 4).effort, 0.8);
}

TEST_F(ConditionTest, AStrongerDashThanTheEffortAllowsLiftsTheEstimateOverTheThresholds) {
  Scene scene;
  scene.referee(GameTime(0, 0), "kick_off_l");
  Runner runner;
  runner.run(scene, 4, 60.0, 1, 300);
  PlayerConditionEstimator& e = scene.estimator();
  // The estimate left 1,200 low, under the thresholds (stamina 2400), by a
  // vague saying; the player runs on at 40, below the regain, with its
  // effort whole, while the estimated effort and recovery fall.
  ASSERT_TRUE(e.hearStamina(4, 2300.0, 1500.0, GameTime(300, 0)));
  const PlayerCondition said = e.condition(vemo::LEFT, 4);
  runner.run(scene, 4, 40.0, 301, 340);
  ASSERT_LT(e.condition(vemo::LEFT, 4).effort, 0.85);

  // A full dash shows an effort of at least 0.87: the stamina was higher,
  // high enough for the effort and the recovery not to have fallen since
  // the steps kept began (with the saying), rather than just enough for
  // 0.87, which would leave the estimate under the thresholds, falling
  // again.
  runner.run(scene, 4, 100.0, 341, 341);
  const PlayerCondition c = e.condition(vemo::LEFT, 4);
  EXPECT_DOUBLE_EQ(c.effort, said.effort);
  EXPECT_DOUBLE_EQ(c.recovery, said.recovery);
  EXPECT_GT(c.stamina, 2400.0 - 55.0);
}

// What the coach of the left team received in a real match on rcssserver
// 19 (its offline client log): the work style on both sides, 20 seconds a
// half, server::stamina_capacity=5000 (spent in each half) and
// server::drop_ball_time=15 (a drop ball soon frees the players the
// kick-off holds at the centre line). The truth is the server's game log of
// the same match: per shown cycle and own player, "cycle unum stamina effort
// recovery capacity".
constexpr const char* CAPTURE = "condition/work-capacity5000.ocl.gz";
constexpr const char* TRUTH = "condition/work-capacity5000-truth.txt.gz";
// The first 200 cycles of another such match, with the default capacity
// and drop_ball_time: nobody takes the kick-off, so for 100 cycles the
// workers push at the centre line against the opponents, bumping into
// them, placed back each step.
constexpr const char* HOLD_CAPTURE = "condition/work-kick-off-hold.ocl.gz";
constexpr const char* HOLD_TRUTH = "condition/work-kick-off-hold-truth.txt.gz";
// WrightEagle BASE on both sides, synchronous, 40 seconds a half and
// server::stamina_capacity=12000: the capacity runs out late in each half,
// the stamina then stops regaining and the recovery falls below 1 for
// players who run on. The opponents are left out of the views: the figures
// are of our players.
constexpr const char* EXHAUSTED_CAPTURE = "condition/wrighteagle-capacity12000.ocl.gz";
constexpr const char* EXHAUSTED_TRUTH = "condition/wrighteagle-capacity12000-truth.txt.gz";

// Feeds the coach's received messages to the parameters, the sensor, the
// play mode, the world model and the estimator as the coach's dispatcher
// does (each view of a stopped cycle is a new time), and scores each view
// of a running cycle against the truth: the figures of the own field
// players.
vemo_test::ConditionScore::Figures replayCapture(
    const std::string& log,
    const std::map<std::pair<long, int>, vemo_test::ConditionValues>& truth) {
  vemo::GlobalWorldModel world;
  world.init(vemo::LEFT, 13);
  vemo::GlobalVisualSensor sensor;
  GameMode mode;
  PlayerConditionEstimator estimator;
  GameTime now(-1, 0);
  bool stopped = true;
  vemo_test::ConditionScore score;
  for (const std::string& msg : vemo_test::splitLines(log)) {
    long cycle = 0;
    char word[64];
    int unum = 0;
    int type = 0;
    if (msg.rfind("(server_param ", 0) == 0) {
      // A capture starts the parameters and types anew (an earlier one's
      // types would stay: the set keeps the first of each id).
      ServerParam::instance().parse(msg.c_str(), 13.0);
      vemo::PlayerTypeSet::instance().clear(ServerParam::i());
      vemo::PlayerTypeSet::instance().resetDefaultType(ServerParam::i());
    } else if (msg.rfind("(player_param ", 0) == 0) {
      vemo::PlayerParam::instance().parse(msg.c_str(), 13.0);
    } else if (msg.rfind("(player_type ", 0) == 0) {
      vemo::PlayerTypeSet::instance().insert(PlayerType(ServerParam::i(), msg.c_str(), 13.0));
    } else if (std::sscanf(msg.c_str(), "(see_global %ld ", &cycle) == 1) {
      now.assign(cycle, stopped && cycle == now.cycle() ? now.stopped() + 1 : 0);
      sensor.parse(msg.c_str(), 13.0, now);
      world.updateAfterSeeGlobal(sensor, now);
      estimator.update(world);
      for (unum = 2; unum <= 11 && now.stopped() == 0; ++unum) {
        const auto it = truth.find({cycle, unum});
        if (it == truth.end()) {
          continue;
        }
        const PlayerCondition& c = estimator.condition(vemo::LEFT, unum);
        const vemo::ConditionBounds& b = estimator.bounds(vemo::LEFT, unum);
        score.add({c.stamina, c.effort, c.recovery, c.capacity}, b.low.stamina, b.high.stamina,
                  b.capacityLow(), b.capacityHigh(), it->second);
      }
    } else if (std::sscanf(msg.c_str(), "(hear %ld referee %63[^)]", &cycle, word) == 2) {
      if (!(stopped && cycle == now.cycle())) {
        now.assign(cycle, 0);
      }
      if (mode.update(word, now)) {
        stopped = mode.isServerCycleStoppedMode();
        world.updatePlayMode(mode, now);
      }
    } else if (std::sscanf(msg.c_str(), "(change_player_type %d %d)", &unum, &type) == 2) {
      world.setPlayerType(vemo::LEFT, unum, type);
      estimator.noteSubstitution(vemo::LEFT, unum);
    } else if (std::sscanf(msg.c_str(), "(change_player_type %d)", &unum) == 1) {
      world.setPlayerType(vemo::RIGHT, unum, -1);
      estimator.noteSubstitution(vemo::RIGHT, unum);
    }
  }
  return score.figures(ServerParam::i().staminaMax(), ServerParam::i().staminaCapacity());
}

// The figures over a capture in the test data, against its truth.
vemo_test::ConditionScore::Figures replayCaptureFile(const char* capture, const char* truth_file) {
  const std::string log = vemo_test::readGzipFile(vemo_test::testDataPath(capture));
  const auto truth = vemo_test::readConditionTruth(truth_file);
  EXPECT_FALSE(log.empty()) << capture;
  EXPECT_FALSE(truth.empty()) << truth_file;
  // The world model reports the opponents' types it determines.
  vemo_test::CaptureStdout quiet_out;
  vemo_test::CaptureStderr quiet_err;
  return replayCapture(log, truth);
}

TEST_F(ConditionTest, RealMatchesAreFollowed) {
  struct Case {
    const char* capture;
    const char* truth;
    int count;
    double within1;
    double within5;
    double effort;
    double recovery;
    double capacity_p90;
    double covered;
  };
  const Case cases[] = {
      // Ten field players over the 398 cycles shown after kick-off.
      // Measured: stamina within 1% of stamina_max in 100% of them, effort
      // and recovery exact in 96.3% (a recovery step lost at the first
      // cycles below the threshold, where the stamina estimate is a few
      // units off), capacity error p90 0.0008% of the initial capacity.
      // The truth lies within the bounds in all of them (the noise's
      // reach, charged at its worst each step).
      {CAPTURE, TRUTH, 3980, 98.0, 99.5, 96.0, 96.0, 0.01, 99.5},
      // Ten field players over 200 cycles. Measured: stamina within 1% in
      // 99.2% of them and within 5% in all, effort and recovery exact in
      // all, within the bounds in 99.85%. Read as unreadable, the bumped
      // steps had been charged the last power read, often a bump's
      // trickle: 62.2% and 80.7%, effort and recovery 90.9%; before the
      // first view of a stoppage counted as one step and the capacity's
      // bounds took the mixed extremes, 90.6% within 1% and 97.85% within
      // the bounds.
      {HOLD_CAPTURE, HOLD_TRUTH, 2000, 97.0, 99.0, 98.0, 98.0, 0.01, 99.5},
      // Ten field players over 797 cycles. Measured: stamina within 1% in
      // 90.9% and within 5% in all, effort and recovery exact in 97.1%,
      // capacity error p90 0.23%. Charged the last power read at every
      // collision, and two steps for the first view of a stoppage, they
      // were 67.7%, 90.3%, 96.1% and 0.32%.
      {EXHAUSTED_CAPTURE, EXHAUSTED_TRUTH, 7970, 88.0, 99.5, 96.5, 96.5, 0.3, 99.5},
  };
  for (const Case& c : cases) {
    const vemo_test::ConditionScore::Figures a = replayCaptureFile(c.capture, c.truth);
    EXPECT_EQ(a.count, c.count) << c.capture;
    EXPECT_GE(a.within1, c.within1) << c.capture;
    EXPECT_GE(a.within5, c.within5) << c.capture;
    EXPECT_GE(a.effort, c.effort) << c.capture;
    EXPECT_GE(a.recovery, c.recovery) << c.capture;
    EXPECT_LE(a.capacity_p90, c.capacity_p90) << c.capture;
    EXPECT_GE(a.covered, c.covered) << c.capture;
  }
}

}  // namespace
