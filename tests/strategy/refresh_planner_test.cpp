#include "strategy/refresh_planner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

constexpr double FULL = 130600.0;
constexpr long HALF = 3000;
constexpr double THRESHOLD = 2400.0;  // recover_dec_thr 0.3 of stamina_max 8000

// A condition with bounds around it, as wide as the estimate is unsure:
// stamina within 300, recovery within 0.004 and capacity within 3000 of
// the estimate, clipped to what the server allows.
WearReading around(double stamina, double recovery, double capacity) {
  WearReading b;
  b.estimated = true;
  b.estimate = vemo::PlayerCondition{true, stamina, 1.0, recovery, capacity};
  b.low = vemo::PlayerCondition{true, std::max(0.0, stamina - 300.0), 1.0,
                                std::max(0.5, recovery - 0.004), std::max(0.0, capacity - 3000.0)};
  b.high =
      vemo::PlayerCondition{true, std::min(8000.0, stamina + 300.0), 1.0,
                            std::min(1.0, recovery + 0.004), std::min(FULL, capacity + 3000.0)};
  return b;
}

typedef std::array<PlayerWear, 10> Team;

// Ten rested field players (2..11) at the cycle, fresh since their half's
// kick-off, each using 20 of its capacity a cycle.
Team restedTeam(long cycle) {
  Team team;
  for (int i = 0; i < 10; ++i) {
    PlayerWear& p = team[i];
    p.unum = i + 2;
    p.fresh_since = cycle > HALF ? HALF : 0;
    p.capacity_use = 20.0;
    p.now = around(8000.0, 1.0, FULL - 20.0 * static_cast<double>(cycle - p.fresh_since));
  }
  return team;
}

PlayerWear& player(Team& team, int unum) { return team[unum - 2]; }

// A stoppage at the cycle of a two-half match, the next one expected to
// start 200 cycles later, and 200 cycles after a player wears out.
RefreshSituation stoppageAt(long cycle, long stoppage = 1) {
  RefreshSituation s;
  s.cycle = cycle;
  s.half_end = (cycle / HALF + 1) * HALF;
  s.half_length = HALF;
  s.halves_after = cycle < HALF ? 1 : 0;
  s.full_capacity = FULL;
  s.recovery_threshold = THRESHOLD;
  s.next_stoppage = 200;
  s.stoppage = stoppage;
  return s;
}

// Player 4 fell 137 cycles after the half-time recovery, and a fresh
// player 4 would fall as soon.
void fellAt3137(Team& team) {
  PlayerWear& p = player(team, 4);
  p.fallen_at = 3137;
  p.this_half.lasted = 137;
  p.now = around(5000.0, 0.99, FULL - 20.0 * 137);
}

// Player 9 ran out of capacity 1800 cycles into the first half.
void ranOutAt1800InTheFirstHalf(Team& team) { player(team, 9).last_half.lasted = 1800; }

// Player 6 ran out of capacity at cycle 1800 of the first half.
void ranOutAt1800(Team& team) {
  PlayerWear& p = player(team, 6);
  p.emptied_at = 1800;
  p.this_half.lasted = 1800;
  p.now = around(6000.0, 1.0, 0.0);
  p.now.high.capacity = 0.0;
}

