#include "vemo/coach/player_type_analyzer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/capture.h"
#include "tests/support/debug_log.h"
#include "tests/support/param_guard.h"
#include "vemo/coach/global_visual_sensor.h"
#include "vemo/coach/global_world_model.h"
#include "vemo/common/game_mode.h"
#include "vemo/common/logger.h"
#include "vemo/common/player_param.h"
#include "vemo/common/player_type.h"
#include "vemo/common/server_param.h"

namespace {

using vemo::GameMode;
using vemo::GameTime;
using vemo::GlobalVisualSensor;
using vemo::GlobalWorldModel;
using vemo::PlayerType;
using vemo::Vector2D;

// Every analyzer here works with the real server's parameters and the 18
// player types of the seed-7 match: player_rand 0.1, pt_max 1 and no spare
// default type, so without the motion check type 0 is ruled out for every
// field player. Each test loads them afresh and leaves the sets as it found
// them.
class PlayerTypeAnalyzer : public vemo_test::ParamTest {
 protected:
  void SetUp() override {
    loadRealParameters();
    ASSERT_EQ(vemo::PlayerTypeSet::i().playerTypeMap().size(), 18u);
  }

 public:
  // The parameter sets of the real match, all types but skipped_type.
  static void loadRealParameters(int skipped_type = -1) {
    std::ifstream in(vemo_test::testDataPath("coach/seed7-params.txt"));
    ASSERT_TRUE(in.is_open());
    vemo::PlayerTypeSet::instance().clear(vemo::ServerParam::i());
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("(server_param ", 0) == 0) {
        vemo::ServerParam::instance().parse(line.c_str(), 13.0);
        vemo::PlayerTypeSet::instance().resetDefaultType(vemo::ServerParam::i());
      } else if (line.rfind("(player_param ", 0) == 0) {
        vemo::PlayerParam::instance().parse(line.c_str(), 13.0);
      } else if (line.rfind("(player_type ", 0) == 0) {
        const PlayerType type(vemo::ServerParam::i(), line.c_str(), 13.0);
        if (type.id() != skipped_type) {
          vemo::PlayerTypeSet::instance().insert(type);
        }
      }
    }
  }
};

const PlayerType& type(int id) { return *vemo::PlayerTypeSet::i().get(id); }

// The coach's dispatcher notes each parameter message it reads; these world
// models get the sets directly, as if every message had come.
void noteParametersRead(GlobalWorldModel& world) {
  vemo::ParameterReceipt& receipt = world.parameters();
  receipt.noteServerParam();
  receipt.notePlayerParam();
  for (const auto& entry : vemo::PlayerTypeSet::i().playerTypeMap()) {
    receipt.notePlayerType(entry.first);
  }
}

// The acceleration of a full-power dash of type id.
double fullDash(int id) {
  return type(id).dashRate(type(id).effortMax()) * vemo::ServerParam::i().maxDashPower();
}

// One player as a global view shows it.
struct Seen {
  int unum;
  Vector2D pos;
  Vector2D vel;
  double body;
  const char* marks = "";  // " k" when it kicked
  bool goalie = false;
};

// Opponent 5 before and after the turn only type 15 can make.
Seen turnStart() { return {5, {0, 0}, {0.5, 0}, 0}; }
Seen turnEnd() { return {5, {0.5, 0}, Vector2D(0.5, 0) * type(15).playerDecay(), 75}; }

// A match as the coach of the left team "TeamA" sees it, driven the way the
// coach's dispatcher drives the world model: referee words and global views.
class Scene {
 public:
  // The checks alone, unless the motion check is asked for.
  explicit Scene(bool analyze_motion = false) {
    M_world.init(vemo::LEFT, 13);
    M_world.setAnalyzeMotion(analyze_motion);
    noteParametersRead(M_world);
  }

  void referee(long cycle, const char* word) {
    M_mode.update(word, GameTime(cycle, 0));
    M_world.updatePlayMode(M_mode, GameTime(cycle, 0));
  }

  // The server announced that opponent unum changed its type.
  void substituted(int unum) { M_world.setPlayerType(vemo::RIGHT, unum, -1); }

  // One view: our goalie, the given teammates and opponents, and the ball.
  void see(long cycle, const std::vector<Seen>& opponents,
           const Vector2D& ball = Vector2D(0.0, 30.0), const Vector2D& ball_vel = Vector2D(),
           const std::vector<Seen>& teammates = {}) {
    see(GameTime(cycle, 0), opponents, ball, ball_vel, teammates);
  }

  void see(const GameTime& time, const std::vector<Seen>& opponents,
           const Vector2D& ball = Vector2D(0.0, 30.0), const Vector2D& ball_vel = Vector2D(),
           const std::vector<Seen>& teammates = {}) {
    std::string msg = "(see_global " + std::to_string(time.cycle()) +
                      " ((g r) 52.5 0) ((g l) -52.5 0) ((b) " + number(ball.x) + number(ball.y) +
                      number(ball_vel.x) + number(ball_vel.y) +
                      ") ((p \"TeamA\" 1 goalie) -50 0 0 0 0 0)";
    for (const Seen& p : teammates) {
      msg += entry("TeamA", p);
    }
    for (const Seen& p : opponents) {
      msg += entry("TeamB", p);
    }
    msg += ")";
    M_sensor.parse(msg.c_str(), 13.0, time);
    M_world.updateAfterSeeGlobal(M_sensor, time);
  }

  // Opponent 5 turns as only type 15 can, seen at the two times.
  void turn(const GameTime& start, const GameTime& end) {
    see(start, {turnStart()});
    see(end, {turnEnd()});
  }
  void turn(long start, long end) { turn(GameTime(start, 0), GameTime(end, 0)); }

  // What the coach's dispatcher has read, as the analyzer sees it.
  vemo::ParameterReceipt& parameters() { return M_world.parameters(); }

  int heteroID(int unum) const { return M_world.heteroID(vemo::RIGHT, unum); }
  std::string settledBy(int unum) const { return M_world.analyzer().settledBy(unum); }
  const vemo::PlayerTypeAnalyzer& analyzer() const { return M_world.analyzer(); }

 private:
  static std::string number(double value) {
    char buf[32];
    std::snprintf(buf, sizeof(buf), " %.10g", value);
    return buf;
  }

  static std::string entry(const char* team, const Seen& p) {
    return std::string(" ((p \"") + team + "\" " + std::to_string(p.unum) +
           (p.goalie ? " goalie)" : ")") + number(p.pos.x) + number(p.pos.y) + number(p.vel.x) +
           number(p.vel.y) + number(p.body) + " 0" + p.marks + ")";
  }

  GlobalWorldModel M_world;
  GlobalVisualSensor M_sensor;
  GameMode M_mode;
};

// Opponent 5, substituted, plays two cycles of motion in play on.
struct MotionCase {
  const char* what;
  std::vector<Seen> views;  // opponent 5 in the views of cycles 0, 1, ...
  Vector2D ball[2];         // the ball in the first two views
  std::string output;       // what the coach prints
  const char* settled_by;   // the check that left one type
};

std::string determined(long cycle, int type_id) {
  return "[" + std::to_string(cycle) +
         ", 0] TeamA Coach: determined opponent 5 type = " + std::to_string(type_id) + "\n";
}

