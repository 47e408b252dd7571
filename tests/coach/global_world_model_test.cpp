/*
 * Drives a GlobalWorldModel through its public calls and checks the state and the stderr reports
 * that follow. Views are built as see_global text, parsed by GlobalVisualSensor and handed to
 * updateAfterSeeGlobal, so the tests cover parser and model together; referee modes come in
 * through updatePlayMode. Both calls can change the freeform allowance, which is why several tests
 * mix them in a set order. Tests that change the shared ServerParam instance run in the ParamTest
 * fixture, and the plain ones count on the values in force.
 */
#include "vemo/coach/global_world_model.h"

#include <gtest/gtest.h>

#include <limits>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/capture.h"
#include "tests/support/param_guard.h"
#include "vemo/coach/global_visual_sensor.h"
#include "vemo/common/server_param.h"

namespace {

using vemo::GameMode;
using vemo::GameTime;
using vemo::GlobalPlayerObject;
using vemo::GlobalVisualSensor;
using vemo::GlobalWorldModel;
using vemo::LEFT;
using vemo::NEUTRAL;
using vemo::RIGHT;
using vemo::Vector2D;

// A version-7 global view holding the ball and the given player entries.
GlobalVisualSensor view(const GameTime& time, const std::string& players,
                        const Vector2D& ball = Vector2D()) {
  // The text carries the cycle alone, so the stopped count reaches the sensor through the time
  // given to parse. Player entries are pasted in verbatim, and an empty string gives a view of the
  // ball without players.
  std::ostringstream msg;
  msg << "(see_global " << time.cycle() << " ((g r) 52.5 0) ((g l) -52.5 0) ((b) " << ball.x << ' '
      << ball.y << " 0 0) " << players << ")";
  GlobalVisualSensor sensor;
  sensor.parse(msg.str().c_str(), 13.0, time);
  return sensor;
}

// The stopped count is 0 in these views, so two calls in a row on one world need different cycles:
// a second view at the same time is not taken.
void see(GlobalWorldModel& world, long cycle, const std::string& players,
         const Vector2D& ball = Vector2D()) {
  world.updateAfterSeeGlobal(view(GameTime(cycle, 0), players, ball), GameTime(cycle, 0));
}

// GameMode is new on each call, so what is known of earlier modes, such as when play on began, has
// to come from world.
void setMode(GlobalWorldModel& world, const char* word, const GameTime& now) {
  GameMode mode;
  mode.update(word, now);
  world.updatePlayMode(mode, now);
}

void setServer(const char* params) { vemo::ServerParam::instance().parse(params, 13.0); }

// The tests that change the server parameters.
using GlobalWorldModelTest = vemo_test::ParamTest;

// What world reports on a view at now, the ball at x 2, that follows one at
// last, the ball at x 1.
std::string reportsOnTheSecondView(GlobalWorldModel& world, const GameTime& last,
                                   const GameTime& now) {
  // The capture spans both views, and the length of the text after the first marks where the
  // second's reports begin. Whatever a new world prints on its first view is thus cut off.
  vemo_test::CaptureStderr err;
  world.updateAfterSeeGlobal(view(last, "", Vector2D(1, 0)), last);
  const std::string first_reports = err.str();
  world.updateAfterSeeGlobal(view(now, "", Vector2D(2, 0)), now);
  return err.str().substr(first_reports.size());
}

// Source line numbers blotted out.
std::string reports(const std::string& err) {
  // The class accepts a colon or a space because the model's reports use both forms:
  // "global_world_model:214" becomes "global_world_model:#" and "global_world_model 214" becomes
  // "global_world_model #".
  return std::regex_replace(err, std::regex("(global_world_model[: ])\\d+"), "$1#");
}

TEST(GlobalWorldModel, MergesPlayersAcrossViews) {
  GlobalWorldModel world;
  world.init(LEFT, 13);
  // The numbers are x, y, the velocity, then the body and neck angles. What follows is optional: A
  // 1 points in direction 10, and the t marks B 2 as tackling.
  see(world, 0, "((p \"A\" 1 goalie) 0 0 0 0 0 0 10) ((p \"B\" 2) 5 0 0 0 0 0 t)");
  // Keeping the address lets the test show that a later view updates the record in place, even
  // when a third player joins the container.
  const GlobalPlayerObject* first = &world.players().front();

  see(world, 1,
      "((p \"A\" 1 goalie) 0 0 0 0 0 0 20) ((p \"B\" 2) 6 0 0 0 0 0) ((p \"B\" 3) 7 0 0 0 0 0)");
  ASSERT_EQ(world.players().size(), 3u);
  EXPECT_EQ(&world.players().front(), first);
  // The count is 2 because one record was seen pointing in two views running. B 2's second entry
  // has no t, so its tackle count below is back at 0.
  EXPECT_EQ(first->pointtoCycle(), 2);
  EXPECT_EQ(first->pointtoAngle().degree(), 20.0);
  // No setTeamName call came before, so the names and their sides were taken from the views.
  EXPECT_EQ(world.teamNameLeft(), "A");
  EXPECT_EQ(world.teamNameRight(), "B");
  ASSERT_EQ(world.teammates().size(), 1u);
  ASSERT_EQ(world.opponents().size(), 2u);
  EXPECT_EQ(world.teammates()[0], first);
  EXPECT_EQ(world.opponent(2)->pos().x, 6.0);
  EXPECT_EQ(world.opponent(2)->tackleCycle(), 0);
  EXPECT_EQ(world.opponent(7), nullptr);
  EXPECT_EQ(world.teammate(1), first);

  // Gone from a view, gone from the model; back again, a fresh record.
  see(world, 2, "((p \"A\" 2) 0 0 0 0 0 0) ((p \"B\" 3) 7 0 0 0 0 0) ((p \"B\" 2) 6 0 0 0 0 0)");
  ASSERT_EQ(world.players().size(), 3u);
  EXPECT_EQ(world.teammate(1), nullptr);
  ASSERT_EQ(world.opponents().size(), 2u);
  EXPECT_EQ(world.opponents()[0]->unum(), 3);
  see(world, 3, "((p \"A\" 1 goalie) 0 0 0 0 0 0 30) ((p \"B\" 2) 6 0 0 0 0 0)");
  // A record kept through the gap at cycle 2 would count higher; 1 shows that A 1 started anew.
  EXPECT_EQ(world.teammate(1)->pointtoCycle(), 1);
  EXPECT_EQ(world.opponent(3), nullptr);

  // Seen from the right side, the same view swaps teammates and opponents.
  GlobalWorldModel right;
  right.init(RIGHT, 13);
  see(right, 0, "((p \"A\" 1 goalie) 0 0 0 0 0 0) ((p \"B\" 2) 5 0 0 0 0 0)");
  EXPECT_EQ(right.ourTeamName(), "B");
  EXPECT_EQ(right.theirSide(), LEFT);
  EXPECT_EQ(right.teammate(2)->pos().x, 5.0);
  EXPECT_TRUE(right.opponent(1)->goalie());
}

TEST(GlobalWorldModel, WarnsOfMissedCyclesAndTakesEachTimeOnce) {
  struct Case {
    GameTime last;
    GameTime now;
    bool warns;
    bool taken;  // the second view replaced the first
  };
  // Going from 8 to 10 skips cycle 9 and warns, yet the view is taken. While the clock stands, the
  // stopped count may rise, or return to 0 in the same or the next cycle, without a warning. The
  // exact repeat of a time warns too, but there the first view stays.
  const Case cases[] = {
      {{8, 0}, {10, 0}, true, true},     {{8, 0}, {9, 0}, false, true},
      {{0, 3}, {0, 4}, false, true},     {{0, 3}, {1, 0}, false, true},
      {{300, 2}, {300, 0}, false, true}, {{8, 0}, {8, 0}, true, false},
  };
  for (const Case& c : cases) {
    GlobalWorldModel world;
    const std::string second_reports = reportsOnTheSecondView(world, c.last, c.now);
    std::ostringstream warning;
    if (c.warns) {
      warning << "global_world_model # missed cycles? last updated time = " << c.last
              << " current = " << c.now << "\n";
    }
    // A case without a warning compares with an empty string, so any other report fails it as
    // well.
    EXPECT_EQ(reports(second_reports), warning.str()) << c.now;
    EXPECT_EQ(world.time(), c.now) << c.now;
    EXPECT_EQ(world.ball().pos().x, c.taken ? 2.0 : 1.0) << c.now;
  }
}

TEST(GlobalWorldModel, StoresPlayerTypesAndTeamNames) {
  struct Case {
    vemo::SideID side;
    int unum;
    int type;
    const char* report;
    // Type -1 is legal and replaces the stored type, whereas 7 and -2 fall outside -1 to 6 and
    // leave the 0 that stood there after init.
    int stored;  // what heteroID(side, unum) answers afterwards
  };
  // The player type set holds the server's default 7 types here.
  const Case cases[] = {
      {LEFT, 5, 3, "", 3},
      {RIGHT, 11, 6, "", 6},
      {RIGHT, 5, -1, "", -1},
      {LEFT, 12, 3, "global_world_model:# ***ERROR*** Illegal unum 12\n", -1},
      {NEUTRAL, 5, 3, "global_world_model:# ***ERROR*** Illegal side = 0\n", -1},
      {LEFT, 5, 7, "global_world_model:# ***ERROR*** Illegal player type id 7\n", 0},
      {LEFT, 5, -2, "global_world_model:# ***ERROR*** Illegal player type id -2\n", 0},
  };
  for (const Case& c : cases) {
    GlobalWorldModel world;
    world.init(LEFT, 13);
    vemo_test::CaptureStderr err;
    world.setPlayerType(c.side, c.unum, c.type);
    EXPECT_EQ(reports(err.str()), c.report) << c.side << ' ' << c.unum << ' ' << c.type;
    // heteroID reports an illegal side or number itself, so those cases skip the question; the
    // block after the loop covers it.
    if (c.side != NEUTRAL && c.unum <= 11) {
      EXPECT_EQ(world.heteroID(c.side, c.unum), c.stored) << c.side << ' ' << c.unum;
    }
  }

  GlobalWorldModel world;
  world.init(LEFT, 13);
  {
    // An illegal query answers -1, the same as a stored -1, so only the report tells the two
    // apart.
    vemo_test::CaptureStderr err;
    EXPECT_EQ(world.heteroID(NEUTRAL, 1), -1);
    EXPECT_EQ(world.heteroID(LEFT, 0), -1);
    EXPECT_EQ(world.heteroID(RIGHT, 12), -1);
    EXPECT_EQ(reports(err.str()),
              "global_world_model:# ***ERROR*** Invalid side = 0\n"
              "global_world_model:# ***ERROR*** Invalid unum = 0\n"
              "global_world_model:# ***ERROR*** Invalid unum = 12\n");
  }
  {
    vemo_test::CaptureStderr err;
    world.setTeamName(LEFT, "alpha");
    world.setTeamName(RIGHT, "");
    world.setTeamName(NEUTRAL, "gamma");
    EXPECT_EQ(reports(err.str()),
              "global_world_model:# *** ERROR *** Empty team name \n"
              "global_world_model:# *** ERROR *** Invalid side = 0\n");
    EXPECT_EQ(world.teamNameLeft(), "alpha");
    EXPECT_EQ(world.teamNameRight(), "");
    EXPECT_EQ(world.ourTeamName(), "alpha");
  }
}

TEST_F(GlobalWorldModelTest, AllowsFreeformInTheServersWindows) {
  setServer(
      "(server_param (freeform_wait_period 600)(freeform_send_period 20)"
      "(say_coach_cnt_max 128)(half_time 300)(nr_normal_halfs 2))");
  GlobalWorldModel world;
  world.init(LEFT, 13);
  vemo_test::CaptureStderr err;
  setMode(world, "play_on", GameTime(0, 0));
  // Speaking needs more than 600 cycles of play on and a remainder by 600 below 20. At 600 the
  // remainder is 0 but the wait is not yet over; 601 and 619 leave 1 and 19, 620 leaves 20. At
  // 1200 the remainder 0 is enough, since the wait is long past.
  const struct {
    long cycle;
    bool allowed;
  } during_play[] = {{0, false},   {300, false},  {600, false}, {601, true},  {619, true},
                     {620, false}, {1199, false}, {1200, true}, {1201, true}, {1220, false}};
  for (const auto& c : during_play) {
    see(world, c.cycle, "");
    EXPECT_EQ(world.canSendFreeform(), c.allowed) << c.cycle;
  }

  // Outside play on the coach may always speak, within the allowance.
  setMode(world, "kick_in_l", GameTime(1300, 0));
  EXPECT_TRUE(world.canSendFreeform());
  setServer("(server_param (say_coach_cnt_max 2))");
  // This has to follow setServer, so that the count starts from the new allowance of 2, which two
  // sends then use up.
  world.initFreeformCount();
  world.incFreeformSendCount();
  EXPECT_TRUE(world.canSendFreeform());
  world.incFreeformSendCount();
  EXPECT_FALSE(world.canSendFreeform());

  // A negative allowance has no limit.
  setServer("(server_param (say_coach_cnt_max -1))");
  world.initFreeformCount();
  for (int i = 0; i < 1000; ++i) {
    world.incFreeformSendCount();
  }
  EXPECT_TRUE(world.canSendFreeform());

  // Periods of zero length leave nothing to divide by.
  setServer("(server_param (freeform_wait_period 0)(half_time 0))");
  // The two modes start play on afresh at 1200. The view at 1201 is then 1 cycle into play, past a
  // wait of 0.
  setMode(world, "before_kick_off", GameTime(1200, 0));
  setMode(world, "play_on", GameTime(1200, 0));
  see(world, 1201, "");
  EXPECT_TRUE(world.canSendFreeform());
}

// How many more freeform messages world allows now, counted by sending them
// (up to 1000) outside play on.
int freeformLeft(GlobalWorldModel& world, const GameTime& now) {
  // Outside play on the windows do not apply, so the count alone ends the loop. The sends use up
  // the allowance, so this must be the last thing done with a world. Where messages were already
  // added at this cycle, the mode change must not add more: at 600 the tests expect 256, not 384.
  setMode(world, "kick_in_l", now);
  int left = 0;
  while (left < 1000 && world.canSendFreeform()) {
    world.incFreeformSendCount();
    ++left;
  }
  return left;
}

TEST_F(GlobalWorldModelTest, AddsFreeformMessagesWhenTheRealServerDoes) {
  // The real server's parameters: two halves of 30 seconds of 100 ms cycles,
  // 300 cycles each, and 128 messages.
  setServer(vemo_test::testDataLine("param/server_param.txt").c_str());
  // The cycles in the table rest on this length, 600 for two halves, so another value stops the
  // test here.
  ASSERT_EQ(vemo::ServerParam::i().halfCycles(), 300);

  // Each step is a view (mode null) or the referee's mode at that cycle.
  struct Step {
    long cycle;
    const char* mode;
  };
  // The allowance starts at 128 and grows by 128 once for each 600 cycles: 256 from 600 on, 384 at
  // 1200. The half at 300 adds nothing, and several modes and views at 600 add just once. The end
  // need not be seen exactly: a view at 601 after 599, or a first one at 700, still brings the
  // increase.
  const struct {
    const char* what;
    std::vector<Step> steps;
    int left;
    const char* reports;
  } cases[] = {
      {"half time",
       {{299, "play_on"}, {300, "half_time"}, {300, "before_kick_off"}, {300, nullptr}},
       128,
       ""},
      {"the end of the normal time, before extra time",
       {{600, nullptr}, {600, "time_extended"}, {600, "before_kick_off"}, {600, nullptr}},
       256,
       "coach: [600, 0] add new freeform allowed\n"},
      {"the end of the normal time, before a penalty shoot-out",
       {{599, "play_on"}, {600, "penalty_setup_l"}, {600, nullptr}},
       256,
       "coach: [600, 0] add new freeform allowed\n"},
      {"a missed view at the end",
       {{599, nullptr}, {601, nullptr}},
       256,
       "coach: [601, 0] add new freeform allowed\n"},
      {"a coach that joins after the end",
       {{700, nullptr}},
       256,
       "coach: [700, 0] add new freeform allowed\n"},
      {"each further length of the normal time",
       {{600, nullptr}, {601, nullptr}, {1200, "penalty_ready_r"}},
       384,
       "coach: [600, 0] add new freeform allowed\ncoach: [1200, 0] add new freeform allowed\n"},
  };
  for (const auto& c : cases) {
    GlobalWorldModel world;
    world.init(LEFT, 13);
    std::string reports;
    {
      vemo_test::CaptureStderr err;
      for (const Step& step : c.steps) {
        if (step.mode == nullptr) {
          see(world, step.cycle, "");
        } else {
          setMode(world, step.mode, GameTime(step.cycle, 0));
        }
      }
      reports = err.str();
    }
    EXPECT_EQ(freeformLeft(world, GameTime(c.steps.back().cycle, 0)), c.left) << c.what;
    // Some cases jump over cycles on purpose, so whole missed-cycles lines are dropped and the
    // freeform reports remain.
    EXPECT_EQ(std::regex_replace(reports, std::regex(".*missed cycles.*\n"), ""), c.reports)
        << c.what;
  }
}

TEST_F(GlobalWorldModelTest, ExtremeCycleNumbersFollowTheSameRules) {
  const long MAX = std::numeric_limits<long>::max();
  const long MIN = std::numeric_limits<long>::min();
  struct Case {
    GameTime last;
    GameTime now;
    bool warns;
  };
  // One more than MAX does not fit in a long, so the check for the next cycle has to work without
  // that sum. MAX to MIN is time running backwards: it warns, but the view is still taken.
  const Case cases[] = {
      {{MAX, 0}, {MAX, 1}, false},
      {{MAX - 1, 0}, {MAX, 0}, false},
      {{MAX, 0}, {MIN, 0}, true},
      {{MIN, 0}, {MIN + 1, 0}, false},
  };
  for (const Case& c : cases) {
    GlobalWorldModel world;
    EXPECT_EQ(!reportsOnTheSecondView(world, c.last, c.now).empty(), c.warns) << c.now;
    EXPECT_EQ(world.ball().pos().x, 2.0) << c.now;
  }

  // Windows as long as the wait period: past the wait the coach may speak
  // whatever the remainder, so a span wider than a long must count as past it.
  setServer("(server_param (freeform_wait_period 600)(freeform_send_period 600))");
  // From -MAX to MAX the span is twice MAX, too wide for a long. From MAX to MIN the view lies
  // before play on began, so no wait has passed and the coach stays silent. The span of 601 is an
  // ordinary one for comparison.
  const struct {
    long playon;
    long now;
    bool allowed;
  } spans[] = {{-MAX, MAX, true}, {MIN, MAX, true}, {MAX, MIN, false}, {0, 601, true}};
  for (const auto& s : spans) {
    GlobalWorldModel world;
    vemo_test::CaptureStderr err;
    setMode(world, "play_on", GameTime(s.playon, 0));
    world.updateAfterSeeGlobal(view(GameTime(s.now, 0), ""), GameTime(s.now, 0));
    EXPECT_EQ(world.canSendFreeform(), s.allowed) << s.playon << " " << s.now;
  }

  // The end of the normal time, reached again and again, never turns the
  // allowance around: no limit stays no limit, a vast limit stays vast.
  for (const char* say_count_max : {"-2147483647", "2147483647"}) {
    setServer(("(server_param (say_coach_cnt_max " + std::string(say_count_max) +
               ")(half_time 300)(simulator_step 100)(nr_normal_halfs 2))")
                  .c_str());
    GlobalWorldModel world;
    vemo_test::CaptureStderr err;
    world.initFreeformCount();
    // A half of 300 seconds in steps of 100 ms is 3000 cycles, so two halves end at 6000 and the
    // same length is complete again at 12000.
    setMode(world, "before_kick_off", GameTime(6000, 0));
    setMode(world, "before_kick_off", GameTime(12000, 0));
    for (int i = 0; i < 100; ++i) {
      world.incFreeformSendCount();
    }
    EXPECT_TRUE(world.canSendFreeform()) << say_count_max;
  }
}

TEST_F(GlobalWorldModelTest, ClassifiesTheBallPosition) {
  // Ball size 0.085; the goals span the goal mouth, 7.07 m either side of the
  // middle.
  const struct {
    // Half the ball size widens the field: 52.5 + 0.0425 = 52.5425 puts 52.54 inside and 52.55
    // outside, and 34.0425 does the same for 34.04 and 34.05. The ball at {52.55, 0} is in front
    // of the goal mouth but not deep enough for a goal, so it counts as out. Behind the goal the
    // limit lies between 55.02 and 55.03.
    Vector2D ball;
    vemo::BallStatus status;
  } cases[] = {
      {{0, 0}, vemo::InField},         {{52.54, 34.04}, vemo::InField},
      {{-53, 0}, vemo::InGoalLeft},    {{-55.02, 7.06}, vemo::InGoalLeft},
      {{53, -7}, vemo::InGoalRight},   {{-53, 10}, vemo::OutOfField},
      {{-53, 7.08}, vemo::OutOfField}, {{-55.03, 0}, vemo::OutOfField},
      {{0, -34.05}, vemo::OutOfField}, {{52.55, 0}, vemo::OutOfField},
  };
  for (const auto& c : cases) {
    GlobalWorldModel world;
    see(world, 0, "", c.ball);
    EXPECT_EQ(world.getBallStatus(), c.status) << c.ball;
  }

  // The edges move with the ball size in force.
  for (const char* ball_size : {"0.5", "0.085"}) {
    // With size 0.5 the edge is 52.5 + 0.25 = 52.75, so 52.7 is inside; with 0.085 it is 52.5425
    // and the same ball is out. An edge computed once and kept would fail the second pass. The y
    // of 10 keeps the ball clear of the goal.
    setServer(("(server_param (ball_size " + std::string(ball_size) + "))").c_str());
    GlobalWorldModel world;
    see(world, 0, "", Vector2D(52.7, 10));
    // Index 2 is the first digit after the point, which is 5 for "0.5" and 0 for "0.085".
    EXPECT_EQ(world.getBallStatus(), ball_size[2] == '5' ? vemo::InField : vemo::OutOfField)
        << ball_size;
  }
}

TEST(GlobalWorldModel, FindsTheNearestAndKickablePlayers) {
  GlobalWorldModel world;
  world.init(LEFT, 13);
  // Before the first view there are no players, and both questions must still have an answer.
  EXPECT_EQ(world.getPlayerNearestTo(Vector2D()), nullptr);
  EXPECT_FALSE(world.existKickablePlayer());

  // A 1 and B 1 are both 3 m from the middle, and the ball is 1.08 m from B 2, just within reach.
  see(world, 0, "((p \"A\" 1) 3 0 0 0 0 0) ((p \"B\" 1) 0 3 0 0 0 0) ((p \"B\" 2) 10 0 0 0 0 0)",
      Vector2D(10, 1.08));
  EXPECT_EQ(world.getPlayerNearestTo(Vector2D())->side(), LEFT);  // a tie: the first wins
  EXPECT_EQ(world.getPlayerNearestTo(Vector2D(9, 0))->unum(), 2);
  // The nearest player is 490 m away and the answer is null, so callers must expect null even when
  // the model holds players.
  EXPECT_EQ(world.getPlayerNearestTo(Vector2D(500, 0)), nullptr);
  EXPECT_TRUE(world.existKickablePlayer());

  // The default type reaches 1.085 m, not further.
  see(world, 1, "((p \"A\" 1) 3 0 0 0 0 0) ((p \"B\" 2) 10 0 0 0 0 0)", Vector2D(10, 1.086));
  EXPECT_FALSE(world.existKickablePlayer());
}

TEST(GlobalWorldModel, PrintsTimeBallAndPlayers) {
  GlobalWorldModel world;
  // The world had no init call, yet the sides print as l and r, since they come from the view.
  see(world, 5, "((p \"A\" 1 goalie) -50 0 0 0 0 0) ((p \"B\" 9) 5 5 0.5 0 -90 0 k)",
      Vector2D(1, 2));
  std::ostringstream os;
  world.print(os);
  // The last two numbers are the body and face directions. A view gives the neck relative to the
  // body, so B 9's -90 and 0 print as -90 and -90.
  EXPECT_EQ(os.str(),
            "coach world [5, 0]\n"
            "Ball: (1, 2) (0, 0)\n"
            "Player (l 1 g) (-50, 0) (0, 0) 0 0\n"
            "Player (r 9) (5, 5) (0.5, 0) -90 -90 kicked\n");
}

}  // namespace
