#include "vemo/coach/refresh_planner.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using vemo::PlayerCondition;
using vemo::RefreshCandidate;
using vemo::RefreshChoice;
using vemo::RefreshPlanner;
using vemo::RefreshSituation;

constexpr double FULL = 130600.0;

// Ten rested field players (2..11) that use 20 of their capacity a cycle.
std::array<RefreshCandidate, 10> restedTeam() {
  std::array<RefreshCandidate, 10> team;
  for (int i = 0; i < 10; ++i) {
    team[i].unum = i + 2;
    team[i].condition = PlayerCondition{true, 8000.0, 1.0, 1.0, FULL};
    team[i].capacity_use = 20.0;
  }
  return team;
}

// Cycle 4000 of a 6000-cycle match, a stoppage expected every 200 cycles.
RefreshSituation secondHalf() {
  RefreshSituation s;
  s.cycle = 4000;
  s.half_end = 6000;
  s.full_capacity = FULL;
  s.next_stoppage = 200;
  return s;
}

TEST(RefreshPlanner, WornOutCyclesOfTheRestOfTheHalf) {
  struct Case {
    const char* name;
    double recovery;
    double capacity;
    double use;
    long remaining;
    long worn_out;
  } cases[] = {
      {"lasts", 1.0, 40000.0, 20.0, 1000, 0},
      {"runs out after 400 cycles", 1.0, 8000.0, 20.0, 1000, 600},
      {"already empty", 1.0, 0.0, 20.0, 1000, 1000},
      {"recovery fallen", 0.998, FULL, 20.0, 1000, 1000},
      {"no capacity in this server", 1.0, -1.0, 45.0, 1000, 0},
      {"resting", 1.0, 100.0, 0.0, 1000, 0},
      {"half over", 0.5, 0.0, 20.0, 0, 0},
  };
  for (const Case& c : cases) {
    const PlayerCondition condition{true, 4000.0, 1.0, c.recovery, c.capacity};
    EXPECT_EQ(c.worn_out, vemo::wornOutCycles(condition, c.use, c.remaining)) << c.name;
  }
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
    vemo::PlayOnStretches stretches;
    for (const long s : c.stretches) {
      stretches.add(s);
    }
    EXPECT_EQ(c.wait, stretches.expectedWait(200)) << c.name;
  }
}

TEST(RefreshPlanner, ChoosesThePlayerWhoseRefreshSavesMost) {
  struct Case {
    const char* name;
    // Changes to player 5 and player 8 (capacity, recovery), and how long
    // player 8 lasted fresh before its recovery fell.
    double capacity5, recovery5, capacity8, recovery8;
    long lasts8;
    int subs_left;
    int unum;
    std::string reason;
  } cases[] = {
      {"all rested", FULL, 1.0, FULL, 1.0, -1, 3, 0, "nobody worn out enough"},
      {"capacity runs out within the next stoppage", 2000.0, 1.0, FULL, 1.0, -1, 3, 5,
       "capacity runs out before the half ends"},
      {"runs out later: wait for a later stoppage", 10000.0, 1.0, FULL, 1.0, -1, 3, 0,
       "nobody worn out enough"},
      {"fallen recovery costs the whole rest of the half", 2000.0, 1.0, FULL, 0.99, -1, 3, 8,
       "recovery fallen"},
      // 2000 cycles left: a fresh player 8 would fall again after 1500.
      {"falls again soon, but a substitution for every fallen player", FULL, 1.0, FULL, 0.99,
       1500, 3, 8, "recovery fallen"},
      {"falls again only after the half ends", FULL, 1.0, FULL, 0.99, 1900, 3, 8,
       "recovery fallen"},
      {"falls again, and the capacity of 5 runs out first", 2000.0, 1.0, FULL, 0.99, 1900, 3,
       5, "capacity runs out before the half ends"},
      {"none left", 0.0, 1.0, 0.0, 0.9, -1, 0, 0, "no substitution left"},
  };
  for (const Case& c : cases) {
    std::array<RefreshCandidate, 10> team = restedTeam();
    team[3].condition.capacity = c.capacity5;
    team[3].condition.recovery = c.recovery5;
    team[6].condition.capacity = c.capacity8;
    team[6].condition.recovery = c.recovery8;
    team[6].fresh_lasts = c.lasts8;
    const RefreshChoice choice = RefreshPlanner(c.subs_left).choose(secondHalf(), team);
    EXPECT_EQ(c.unum, choice.unum) << c.name;
    EXPECT_EQ(c.reason, choice.reason) << c.name;
  }
}