std::string restarted(long cycle) {
  return "[" + std::to_string(cycle) +
         ", 0] TeamA Coach: no player type for opponent 5. restart analysis.\n";
}

void play(Scene& scene, const MotionCase& c) {
  scene.referee(0, "play_on");
  scene.substituted(5);
  for (std::size_t i = 0; i < c.views.size(); ++i) {
    const Vector2D ball = i < 2 ? c.ball[i] : c.ball[1];
    const Vector2D ball_vel = i == 1 ? c.ball[1] - c.ball[0] : Vector2D();
    scene.see(static_cast<long>(i), {c.views[i]}, ball, ball_vel);
  }
}

TEST_F(PlayerTypeAnalyzer, EachCheckRulesOutWhatTheMotionExcludes) {
  const Vector2D far_ball(0.0, 30.0);
  // A kick with noise at its largest, along the motion: only the type with
  // the largest decay leaves a residual within the noise.
  const Vector2D slow(0.4, 0.0);
  const Vector2D kicked_on = slow * (1.0 + 0.0999);
  const Vector2D kicked_back = slow * (1.0 - 0.0999);

  const std::vector<MotionCase> cases = {
      {"a turn of 75 degrees at speed 0.5 needs the smallest inertia (type 15)",
       {turnStart(), turnEnd()},
       {far_ball, far_ball},
       determined(1, 15),
       "turn_moment"},
      {"a velocity decayed with the noise along the motion fits only decay 0.49 (type 14)",
       {{5, {0, 0}, slow, 0}, {5, kicked_on, kicked_on * type(14).playerDecay(), 0, " k"}},
       {far_ball, far_ball},
       determined(1, 14),
       "decay"},
      {"a velocity decayed with the noise against the motion fits only decay 0.32 (type 15)",
       {{5, {0, 0}, slow, 0}, {5, kicked_back, kicked_back * type(15).playerDecay(), 0, " k"}},
       {far_ball, far_ball},
       determined(1, 15),
       "decay"},
      {"a turn across 180 degrees is a turn of 20 degrees, and no dash",
       {{5, {0, 0}, slow, 170}, {5, kicked_on, kicked_on * type(14).playerDecay(), -170}},
       {far_ball, far_ball},
       determined(1, 14),
       "decay"},
      {"a dash against the motion that only the strongest dash produces (type 8)",
       {{5, {0, 0}, {-0.62, 0}, 0},
        {5, {fullDash(8) - 0.62, 0}, Vector2D(fullDash(8) - 0.62, 0) * type(8).playerDecay(), 0}},
       {far_ball, far_ball},
       determined(1, 8),
       "speed_max"},
      {"a kick from 1.18 m, reached only by the largest kickable area (type 1)",
       {{5, {0, 0}, {0, 0}, 0}, {5, {0, 0}, {0, 0}, 0, " k"}},
       {{1.18, 0}, {1.6, 0}},
       determined(1, 1),
       "kick"},
      {"a step of 3 m that no type can run restarts the analysis",
       {{5, {0, 0}, {0, 0}, 0}, {5, {3, 0}, {0, 0}, 0}},
       {far_ball, far_ball},
       restarted(1),
       ""},
      {"a ball that stays where it was was not kicked",
       {{5, {0, 0}, {0, 0}, 0}, {5, {0, 0}, {0, 0}, 0, " k"}},
       {{1.18, 0}, {1.18, 0}},
       "",
       ""},
  };
  // The motion check agrees with every one of them.
  for (const bool analyze_motion : {false, true}) {
    for (const MotionCase& c : cases) {
      Scene scene(analyze_motion);
      vemo_test::CaptureStdout out;
      play(scene, c);
      EXPECT_EQ(out.str(), c.output) << c.what << ", motion " << analyze_motion;
      EXPECT_EQ(scene.settledBy(5), c.settled_by) << c.what << ", motion " << analyze_motion;
    }
  }
}

TEST_F(PlayerTypeAnalyzer, RealServerNoiseAndRoundingNeverRuleOutTheTrueType) {
  const double decay = type(14).playerDecay();

  {
    // The server writes six significant digits: with the noise at its
    // largest, the rounded figures leave a residual above the bare noise.
    Scene scene;
    vemo_test::CaptureStdout out;
    scene.referee(0, "play_on");
    scene.substituted(5);
    scene.see(0, {{5, {0, 0}, {0.302663, 0}, 0}});
    scene.see(1, {{5, {0.33293, 0}, {0.163225, 0}, 0, " k"}});
    EXPECT_EQ(out.str(), determined(1, 14));
  }
  {
    // Type 14 runs, turns 42 degrees (its most at that speed) and dashes at
    // full power; the noise is at its largest, almost along the dash. Then a
    // kick shows its decay: the dash must not have ruled it out.
    Scene scene;
    vemo_test::CaptureStdout out;
    scene.referee(0, "play_on");
    scene.substituted(5);
    const Vector2D prev = Vector2D::polar2vector(0.25, 42.0);
    const Vector2D mid = prev + Vector2D(fullDash(14), 0.0);
    const Vector2D moved = mid + Vector2D::polar2vector(0.1 * mid.r(), -1.55);
    const Vector2D kicked = moved * decay * (1.0 + 0.0999);
    scene.see(0, {{5, {0, 0}, prev, 0}});
    scene.see(1, {{5, moved, moved * decay, 0}});
    scene.see(2, {{5, moved + kicked, kicked * decay, 0, " k"}});
    EXPECT_EQ(out.str(), determined(2, 14));
  }
}

TEST_F(PlayerTypeAnalyzer, DeterminesOnlyFromEveryParameterMessage) {
  // Opponent 5 turns as only type 15 can: every other type with a record is
  // ruled out.
  struct Case {
    const char* what;
    bool server_param;
    bool player_param;
    int no_record;  // the type the set has no record of, if any
  };
  const Seen start = turnStart();
  const Seen end = turnEnd();
  const Case cases[] = {
      {"no record of type 3, which nothing could rule out", true, true, 3},
      {"no record of the true type", true, true, 15},
      {"no server parameters", false, true, -1},
      {"no player parameters", true, false, -1},
  };
  for (const bool analyze_motion : {false, true}) {
    for (const Case& c : cases) {
      const std::string what = std::string(c.what) + (analyze_motion ? ", motion" : "");
      loadRealParameters(c.no_record);
      Scene scene(analyze_motion);
      vemo::ParameterReceipt read;
      if (c.server_param) {
        read.noteServerParam();
      }
      if (c.player_param) {
        read.notePlayerParam();
      }
      for (const auto& entry : vemo::PlayerTypeSet::i().playerTypeMap()) {
        read.notePlayerType(entry.first);
      }
      scene.parameters() = read;
      vemo_test::CaptureStdout out;
      vemo_test::CaptureStderr gap;
      scene.referee(0, "play_on");
      scene.substituted(5);
      scene.see(0, {start});
      scene.see(1, {end});
      EXPECT_EQ(scene.heteroID(5), -1) << what;
      EXPECT_EQ(out.str().find("determined"), std::string::npos) << what << out.str();

      // What was missing comes late: the next turn decides.
      loadRealParameters();
      scene.parameters().noteServerParam();
      scene.parameters().notePlayerParam();
      scene.parameters().notePlayerType(c.no_record);
      scene.see(10, {start});
      scene.see(11, {end});
      EXPECT_EQ(scene.heteroID(5), 15) << what;
    }
  }
}