TEST(RefreshPlanner, DecidesOverBothHalves) {
  struct Case {
    const char* name;
    long cycle;
    int subs_left;
    std::vector<void (*)(Team&)> setup;
    int unum;
    std::string reason;
    long saving;
  } cases[] = {
      {"nobody worn out", 1000, 3, {}, 0, "nobody spent on evidence", 0},
      // Nothing later saves more than its 137 cycles: it goes at once.
      {"a small saving when nothing later saves more",
       3137,
       1,
       {fellAt3137},
       4,
       "recovery fallen",
       137},
      // Player 9 is expected to run out at 4800, 1800 into this half as in
      // the first; a refresh at the stoppage after that saves 1000 cycles.
      {"kept for the later stoppage that saves more",
       3137,
       1,
       {fellAt3137, ranOutAt1800InTheFirstHalf},
       0,
       "kept for a larger saving later",
       0},
      // Player 9 is expected to run out at 5630, 2630 into this half as in
      // the first: the stoppage after that saves 170 cycles, too few more
      // than 137 to trade a sure saving for a prediction.
      {"a later chance that saves a little more: the sure one goes",
       3137,
       1,
       {fellAt3137, [](Team& team) { player(team, 9).last_half.lasted = 2630; }},
       4,
       "recovery fallen",
       137},
      {"with a substitution for each, the small saving goes too",
       3137,
       2,
       {fellAt3137, ranOutAt1800InTheFirstHalf},
       4,
       "recovery fallen",
       137},
      // At the first stoppage after it ran out, 1800 into the second half:
      // it plays worn out to the end but for its refresh.
      {"ran out at 1800 of the first half, so at 1800 of the second",
       4850,
       1,
       {ranOutAt1800InTheFirstHalf,
        [](Team& team) {
          PlayerWear& p = player(team, 9);
          p.emptied_at = 4800;
          p.this_half.lasted = 1800;
          p.now = around(5000.0, 1.0, 0.0);
          p.now.high.capacity = 0.0;
        }},
       9,
       "capacity ran out",
       1150},
      // 1150 cycles of this half against 1000 of the second half's (a
      // fresh player 6 runs out at 1800 and waits for a stoppage).
      {"worn out in the first half: now saves more than the second half",
       1850,
       1,
       {ranOutAt1800},
       6,
       "capacity ran out",
       1150},
      {"late in the first half: the second half saves more",
       2550,
       1,
       {ranOutAt1800},
       0,
       "kept for a larger saving later",
       0},
      {"late in the first half, with a substitution left for each",
       2550,
       2,
       {ranOutAt1800},
       6,
       "capacity ran out",
       450},
      // Player 8 uses 50 a cycle and runs out at 2580, as a fresh player
      // would 2580 cycles after its start: refreshed now it lasts the
      // half. Waiting for it to wear out would lose 200 cycles.
      {"spent before it wears out: a refresh in time",
       2000,
       1,
       {[](Team& team) {
         PlayerWear& p = player(team, 8);
         p.capacity_use = 50.0;
         p.now = around(6000.0, 1.0, 29000.0);
       }},
       8,
       "a quarter of its capacity left at most",
       420},
      {"too late in the half to matter",
       5980,
       3,
       {[](Team& team) { player(team, 3).now = around(5000.0, 0.99, 1000.0); }},
       0,
       "too little to save",
       0},
  };
  for (const Case& c : cases) {
    Team team = restedTeam(c.cycle);
    for (void (*setup)(Team&) : c.setup) {
      setup(team);
    }
    RefreshPlanner planner(c.subs_left);
    const RefreshChoice choice = planner.choose(stoppageAt(c.cycle), team);
    EXPECT_EQ(c.unum, choice.unum) << c.name;
    EXPECT_EQ(c.reason, choice.reason) << c.name;
    EXPECT_EQ(c.saving, choice.saving) << c.name;
  }
}

TEST(RefreshPlanner, RefreshesOnlyWhatTheBoundsProveSpent) {
  // Player 5 at cycle 5000 (1000 cycles left, fewer than a fresh player
  // lasts), as the estimate and its bounds see it: recovery, capacity and
  // the recent stamina pace. A quarter of the capacity is 32650.
  struct Case {
    const char* name;
    double recovery, recovery_high;
    double capacity, capacity_high;
    double stamina;
    int unum;
    std::string reason;
  } cases[] = {
      {"the estimate says fallen, the bounds allow 1", 0.998, 1.0, 60000.0, 63000.0, 6000.0, 0,
       "nobody spent on evidence"},
      {"the bounds say fallen", 0.99, 0.994, 60000.0, 63000.0, 6000.0, 5, "recovery fallen"},
      {"the estimate says empty, the bounds allow some left", 1.0, 1.0, 0.0, 40000.0, 6000.0, 0,
       "nobody spent on evidence"},
      {"the bounds say empty", 1.0, 1.0, 0.0, 0.0, 6000.0, 5, "capacity ran out"},
      // 20 a cycle used: 2000 last 100 cycles, and a fresh player lasts to
      // the half's end: refreshed before it wears out.
      {"a quarter left by the estimate, more by the bounds", 1.0, 1.0, 2000.0, 40000.0, 6000.0, 0,
       "nobody spent on evidence"},
      {"a quarter left by the bounds", 1.0, 1.0, 2000.0, 3000.0, 6000.0, 5,
       "a quarter of its capacity left at most"},
      // The stamina fell from 4000 100 cycles ago and will cross the
      // threshold soon: fresh until the recovery falls.
      {"the recovery about to fall", 1.0, 1.0, 60000.0, 63000.0, 2500.0, 0,
       "nobody spent on evidence"},
  };
  for (const Case& c : cases) {
    Team team = restedTeam(5000);
    PlayerWear& p = player(team, 5);
    p.now = around(c.stamina, c.recovery, c.capacity);
    p.now.high.recovery = c.recovery_high;
    p.now.high.capacity = c.capacity_high;
    p.capacity_use = 20.0;
    p.trail_before.cycle = 4900;
    p.trail_before.stamina = 4000.0;
    RefreshPlanner planner(3);
    const RefreshChoice choice = planner.choose(stoppageAt(5000), team);
    EXPECT_EQ(c.unum, choice.unum) << c.name;
    EXPECT_EQ(c.reason, choice.reason) << c.name;
  }
}