TEST(RefreshPlanner, KeepsSubstitutionsForTheLargerSavingsOfALaterHalf) {
  // Hard workers: a fresh capacity lasts 2176 of the 3000 cycles of a half,
  // so in the second half each refresh can save 824 cycles.
  std::array<RefreshCandidate, 10> team = restedTeam();
  for (RefreshCandidate& c : team) {
    c.capacity_use = 60.0;
  }
  team[0].condition.capacity = 2000.0;  // player 2 runs out at once
  RefreshSituation late_first_half;
  late_first_half.cycle = 2500;
  late_first_half.half_end = 3000;
  late_first_half.full_capacity = FULL;
  late_first_half.half_length = 3000;
  late_first_half.halves_after = 1;
  const RefreshChoice kept = RefreshPlanner(3).choose(late_first_half, team);
  EXPECT_EQ(0, kept.unum);
  EXPECT_EQ(std::string("kept for a larger saving in a later half"), kept.reason);
  EXPECT_EQ(824, vemo::freshHalfSaving(FULL, 60.0, 3000));

  // In the last half, or with more substitutions than later halves need.
  RefreshSituation late_second_half = late_first_half;
  late_second_half.cycle += 3000;
  late_second_half.half_end += 3000;
  late_second_half.halves_after = 0;
  EXPECT_EQ(2, RefreshPlanner(3).choose(late_second_half, team).unum);
  late_first_half.halves_after = 0;
  team[0].condition.capacity = 0.0;
  team[0].condition.recovery = 0.8;
  EXPECT_EQ(2, RefreshPlanner(3).choose(late_first_half, team).unum);
}

TEST(RefreshPlanner, SmallSavingsAndUnestimatedPlayersAreLeftAlone) {
  std::array<RefreshCandidate, 10> team = restedTeam();
  RefreshSituation late = secondHalf();
  late.cycle = late.half_end - RefreshPlanner::MIN_SAVING + 1;
  team[0].condition.recovery = 0.9;
  EXPECT_EQ(0, RefreshPlanner(3).choose(late, team).unum);

  team = restedTeam();
  team[0].condition.recovery = 0.9;
  team[0].condition.estimated = false;
  EXPECT_EQ(0, RefreshPlanner(3).choose(secondHalf(), team).unum);
}

TEST(RefreshPlanner, OneSubstitutionAtATimeAndEachAnswerCounts) {
  std::array<RefreshCandidate, 10> team = restedTeam();
  team[0].condition.recovery = 0.9;  // player 2
  team[1].condition.recovery = 0.8;  // player 3
  RefreshPlanner planner(3);

  // The server does not know player 2: it is not tried again.
  planner.sent(2);
  EXPECT_EQ(std::string("waiting for the answer to the last substitution"),
            planner.choose(secondHalf(), team).reason);
  EXPECT_TRUE(planner.refused("no_such_player"));
  EXPECT_FALSE(planner.refused("no_such_player")) << "nothing awaited any more";
  EXPECT_EQ(3, planner.choose(secondHalf(), team).unum);

  // A refusal for the type or the play mode leaves the count as it was.
  for (const char* reason :
       {"no_left_of_that_type", "max_of_that_type_on_field", "cannot_sub_while_playon"}) {
    planner.sent(3);
    EXPECT_TRUE(planner.refused(reason)) << reason;
    EXPECT_EQ(3, planner.subsLeft()) << reason;
  }

  planner.sent(3);
  planner.accepted(3);
  EXPECT_EQ(2, planner.subsLeft());
  EXPECT_FALSE(planner.waiting());
  planner.accepted(7);  // not the one awaited: another coach's business
  EXPECT_EQ(2, planner.subsLeft());

  planner.sent(4);
  EXPECT_TRUE(planner.refused("no_subs_left"));
  EXPECT_EQ(0, planner.subsLeft());
  EXPECT_EQ(std::string("no substitution left"), planner.choose(secondHalf(), team).reason);
}

TEST(RefreshPlanner, APlayerHeadingForItsFallBeforeTheNextStoppageGoesNow) {
  // 2000 cycles left, the next stoppage within 200: player 6 falls in 150
  // cycles, and its fresh player would last 1500.
  struct Case {
    const char* name;
    long falls_in;
    int unum;
    std::string reason;
  } cases[] = {
      {"falls before the next stoppage", 150, 6, "recovery falls before the next stoppage"},
      {"falls later: a later stoppage comes first", 500, 0, "nobody worn out enough"},
      {"not heading for it", -1, 0, "nobody worn out enough"},
  };
  for (const Case& c : cases) {
    std::array<RefreshCandidate, 10> team = restedTeam();
    team[4].falls_in = c.falls_in;
    team[4].fresh_lasts = 1500;
    const RefreshChoice choice = RefreshPlanner(3).choose(secondHalf(), team);
    EXPECT_EQ(c.unum, choice.unum) << c.name;
    EXPECT_EQ(c.reason, choice.reason) << c.name;
    if (c.unum != 0) {
      // Worn from its fall to the end (1850) less its fresh player's (500).
      EXPECT_EQ(1350, choice.saving) << c.name;
    }
  }
}

TEST(RefreshPlanner, WithMoreFallenPlayersThanSubstitutionsWaitsUntilTheRestIsAsShort) {
  // 2000 cycles left; fresh players 5 and 8 would fall again after 1500.
  std::array<RefreshCandidate, 10> team = restedTeam();
  for (int i : {3, 6}) {
    team[i].condition.recovery = 0.99;
    team[i].fresh_lasts = 1500;
  }
  const RefreshChoice wait = RefreshPlanner(1).choose(secondHalf(), team);
  EXPECT_EQ(0, wait.unum);
  EXPECT_STREQ("a later stoppage saves as much", wait.reason);
  RefreshSituation later = secondHalf();
  later.cycle = later.half_end - 1600;
  EXPECT_EQ(5, RefreshPlanner(1).choose(later, team).unum);
  EXPECT_EQ(5, RefreshPlanner(2).choose(secondHalf(), team).unum);
}

}  // namespace