TEST_F(PlayerTypeAnalyzer, AnalysesOnlyConsecutiveViewsInOneFreePlayMode) {
  // The turn split by a kick in for the right team.
  const auto kickInBetween = [](Scene& s) {
    s.see(0, {turnStart()});
    s.referee(1, "kick_in_r");
    s.see(1, {turnEnd()});
  };
  // The turn at cycles start and end, after a view at cycle 0 without it.
  const auto turnAfterAnEmptyView = [](long start, long end) {
    return [start, end](Scene& s) {
      s.see(0, {});
      s.turn(start, end);
    };
  };
  struct Case {
    const char* what;
    const char* mode;  // the play mode from cycle 0, if any
    bool substituted;  // opponent 5 before the views
    std::function<void(Scene&)> views;
    int type;  // the answer afterwards
  };
  const std::vector<Case> cases = {
      {"views two cycles apart", "play_on", true, turnAfterAnEmptyView(1, 3), -1},
      {"a change of play mode between the views", "play_on", true, kickInBetween, -1},
      {"a change of the side of a set play", "kick_in_l", true, kickInBetween, -1},
      {"kick off", "kick_off_r", true, turnAfterAnEmptyView(1, 2), -1},
      {"before kick off", nullptr, true, turnAfterAnEmptyView(1, 2), -1},
      {"an opponent never substituted", "play_on", false, [](Scene& s) { s.turn(0, 1); }, 0},
      {"the first consecutive step after a gap", "play_on", true, turnAfterAnEmptyView(2, 3), 15},
  };
  for (const bool analyze_motion : {false, true}) {
    for (const Case& c : cases) {
      Scene scene(analyze_motion);
      vemo_test::CaptureStdout out;
      vemo_test::CaptureStderr err;
      if (c.mode != nullptr) {
        scene.referee(0, c.mode);
      }
      if (c.substituted) {
        scene.substituted(5);
      }
      c.views(scene);
      EXPECT_EQ(scene.heteroID(5), c.type) << c.what << ", motion " << analyze_motion;
      EXPECT_EQ(out.str().empty(), c.type != 15) << c.what << ": " << out.str();
    }
  }
}

TEST_F(PlayerTypeAnalyzer, ExtremeCycleNumbersFollowTheSameSequenceRule) {
  const long MAX = std::numeric_limits<long>::max();
  const long MIN = std::numeric_limits<long>::min();
  // The first step takes in the play mode; the second shows the turn only
  // type 15 can make, and is analysed when it follows the first.
  struct Case {
    GameTime times[3];
    int type;
  };
  const Case cases[] = {
      {{{MAX, 0}, {MAX, 1}, {MAX, 2}}, 15},
      {{{MAX - 2, 0}, {MAX - 1, 0}, {MAX, 0}}, 15},
      {{{MAX - 1, 0}, {MAX, 0}, {MIN, 0}}, -1},
  };
  for (const Case& c : cases) {
    Scene scene;
    vemo_test::CaptureStdout out;
    vemo_test::CaptureStderr err;
    scene.referee(0, "play_on");
    scene.substituted(5);
    scene.see(c.times[0], {});
    scene.turn(c.times[1], c.times[2]);
    EXPECT_EQ(scene.heteroID(5), c.type) << c.times[2];
  }
}

TEST_F(PlayerTypeAnalyzer, CountsTypesTheServerNamesButKeepsOnlyWhatItRuledOut) {
  // The turn only type 15 can make, with the 18 types of the match stored. A
  // type the server counts but never described cannot be ruled out, so it
  // keeps the analysis open; a count far beyond the stored types must cost
  // no more than the stored types do.
  struct Case {
    const char* player_types;
    int type;  // the answer afterwards
  };
  const Case cases[] = {{"18", 15}, {"19", -1}, {"2000000000", -1}};
  for (const Case& c : cases) {
    vemo::PlayerParam::instance().parse(
        ("(player_param (player_types " + std::string(c.player_types) + "))").c_str(), 13.0);
    Scene scene;
    vemo_test::CaptureStdout out;
    scene.referee(0, "play_on");
    scene.substituted(5);
    scene.turn(0, 1);
    EXPECT_EQ(scene.heteroID(5), c.type) << c.player_types;
  }
}

TEST_F(PlayerTypeAnalyzer, LeavesOutPlayersTheRefereeOrACollisionMayHaveMoved) {
  // The dash that only type 8 produces, from position at; it would be
  // determined at cycle 1 if nothing else moved it.
  const auto dash = [](const Vector2D& at) {
    const Vector2D step(fullDash(8) - 0.62, 0);
    return std::vector<Seen>{{5, at, {-0.62, 0}, 0},
                             {5, at + step, step * type(8).playerDecay(), 0}};
  };
  struct Case {
    const char* what;
    const char* mode;
    Vector2D at;    // where opponent 5 starts
    Vector2D ball;  // where the ball lies
    std::vector<Seen> teammates;
  };
  const std::vector<Case> cases = {
      {"within 12 m of the ball at our free kick", "free_kick_l", {0, 0}, {8, 5}, {}},
      {"in our penalty area at our goal kick", "goal_kick_l", {-40, 20}, {-47, -9}, {}},
      {"far outside the field", "play_on", {0, 37.5}, {0, 20}, {}},
      {"touching the ball", "play_on", {0, 0}, {0.2, 0.3}, {}},
      {"touching one of our players", "play_on", {0, 0}, {0, 30}, {{7, {0.1, 0.5}, {0, 0}, 0}}},
      {"near a goal post", "play_on", {51, 7}, {0, 30}, {}},
  };
  for (const Case& c : cases) {
    Scene scene;
    vemo_test::CaptureStdout out;
    scene.referee(0, c.mode);
    scene.substituted(5);
    const std::vector<Seen> views = dash(c.at);
    scene.see(0, {views[0]}, c.ball, Vector2D(), c.teammates);
    scene.see(1, {views[1]}, c.ball, Vector2D(), c.teammates);
    EXPECT_EQ(out.str(), "") << c.what;
    EXPECT_EQ(scene.heteroID(5), -1) << c.what;
  }

  // The same dash out of the referee's reach is decided.
  Scene scene;
  vemo_test::CaptureStdout out;
  scene.referee(0, "free_kick_l");
  scene.substituted(5);
  const std::vector<Seen> views = dash({0, 0});
  scene.see(0, {views[0]}, {20, 5});
  scene.see(1, {views[1]}, {20, 5});
  EXPECT_EQ(out.str(), determined(1, 8));
}