TEST(RefreshPlanner, ASameOrLaterStoppageSavesMoreForThePlayerItself) {
  // Player 7's capacity runs out 150 cycles from now (at 4150), within the
  // next stoppage by its bounds too; a fresh player would run out as far
  // after its start (1150 cycles). A refresh now wastes what is left, and
  // both fresh players would play worn out before the half ends: at the
  // next stoppage the refresh saves more.
  Team team = restedTeam(4000);
  player(team, 7).now = around(6000.0, 1.0, 3000.0);
  player(team, 7).now.high.capacity = 3000.0;
  RefreshPlanner planner(3);
  const RefreshChoice choice = planner.choose(stoppageAt(4000), team);
  EXPECT_EQ(0, choice.unum);
  EXPECT_STREQ("a later stoppage saves more", choice.reason);
  EXPECT_EQ(1000, refreshSaving(4000, 4150, 1150, 6000));
  EXPECT_EQ(1150, refreshSaving(4200, 4150, 1150, 6000));
  // Running out within 30 cycles, it gains 30 by waiting: too little.
  player(team, 7).now = around(6000.0, 1.0, 600.0);
  player(team, 7).now.high.capacity = 600.0;
  const RefreshChoice now = planner.choose(stoppageAt(4000, 2), team);
  EXPECT_EQ(7, now.unum);
  EXPECT_EQ(1000, now.saving);
  EXPECT_EQ(1030, refreshSaving(4200, 4030, 1030, 6000));
  // Refreshed for good, nothing is lost by waiting no longer.
  EXPECT_EQ(1850, refreshSaving(4000, 4150, 5000, 6000));
  EXPECT_EQ(1800, refreshSaving(4200, 4150, 5000, 6000));
}

TEST(RefreshPlanner, DecidesAtTheFirstDecisionOfAStoppage) {
  Team team = restedTeam(4000);
  RefreshPlanner planner(3);
  EXPECT_STREQ("nobody spent on evidence", planner.choose(stoppageAt(4000, 7), team).reason);
  // The player is worn out by the next step of the same stoppage: play may
  // resume in the step the command leaves, so it waits for the next one.
  player(team, 3).now = around(5000.0, 0.99, 50000.0);
  const RefreshChoice late = planner.choose(stoppageAt(4001, 7), team);
  EXPECT_EQ(0, late.unum);
  EXPECT_STREQ("decided at the start of this stoppage", late.reason);
  EXPECT_EQ(3, planner.choose(stoppageAt(4060, 8), team).unum);
}