// With the motion check, a collision is possible wherever the server's
// separation of bodies may have left two players: their sizes and twice each
// one's largest push apart, and at their set play further by the referee's
// clearing of our players. The dash below ends almost at rest, as a
// collision leaves a player. Their goal kick leaves it to the speed check
// alone.
TEST_F(PlayerTypeAnalyzer, MotionCheckReadsCollisionsByTheServersSeparation) {
  const Vector2D step(fullDash(8) - 0.62, 0);
  const std::vector<Seen> dash = {{5, {0, 0}, {-0.62, 0}, 0},
                                  {5, step, step * type(8).playerDecay(), 0}};
  struct Case {
    const char* what;
    std::vector<Seen> mates;
    std::vector<Seen> others;
    int type;
  };
  const std::vector<Case> cases = {
      {"one of our players 0.85 m away", {{7, step + Vector2D(0, 0.85), {0, 0}, 0}}, {}, -1},
      {"another opponent 1.7 m away", {}, {{9, step + Vector2D(0, 1.7), {0, 0}, 0}}, -1},
      {"one of our players 2.5 m away, maybe cleared by the referee",
       {{7, step + Vector2D(0, 2.5), {0, 0}, 0}},
       {},
       -1},
      {"one of our players 3.5 m away", {{7, step + Vector2D(0, 3.5), {0, 0}, 0}}, {}, 8},
  };
  for (const Case& c : cases) {
    Scene scene(true);
    vemo_test::CaptureStdout out;
    scene.referee(0, "goal_kick_r");
    scene.substituted(5);
    for (int i = 0; i < 2; ++i) {
      std::vector<Seen> opponents = c.others;
      opponents.insert(opponents.begin(), dash[i]);
      scene.see(i, opponents, {40, 30}, {}, c.mates);
    }
    EXPECT_EQ(scene.heteroID(5), c.type) << c.what;
  }
}

// A dash that runs short of stamina turns the body a little, which the
// view's whole degrees may show as a change of one degree: with the motion
// check that is no turn, so the decay check does not take the dash for a
// mere decay and rule out every type.
TEST_F(PlayerTypeAnalyzer, MotionCheckReadsASmallBodyChangeAsPossiblyADash) {
  const Vector2D prev_vel(0, -0.21);
  const Vector2D step(0, -0.5);
  for (const bool analyze_motion : {false, true}) {
    for (const double body : {-91.0, -110.0}) {
      Scene scene(analyze_motion);
      vemo_test::CaptureStdout out;
      scene.referee(0, "kick_in_r");
      scene.substituted(5);
      scene.see(0, {{5, {40, 20}, prev_vel, -90}});
      scene.see(1, {{5, Vector2D(40, 20) + step, step * type(13).playerDecay(), body}});
      const bool turned = !analyze_motion || body < -100.0;
      EXPECT_EQ(out.str(), turned ? restarted(1) : "")
          << "motion " << analyze_motion << ", body " << body;
    }
  }
}

TEST_F(PlayerTypeAnalyzer, PlayersListedManyTimesOverCountOnce) {
  // The dash only type 8 produces, by opponent 5; who is near it decides
  // whether a collision may have caused it. A view inflated from a small
  // datagram may list every player many times: the same conclusions follow.
  const Vector2D step(fullDash(8) - 0.62, 0);
  const Seen before{5, {0, 0}, {-0.62, 0}, 0};
  const Seen after{5, step, step * type(8).playerDecay(), 0};
  struct Case {
    const char* what;
    std::vector<Seen> others;     // opponents beside 5, in both views
    std::vector<Seen> teammates;  // in both views
    std::string output;
  };
  const std::vector<Case> cases = {
      {"nobody near", {{9, {20, 0}, {0, 0}, 0}}, {{7, {-20, 0}, {0, 0}, 0}}, determined(1, 8)},
      {"one of our players near", {}, {{7, {step.x, 0.5}, {0, 0}, 0}}, ""},
      {"another opponent near", {{9, {step.x, -0.5}, {0, 0}, 0}}, {}, ""},
  };
  for (const Case& c : cases) {
    for (int copies : {1, 50}) {
      std::vector<Seen> first;
      std::vector<Seen> second;
      std::vector<Seen> mates;
      for (int i = 0; i < copies; ++i) {
        first.push_back(before);
        second.push_back(after);
        first.insert(first.end(), c.others.begin(), c.others.end());
        second.insert(second.end(), c.others.begin(), c.others.end());
        mates.insert(mates.end(), c.teammates.begin(), c.teammates.end());
      }
      Scene scene;
      vemo_test::CaptureStdout out;
      scene.referee(0, "play_on");
      scene.substituted(5);
      scene.see(0, first, {0, 30}, {}, mates);
      scene.see(1, second, {0, 30}, {}, mates);
      EXPECT_EQ(out.str(), c.output) << c.what << ", " << copies << " copies";
    }
  }
}

TEST_F(PlayerTypeAnalyzer, InfersKicksOnlyFromALoneOpponentKicker) {
  struct Case {
    const char* what;
    const char* teammate_marks;
    const char* other_opponent_marks;
    std::string output;
  };
  const std::vector<Case> cases = {
      {"opponent 5 alone kicked", "", "", determined(1, 1)},
      {"one of our players kicked too", " k", "", ""},
      {"another opponent kicked too", "", " k", ""},
  };
  for (const Case& c : cases) {
    Scene scene;
    vemo_test::CaptureStdout out;
    scene.referee(0, "play_on");
    scene.substituted(5);
    const Seen mate{7, {-20, 0}, {0, 0}, 0, c.teammate_marks};
    const Seen other{9, {20, 0}, {0, 0}, 0, c.other_opponent_marks};
    scene.see(0, {{5, {0, 0}, {0, 0}, 0}, {9, {20, 0}, {0, 0}, 0}}, {1.18, 0}, {},
              {{7, {-20, 0}, {0, 0}, 0}});
    scene.see(1, {{5, {0, 0}, {0, 0}, 0, " k"}, other}, {1.5, 0}, {0.3, 0}, {mate});
    EXPECT_EQ(out.str(), c.output) << c.what;
  }
}

TEST_F(PlayerTypeAnalyzer, DeterminedTypeIsRuledOutForTheOthersAtPtMax) {
  Scene scene;
  vemo_test::CaptureStdout out;
  scene.referee(0, "play_on");
  scene.substituted(4);
  scene.substituted(5);
  // Both make the turn only type 15 can make; pt_max is 1.
  const Vector2D vel = Vector2D(0.5, 0) * type(15).playerDecay();
  scene.see(0, {{4, {0, 10}, {0.5, 0}, 0}, {5, {0, 0}, {0.5, 0}, 0}});
  scene.see(1, {{4, {0.5, 10}, vel, 75}, {5, {0.5, 0}, vel, 75}});
  EXPECT_EQ(out.str(),
            "[1, 0] TeamA Coach: determined opponent 4 type = 15\n"
            "[1, 0] TeamA Coach: no player type for opponent 5. restart analysis.\n");
  EXPECT_EQ(scene.heteroID(4), 15);
  EXPECT_EQ(scene.heteroID(5), -1);
}

TEST_F(PlayerTypeAnalyzer, GoalieIsOfTheDefaultTypeUnlessTheMotionCheckSeesItsChange) {
  // The goalie makes the turn only type 15 can make, at the pace of its decay.
  const auto turn = [](Scene& scene) {
    scene.see(0, {{1, {40, 0}, {0.5, 0}, 0, "", true}});
    scene.see(1, {{1, {40.5, 0}, Vector2D(0.5, 0) * type(15).playerDecay(), 75, "", true}});
  };
  struct Case {
    const char* what;
    bool analyze_motion;
    bool substituted;
    int type;
    std::string output;
  };
  const Case cases[] = {
      {"without the motion check, substituted", false, true, 0, ""},
      {"with it, substituted", true, true, 15,
       "[1, 0] TeamA Coach: determined opponent 1 type = 15\n"},
      {"with it, never substituted", true, false, 0, ""},
  };
  for (const Case& c : cases) {
    Scene scene(c.analyze_motion);
    vemo_test::CaptureStdout out;
    scene.referee(0, "play_on");
    if (c.substituted) {
      scene.substituted(1);
    }
    turn(scene);
    EXPECT_EQ(scene.heteroID(1), c.type) << c.what;
    EXPECT_EQ(out.str(), c.output) << c.what;
  }

  // After its catch, at its free kick, a goalie may move itself anywhere in
  // its penalty area: that is no motion of its type.
  for (const bool analyze_motion : {false, true}) {
    Scene scene(analyze_motion);
    vemo_test::CaptureStdout out;
    scene.referee(0, "free_kick_r");
    scene.substituted(1);
    scene.see(0, {{1, {48, 0}, {0, 0}, 0, "", true}}, {48.5, 0});
    scene.see(1, {{1, {40, 10}, {0, 0}, 0, "", true}}, {40.5, 10});
    EXPECT_EQ(scene.heteroID(1), analyze_motion ? -1 : 0);
    EXPECT_EQ(out.str(), "") << analyze_motion;
  }
}

// A figure as the server writes it: six significant digits.
double shown(double value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%.6g", value);
  return std::strtod(text, nullptr);
}

Vector2D shown(const Vector2D& v) { return Vector2D(shown(v.x), shown(v.y)); }

// Opponent 5 running on at a steady pace from at by step, as type type_id
// decays it: the previous velocity is the step, so that no dash or noise is
// seen and only the decay tells the type.
std::vector<Seen> steadyRun(const Vector2D& at, const Vector2D& step, int type_id) {
  return {{5, shown(at), shown(step), 0},
          {5, shown(at + step), shown(step * type(type_id).playerDecay()), 0}};
}

TEST_F(PlayerTypeAnalyzer, MotionCheckReadsTheDecayFromTheDigitsShown) {
  struct Case {
    const char* what;
    int type_id;
    Vector2D at;
    Vector2D step;
    int answer;
  };
  const Case cases[] = {
      {"decay 0.400791 apart from the default 0.4", 9, {10, 5}, {0.3, 0.2}, 9},
      {"the default type, which the motion does not rule out", 0, {10, 5}, {0.3, 0.2}, 0},
      {"the smallest decay", 15, {-20, 12}, {-0.4, 0.3}, 15},
      {"0.473706 apart from 0.47376, where positions have their finest digits",
       12,
       {0.1, -0.2},
       {0.8, -0.5},
       12},
      {"0.473706 and 0.47376 both fit a step among coarser digits", 12, {40, 20}, {0.3, 0.2}, -1},
  };
  for (const Case& c : cases) {
    Scene scene(true);
    vemo_test::CaptureStdout out;
    scene.referee(0, "play_on");
    scene.substituted(5);
    const std::vector<Seen> run = steadyRun(c.at, c.step, c.type_id);
    scene.see(0, {run[0]});
    scene.see(1, {run[1]});
    EXPECT_EQ(scene.heteroID(5), c.answer) << c.what;
    EXPECT_EQ(scene.settledBy(5), c.answer == -1 ? "" : "motion") << c.what;
    EXPECT_EQ(scene.analyzer().discardedMotionPairs(), 0) << c.what;
  }
}

TEST_F(PlayerTypeAnalyzer, MotionCheckSetsAsideWhatMovedAPlayerBesidesItsDecay) {
  // Opponent 5's steady run shows decay 0.400791 (type 9) alone, unless
  // something else may have moved it.
  const Vector2D at(10, 5);
  const Vector2D step(0.3, 0.2);
  const Vector2D there = at + step;
  // The run from where, with others, our mates and the ball in both views,
  // the second view of opponent 5 changed by change.
  struct Around {
    std::vector<Seen> others;
    Vector2D ball{0, 30};
    std::vector<Seen> mates;
  };
  const auto run = [&](
                       const Vector2D& from, const Around& around = {},
                       std::function<void(Seen&)> change = [](Seen&) {}) {
    return [=](Scene& s) {
      std::vector<Seen> views = steadyRun(from, step, 9);
      change(views[1]);
      for (int i = 0; i < 2; ++i) {
        std::vector<Seen> opponents = around.others;
        opponents.insert(opponents.begin(), views[i]);
        s.see(i, opponents, around.ball, {}, around.mates);
      }
    };
  };
  // The two views of the plain run with what happens between them.
  const auto between = [&](std::function<void(Scene&)> event) {
    return [=](Scene& s) {
      const std::vector<Seen> views = steadyRun(at, step, 9);
      s.see(0, {views[0]});
      event(s);
      s.see(1, {views[1]});
    };
  };
  const Seen standing{9, {-20, 0}, {0, 0}, 0};
  // The velocity a collision leaves: a tenth of the decayed one, reversed.
  const auto collided = [&](Seen& p) { p.vel = shown(step * (-0.1 * type(9).playerDecay())); };
  struct Case {
    const char* what;
    const char* mode;
    std::function<void(Scene&)> play;
    int type;       // the answer afterwards
    int discarded;  // pairs set aside as fitting no type
  };
  const std::vector<Case> cases = {
      {"nothing else", "play_on", run(at), 9, 0},
      {"a kick-in", "kick_in_l", run(at), -1, 0},
      {"stopped at the field's end", "play_on", run({57.2, 0.5}), -1, 0},
      {"stopped at the field's side", "play_on", run({0.5, -39.2}), -1, 0},
      {"near a goal post", "play_on", run({52.2, 6.5}), -1, 0},
      {"in a goal mouth, far from its posts", "play_on", run({52.2, 1}), 9, 0},
      {"a collision's velocity with nobody near", "play_on", run(at, {}, collided), -1, 1},
      {"a collision's velocity, another opponent within reach", "play_on",
       run(at, {{{9, there + Vector2D(0, 1.5), {0, 0}, 0}}, {0, 30}, {}}, collided), -1, 0},
      {"another opponent within reach, a velocity no collision leaves", "play_on",
       run(at, {{{9, there + Vector2D(0, 1.5), {0, 0}, 0}}, {0, 30}, {}}), 9, 0},
      {"another opponent out of reach", "play_on",
       run(at, {{{9, there + Vector2D(0, 3), {0, 0}, 0}}, {0, 30}, {}}), 9, 0},
      {"a collision's velocity, one of our players within reach", "play_on",
       run(at, {{}, {0, 30}, {{7, there + Vector2D(1.5, 0), {0, 0}, 0}}}, collided), -1, 0},
      {"a collision's velocity, the ball within reach", "play_on",
       run(at, {{standing}, there + Vector2D(0, 1.2), {}}, collided), -1, 0},
      {"the ball out of a field player's reach", "play_on",
       run(at, {{standing}, there + Vector2D(0, 2.5), {}}), 9, 0},
      {"tackling", "play_on", run(at, {}, [](Seen& p) { p.marks = " t"; }), -1, 0},
      {"axes that ask for two decays", "play_on",
       run(at, {}, [&](Seen& p) { p.vel.y = shown(step.y * type(15).playerDecay()); }), -1, 0},
      {"a decay no type has", "play_on", run(at, {}, [&](Seen& p) { p.vel = shown(step * 0.6); }),
       -1, 1},
      {"a step too short for its rounding", "play_on",
       [&](Scene& s) {
         const std::vector<Seen> views = steadyRun({40, 20}, {0.0003, 0.0002}, 9);
         s.see(0, {views[0]});
         s.see(1, {views[1]});
       },
       -1, 0},
      {"listed twice with different figures", "play_on",
       [&](Scene& s) {
         const std::vector<Seen> views = steadyRun(at, step, 9);
         Seen copy = views[1];
         copy.vel = shown(step * type(15).playerDecay());
         s.see(0, {views[0]});
         s.see(1, {views[1], copy});
       },
       -1, 0},
      {"the referee dropped the ball between the views", "play_on", between([](Scene& s) {
         s.referee(1, "drop_ball");
         s.referee(1, "play_on");
       }),
       -1, 0},
      {"substituted between the views", "play_on", between([](Scene& s) { s.substituted(5); }), -1,
       0},
      {"absent from the previous view", "play_on",
       [&](Scene& s) {
         const std::vector<Seen> views = steadyRun(at, step, 9);
         s.see(0, {views[0]});
         s.see(1, {});
         s.see(2, {views[1]});
       },
       -1, 0},
  };
  for (const Case& c : cases) {
    Scene scene(true);
    vemo_test::CaptureStdout out;
    vemo_test::CaptureStderr err;
    scene.referee(0, c.mode);
    scene.substituted(5);
    c.play(scene);
    EXPECT_EQ(scene.heteroID(5), c.type) << c.what;
    EXPECT_EQ(scene.analyzer().discardedMotionPairs(), c.discarded) << c.what;
    EXPECT_EQ(out.str().find("restart"), std::string::npos) << c.what;
  }
}