TEST(RefreshPlanner, AnswersAndTheirAbsence) {
  Team team = restedTeam(4000);
  // Both fell; a fresh player 2 would fall again after 500 cycles, a
  // fresh player 3 after 1000.
  player(team, 2).now = around(5000.0, 0.9, 50000.0);
  player(team, 2).this_half.lasted = 500;
  player(team, 3).now = around(5000.0, 0.8, 50000.0);
  RefreshPlanner planner(3);
  long stoppage = 1;
  auto choose = [&]() { return planner.choose(stoppageAt(4000, ++stoppage), team); };

  // No answer: forgotten after ANSWER_STEPS steps, and decided anew.
  planner.sent(3, 12, 100);
  EXPECT_STREQ("waiting for the answer to the last substitution", choose().reason);
  EXPECT_EQ(0, planner.forgetUnanswered(100 + RefreshPlanner::ANSWER_STEPS - 1).unum);
  const SentRefresh forgotten = planner.forgetUnanswered(100 + RefreshPlanner::ANSWER_STEPS);
  EXPECT_EQ(3, forgotten.unum);
  EXPECT_EQ(12, forgotten.type);
  EXPECT_FALSE(planner.waiting());
  EXPECT_EQ(3, choose().unum);
  // Its answer came after all: the server made it.
  planner.accepted(3, 12);
  EXPECT_EQ(2, planner.subsLeft());
  EXPECT_FALSE(planner.usable(12));

  // Play resumed as it left: the next stoppage sends it again as it was,
  // though another player now wears out sooner.
  planner.sent(3, 13, 200);
  EXPECT_TRUE(planner.refused(vemo::RefusalReason::CannotSubWhilePlayOn));
  EXPECT_TRUE(planner.usable(13));
  player(team, 2).now = around(2000.0, 0.6, 1000.0);
  const RefreshChoice again = choose();
  EXPECT_EQ(3, again.unum);
  EXPECT_EQ(13, again.type);
  EXPECT_STREQ("sent again: play resumed as it left", again.reason);
  EXPECT_EQ(2, planner.subsLeft());
  player(team, 2).now = around(5000.0, 0.9, 50000.0);

  // A type the server has none of left is not asked for again.
  using vemo::RefusalReason;
  for (const RefusalReason reason :
       {RefusalReason::NoLeftOfThatType, RefusalReason::MaxOfThatTypeOnField}) {
    const int type = reason == RefusalReason::NoLeftOfThatType ? 14 : 15;
    planner.sent(3, type, 300);
    EXPECT_TRUE(planner.refused(reason)) << type;
    EXPECT_FALSE(planner.usable(type)) << type;
    EXPECT_EQ(2, planner.subsLeft()) << type;
  }
  EXPECT_FALSE(planner.refused(RefusalReason::NoLeftOfThatType)) << "nothing awaited any more";

  // A player the server does not know is not tried again.
  planner.sent(3, 16, 400);
  EXPECT_TRUE(planner.refused(vemo::RefusalReason::NoSuchPlayer));
  EXPECT_EQ(2, choose().unum);

  planner.sent(2, 16, 500);
  EXPECT_TRUE(planner.refused(vemo::RefusalReason::NoSubsLeft));
  EXPECT_EQ(0, planner.subsLeft());
  EXPECT_STREQ("no substitution left", choose().reason);
}

TEST(RefreshPlanner, TheExpectedWaitForAStoppageWeighsLongStretchesMore) {
  struct Case {
    const char* name;
    std::vector<long> stretches;
    long wait;
  } cases[] = {
      {"none seen yet", {}, 200},
      {"equal stretches: half of one", {100, 100, 100}, 50},
      // (10^2 + 190^2) / (2 x 200) = 90.5: a moment falls in the long one
      // 19 times in 20.
      {"one long, one short", {10, 190}, 91},
      {"empty stretches count for nothing", {0, 80}, 40},
  };
  for (const Case& c : cases) {
    PlayOnStretches stretches;
    for (const long s : c.stretches) {
      stretches.add(s);
    }
    EXPECT_EQ(c.wait, stretches.expectedWait(200)) << c.name;
  }

  // Each end of play on is a stoppage, and its stretch counts.
  PlayOnStretches seen;
  const bool play_on[] = {false, true, true, false, false, true, false};
  for (long cycle = 0; cycle < 7; ++cycle) {
    seen.note(play_on[cycle], cycle * 10);
  }
  EXPECT_EQ(2, seen.stoppages());
  EXPECT_EQ(9, seen.expectedWait(200));  // stretches of 20 and 10: 500 / 60
  // From one stoppage's start to the next: a stretch of 15 on average and
  // the one stoppage that ended, of 20 cycles.
  EXPECT_EQ(35, seen.stoppageToStoppage(200));
  EXPECT_EQ(200, PlayOnStretches().stoppageToStoppage(200));
}

}  // namespace