// A kick the view marks for a lone opponent far from the ball, while the
// ball moved: a missed kick, the ball moved by something else. Without the
// motion check the kick inference rules out every type (the restart); with
// it, such a kick tells nothing.
TEST_F(PlayerTypeAnalyzer, MissedKickRulesNothingOutWithTheMotionCheck) {
  const struct {
    const char* what;
    bool other_touches_ball;
  } cases[] = {
      {"another opponent bumped the ball", true},
      {"nobody near the ball", false},
  };
  const std::string restart =
      "[2, 0] TeamA Coach: no player type for opponent 3. restart analysis.\n";
  for (const auto& c : cases) {
    for (bool analyze_motion : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (analyze_motion ? ", motion check" : ", checks alone"));
      Scene scene(analyze_motion);
      scene.referee(0, "play_on");
      scene.substituted(3);
      const Seen still = {3, {10, 0}, {0, 0}, 0};
      Seen kicking = still;
      kicking.marks = " k";
      std::vector<Seen> before = {still};
      std::vector<Seen> after = {kicking};
      if (c.other_touches_ball) {
        before.push_back({5, {0, 29.5}, {0, 0}, 90});
        after.push_back({5, {0, 29.7}, {0, 0}, 90});
      }
      vemo_test::CaptureStdout out;
      scene.see(0, before, Vector2D(0, 30));
      scene.see(1, before, Vector2D(0, 30));
      scene.see(2, after, Vector2D(0, 30.1), Vector2D(0, 0.094));
      EXPECT_EQ(out.str(), analyze_motion ? "" : restart);
      EXPECT_EQ(scene.heteroID(3), -1);
    }
  }
}

TEST_F(PlayerTypeAnalyzer, TypeUsedUpByEarlierSubstitutionsIsNoCandidate) {
  // The server counts every substitution to a type over the match. Opponent
  // 4 took type 3, then type 15; opponent 8, substituted later, runs at a
  // pace that fits types 3 and 12 alike. While pt_max is 1, type 3 is used
  // up even though its player has left it.
  struct Case {
    const char* pt_max;
    int type;  // opponent 8's answer
  };
  const Case cases[] = {{"1", 12}, {"2", -1}};
  for (const Case& c : cases) {
    vemo::PlayerParam::instance().parse(
        ("(player_param (pt_max " + std::string(c.pt_max) + "))").c_str(), 13.0);
    Scene scene(true);
    vemo_test::CaptureStdout out;
    // Opponent unum, substituted before cycle, runs steadily from there.
    const auto substitutedRun = [&scene](int unum, long cycle, const Vector2D& from,
                                         const Vector2D& step, int type_id) {
      scene.referee(cycle, "play_on");
      scene.substituted(unum);
      std::vector<Seen> views = steadyRun(from, step, type_id);
      views[0].unum = views[1].unum = unum;
      scene.see(cycle, {views[0]});
      scene.see(cycle + 1, {views[1]});
    };
    substitutedRun(4, 0, {0.1, -0.2}, {0.8, -0.5}, 3);
    ASSERT_EQ(scene.heteroID(4), 3);
    substitutedRun(4, 2, {-20, 12}, {-0.4, 0.3}, 15);
    ASSERT_EQ(scene.heteroID(4), 15);
    substitutedRun(8, 4, {40, 20}, {0.3, 0.2}, 12);
    EXPECT_EQ(scene.heteroID(8), c.type) << "pt_max " << c.pt_max;
  }
}

TEST_F(PlayerTypeAnalyzer, DebugLogNamesEachTypeRuledOutWithItsCheckAndFigures) {
  // Each type but the one shown is ruled out for opponent 5 once.
  const auto expectEachRuledOutOnce = [](const std::string& text, int shown_type) {
    for (int t = 0; t < 18; ++t) {
      const std::string line = "7 65536 M opponent 5 type " + std::to_string(t) + " ruled out by ";
      EXPECT_EQ(vemo_test::occurrences(text, line), t == shown_type ? 0u : 1u) << t << "\n" << text;
    }
  };

  // The turn only type 15 can make, its velocity decayed from a kick.
  const auto turn = [] {
    Scene scene;
    vemo_test::CaptureStdout out;
    scene.referee(0, "play_on");
    scene.substituted(5);
    scene.turn(0, 1);
  };
  {
    vemo_test::DebugLogCapture log(vemo::Logger::ANALYZER);
    turn();
    std::string text = log.take();
    expectEachRuledOutOnce(text, 15);
    for (const char* line :
         {"7 65536 M opponent 5 type 0 ruled out by default_type: pt_max 1, no spare default "
          "type\n",
          "7 65536 M opponent 5 type 3 ruled out by decay: velocity (0.161, 0) after (0.5, 0), "
          "decay 0.47376: residual 0.160164 > noise 0.05 + rounding 1.60539e-06\n",
          "7 65536 M opponent 5 type 1 ruled out by turn_moment: turn 75 at speed 0.5, inertia "
          "moment 3.6367: at most 71.254\n"}) {
      EXPECT_EQ(vemo_test::occurrences(text, line), 1u) << line << text;
    }

    {
      // A steady run at decay 0.400791.
      Scene scene(true);
      vemo_test::CaptureStdout out;
      scene.referee(0, "play_on");
      scene.substituted(5);
      const std::vector<Seen> run = steadyRun({10, 5}, {0.3, 0.2}, 9);
      scene.see(0, {run[0]});
      scene.see(1, {run[1]});
    }
    text = log.take();
    expectEachRuledOutOnce(text, 9);
    EXPECT_EQ(vemo_test::occurrences(
                  text,
                  " ruled out by motion: step (0.3, 0.2) velocity (0.120237, 0.0801582): "
                  "decay within [0.40077"),
              17u)
        << text;
    EXPECT_EQ(vemo_test::occurrences(text, "], type's 0.4\n"), 1u) << text;
  }

  // Nothing when the level is off.
  vemo_test::DebugLogCapture log(0);
  turn();
  EXPECT_EQ(log.take(), "");
}

TEST_F(PlayerTypeAnalyzer, ReportsIllegalUniformNumbers) {
  {
    GlobalWorldModel world;
    vemo::PlayerTypeAnalyzer analyzer(world);
    vemo_test::CaptureStderr err;
    EXPECT_EQ(analyzer.heteroID(0), -1);
    EXPECT_EQ(analyzer.heteroID(12), -1);
    analyzer.reset(12);
    EXPECT_TRUE(std::regex_match(err.str(),
                                 std::regex("PlayerTypeAnalyzer::heteroID\\(\\) Illegal unum 0\n"
                                            "PlayerTypeAnalyzer::heteroID\\(\\) Illegal unum 12\n"
                                            "player_type_analyzer \\d+ Illegal unum = 12\n")))
        << err.str();
  }
  {
    Scene scene;
    vemo_test::CaptureStderr err;
    scene.referee(0, "play_on");
    scene.see(0, {{12, {0, 0}, {0, 0}, 0}});
    scene.see(1, {{12, {0, 0}, {0, 0}, 0}});
    EXPECT_TRUE(std::regex_match(
        err.str(), std::regex("player_type_analyzer \\d+ Illegal uniform number 12\n")))
        << err.str();
  }
}

// Feeds a coach's received messages to the sensor, the play mode and the
// world model the way the coach's dispatcher does: its clock (each view of a
// stopped cycle is a new time), referee words, global views and player type
// changes.
class MessageFeeder {
 public:
  MessageFeeder(GlobalWorldModel& world, GlobalVisualSensor& sensor)
      : M_world(world), M_sensor(sensor), M_time(-1, 0), M_stopped(true) {}

  // Returns the uniform number of an opponent whose change was announced, or 0.
  int feed(const std::string& msg) {
    long cycle = 0;
    if (std::sscanf(msg.c_str(), "(see_global %ld ", &cycle) == 1) {
      advanceClock(cycle, true);
      M_sensor.parse(msg.c_str(), 13.0, M_time);
      M_world.updateAfterSeeGlobal(M_sensor, M_time);
      return 0;
    }
    char word[512];
    if (std::sscanf(msg.c_str(), "(hear %ld referee %511[^)]", &cycle, word) == 2) {
      advanceClock(cycle, false);
      if (M_mode.update(word, M_time)) {
        M_stopped = M_mode.isServerCycleStoppedMode();
        M_world.updatePlayMode(M_mode, M_time);
      }
      return 0;
    }
    int unum = 0;
    int type_id = 0;
    if (std::sscanf(msg.c_str(), " ( change_player_type %d %d ) ", &unum, &type_id) == 2) {
      M_world.setPlayerType(M_world.ourSide(), unum, type_id);
    } else if (std::sscanf(msg.c_str(), " ( change_player_type %d ) ", &unum) == 1) {
      M_world.setPlayerType(M_world.theirSide(), unum, -1);
      return unum;
    }
    return 0;
  }

 private:
  void advanceClock(long cycle, bool by_see_global) {
    if (M_stopped && cycle == M_time.cycle()) {
      if (by_see_global) {
        M_time.assign(cycle, M_time.stopped() + 1);
      }
    } else {
      M_time.assign(cycle, 0);
    }
  }

  GlobalWorldModel& M_world;
  GlobalVisualSensor& M_sensor;
  GameTime M_time;
  bool M_stopped;
  GameMode M_mode;
};

// What one coach made of the substituted opponents of a real match.
struct ReplayFigures {
  int substituted = 0;
  int determined = 0;
  int wrong = 0;
  // Per substitution, the play-on views from it to its determination (a
  // large number when it was never determined).
  std::vector<int> playon_views;
  int discarded = 0;
  std::map<int, int> answers;  // each opponent's answer at the end
  std::string output;
  std::string errors;
};

constexpr int NEVER = 1000000;

// Replays the coach's messages of a real match, where the opponents' types
// after each reported substitution are truth[unum] in turn.
ReplayFigures replayRealMatch(const char* file, vemo::SideID our_side, bool analyze_motion,
                              const std::map<int, std::vector<int>>& truth) {
  ReplayFigures figures;
  const std::vector<std::string> lines =
      vemo_test::splitLines(vemo_test::readGzipFile(vemo_test::testDataPath(file)));
  EXPECT_GT(lines.size(), 700u) << file;

  GlobalWorldModel world;
  world.init(our_side, 13);
  world.setAnalyzeMotion(analyze_motion);
  noteParametersRead(world);
  GlobalVisualSensor sensor;
  MessageFeeder feeder(world, sensor);
  const vemo::SideID their_side = world.theirSide();

  std::map<int, int> changes;
  std::map<int, int> now_true;  // unum -> the type it has, 0 until substituted
  std::map<int, int> pending;   // unum -> play-on views since its substitution
  std::set<int> wrong;
  vemo_test::CaptureStdout out;
  vemo_test::CaptureStderr err;
  for (const std::string& line : lines) {
    const int changed = feeder.feed(line);
    if (changed != 0) {
      ++figures.substituted;
      if (pending.count(changed) != 0) {
        figures.playon_views.push_back(NEVER);
      }
      now_true[changed] = truth.at(changed).at(changes[changed]++);
      pending[changed] = 0;
    }
    const bool playon_view =
        line.rfind("(see_global", 0) == 0 && world.gameMode().type() == GameMode::PlayOn;
    for (int unum = 1; unum <= 11; ++unum) {
      const int seen = world.heteroID(their_side, unum);
      if (seen != -1 && seen != now_true[unum]) {
        wrong.insert(unum);
      }
      const auto it = pending.find(unum);
      if (it == pending.end()) {
        continue;
      }
      it->second += playon_view ? 1 : 0;
      if (seen == now_true[unum]) {
        ++figures.determined;
        figures.playon_views.push_back(it->second);
        pending.erase(it);
      }
    }
  }
  figures.playon_views.insert(figures.playon_views.end(), pending.size(), NEVER);
  figures.wrong = static_cast<int>(wrong.size());
  figures.discarded = world.analyzer().discardedMotionPairs();
  for (int unum = 1; unum <= 11; ++unum) {
    figures.answers[unum] = world.heteroID(their_side, unum);
  }
  figures.output = out.str();
  figures.errors = err.str();
  return figures;
}

// The upper median.
int median(std::vector<int> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? NEVER : values[values.size() / 2];
}

TEST_F(PlayerTypeAnalyzer, RealMatchDeterminesOnlyTrueTypes) {
  // At the first kick-off the server gave both teams' players 2..11 the
  // types 1..10; at half time the right team changed 3 to type 12 and 8 to
  // type 13.
  std::map<int, std::vector<int>> left_team;
  std::map<int, std::vector<int>> right_team;
  for (int unum = 2; unum <= 11; ++unum) {
    left_team[unum] = {unum - 1};
    right_team[unum] = {unum - 1};
  }
  right_team[3].push_back(12);
  right_team[8].push_back(13);

  struct Case {
    const char* file;
    vemo::SideID our_side;
    const std::map<int, std::vector<int>>* their_truth;
    int substituted;
    int determined_by_checks;  // without the motion check
  };
  const Case cases[] = {
      {"coach/seed7-left-match.ocl.gz", vemo::LEFT, &right_team, 12, 8},
      {"coach/seed7-right-match.ocl.gz", vemo::RIGHT, &left_team, 10, 9},
  };
  std::vector<int> playon_views;
  for (const Case& c : cases) {
    for (const bool analyze_motion : {false, true}) {
      const ReplayFigures figures =
          replayRealMatch(c.file, c.our_side, analyze_motion, *c.their_truth);
      const std::string what = std::string(c.file) + (analyze_motion ? ", motion" : "");
      EXPECT_EQ(figures.substituted, c.substituted) << what;
      EXPECT_EQ(figures.wrong, 0) << what;
      EXPECT_EQ(figures.determined, analyze_motion ? c.substituted : c.determined_by_checks)
          << what;
      EXPECT_EQ(figures.discarded, 0) << what;
      EXPECT_EQ(figures.output.find("restart"), std::string::npos) << what << figures.output;
      // The server grants more freeform messages when the normal time ends,
      // at 600, and not at half time.
      EXPECT_EQ(figures.errors, "coach: [600, 0] add new freeform allowed\n") << what;
      if (analyze_motion) {
        playon_views.insert(playon_views.end(), figures.playon_views.begin(),
                            figures.playon_views.end());
      } else if (c.our_side == vemo::LEFT) {
        // Of those analysed, these showed enough of their motion to the
        // checks alone.
        const std::map<int, int> found = {{1, 0}, {2, 1},  {3, -1}, {4, -1}, {5, 4},  {6, 5},
                                          {7, 6}, {8, -1}, {9, 8},  {10, 9}, {11, 10}};
        EXPECT_EQ(figures.answers, found);
      }
    }
  }
  // From a substitution to its determination, at most this many play-on
  // views in the middle case.
  EXPECT_LE(median(playon_views), 3) << ::testing::PrintToString(playon_views);
}

// The server's player_accel_max in that match (it has no accessor here).
constexpr double PLAYER_ACCEL_MAX = 1.0;

// One opponent moving by the real server's movement model for a known type,
// shown as the server's global views show it (six significant digits, whole
// degrees). Now and then the ball lies at its feet and it kicks.
class MotionGenerator {
 public:
  MotionGenerator(int type_id, unsigned seed) : M_type(type(type_id)), M_rng(seed) {}

  // Plays one cycle and returns the view that shows its result.
  std::string step(long cycle) {
    const vemo::ServerParam& sp = vemo::ServerParam::i();
    const double rand = sp.playerRand();
    const bool kicked = M_kick_next;
    M_kick_next = false;
    Vector2D accel;
    if (kicked) {
      M_ball_vel = Vector2D::polar2vector(uniform(0.5, 2.0), uniform(-180.0, 180.0));
    } else if ((M_pos.absX() > 35.0 || M_pos.absY() > 22.0) &&
               ((Vector2D() - M_pos).th() - M_body).abs() > 10.0) {
      // Face the middle of the field again.
      turn(((Vector2D() - M_pos).th() - M_body).degree());
    } else if (M_pos.absX() > 35.0 || M_pos.absY() > 22.0 || uniform(0.0, 1.0) < 0.5) {
      const double power = uniform(0.0, 1.0) < 0.5 ? sp.maxDashPower() : uniform(0.0, 100.0);
      accel = Vector2D::polar2vector(M_type.effortMax() * power * M_type.dashPowerRate(), M_body);
      if (accel.r() > PLAYER_ACCEL_MAX) {
        accel.setLength(PLAYER_ACCEL_MAX);
      }
    } else {
      turn(uniform(sp.minMoment(), sp.maxMoment()));
    }

    M_vel += accel;
    if (M_vel.r() > M_type.playerSpeedMax()) {
      M_vel.setLength(M_type.playerSpeedMax());
    }
    M_vel += Vector2D::polar2vector(uniform(0.0, rand * M_vel.r()), uniform(-180.0, 180.0));
    M_pos += M_vel;
    M_vel *= M_type.playerDecay();

    M_ball_pos += M_ball_vel;
    M_ball_vel *= sp.ballDecay();
    if (!kicked && uniform(0.0, 1.0) < 0.1) {
      // The ball comes to the player's feet; it kicks in the next cycle.
      M_ball_pos = M_pos + Vector2D::polar2vector(uniform(0.5, M_type.kickableArea()),
                                                  uniform(-180.0, 180.0));
      M_ball_vel.assign(0.0, 0.0);
      M_kick_next = true;
    }
    return view(cycle, kicked);
  }

 private:
  double uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(M_rng);
  }

  void turn(double moment) {
    const double rand = vemo::ServerParam::i().playerRand();
    M_body += moment * (1.0 + uniform(-rand, rand)) / (1.0 + M_type.inertiaMoment() * M_vel.r());
  }

  std::string view(long cycle, bool kicked) const {
    char buf[512];
    std::snprintf(buf, sizeof(buf),
                  "(see_global %ld ((g r) 52.5 0) ((g l) -52.5 0) ((b) %g %g %g %g) "
                  "((p \"TeamA\" 1 goalie) -50 0 0 0 0 0) "
                  "((p \"TeamB\" 1 goalie) 50 0 0 0 180 0) "
                  "((p \"TeamB\" 5) %g %g %g %g %.0f 0%s))",
                  cycle, M_ball_pos.x, M_ball_pos.y, M_ball_vel.x, M_ball_vel.y, M_pos.x, M_pos.y,
                  M_vel.x, M_vel.y, M_body.degree(), kicked ? " k" : "");
    return buf;
  }

  const PlayerType& M_type;
  std::mt19937 M_rng;
  Vector2D M_pos;
  Vector2D M_vel;
  vemo::AngleDeg M_body;
  Vector2D M_ball_pos{0.0, 30.0};
  Vector2D M_ball_vel;
  bool M_kick_next = false;
};

TEST_F(PlayerTypeAnalyzer, GeneratedMotionDeterminesExactlyTheTrueType) {
  for (int type_id = 1; type_id < 18; ++type_id) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      GlobalWorldModel world;
      world.init(vemo::LEFT, 13);
      noteParametersRead(world);
      GlobalVisualSensor sensor;
      MessageFeeder feeder(world, sensor);
      MotionGenerator generator(type_id, seed);

      vemo_test::CaptureStdout out;
      feeder.feed("(change_player_type 5)");
      feeder.feed("(hear 0 referee play_on)");
      for (long cycle = 0; cycle < 3000 && world.heteroID(vemo::RIGHT, 5) == -1; ++cycle) {
        feeder.feed(generator.step(cycle));
      }
      EXPECT_EQ(world.heteroID(vemo::RIGHT, 5), type_id) << "seed " << seed << "\n" << out.str();
    }
  }
}

}  // namespace
