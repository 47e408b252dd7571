#include "strategy/refresh_strategy.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace {

using vemo::GameMode;

constexpr double FULL = 130600.0;

RefreshRules rules() {
  RefreshRules r;
  r.clock = HalfClock{3000, 2};
  r.full_capacity = FULL;
  r.recovery_threshold = 2400.0;
  r.subs_max = 3;
  r.types_fastest_first = {7, 3, 12, 0, 5};
  return r;
}

WearReading exactly(double stamina, double recovery, double capacity) {
  return WearReading::exactly(vemo::PlayerCondition{true, stamina, 1.0, recovery, capacity});
}

// Drives a strategy through a match: every field player uses 20 of its
// capacity a cycle from its half's kick-off, player 6 as much as the test
// sets. Our players hold types 0, 1, 2, 4, 6, 7, 8, 9, 10, 11 and 13 (7
// among them, 3 and 12 not).
struct Match {
  RefreshStrategy strategy{rules()};
  // Player 6's capacity use a cycle and the cycle its fresh start began.
  double use6 = 20.0;
  long fresh6 = 0;

  RefreshView view(long cycle, GameMode::Type mode, long stopped = 0) const {
    RefreshView v;
    v.time = vemo::GameTime(cycle, stopped);
    v.mode = mode;
    v.types = {0, 1, 2, 4, 6, 7, 8, 9, 10, 11, 13};
    const long fresh = cycle > 3000 ? 3000 : 0;
    for (int unum = 2; unum <= 11; ++unum) {
      const double used = unum == 6 ? use6 * static_cast<double>(cycle - std::max(fresh, fresh6))
                                    : 20.0 * static_cast<double>(cycle - fresh);
      v.readings[unum - 2] = exactly(8000.0, 1.0, std::max(0.0, FULL - used));
    }
    return v;
  }
  std::optional<RefreshCommand> at(long cycle, GameMode::Type mode, long stopped = 0) {
    return strategy.step(view(cycle, mode, stopped));
  }
  // Every cycle from..to - 1 in play on; nothing may be refreshed then.
  void playOn(long from, long to) {
    for (long cycle = from; cycle < to; ++cycle) {
      EXPECT_FALSE(at(cycle, GameMode::PlayOn).has_value()) << cycle;
    }
  }
};

TEST(RefreshStrategy, RefreshesAtTheFirstDecisionOfAStoppageOfNormalTime) {
  // Player 6 runs out of capacity at 1306 of either half, and is refreshed
  // with the fastest type the team did not hold at kick-off.
  struct Case {
    const char* name;
    long cycle;
    GameMode::Type mode;
    int unum;
  } cases[] = {
      {"a free kick in the first half", 2000, GameMode::FreeKick, 6},
      {"a kick-in in the second half", 5000, GameMode::KickIn, 6},
      {"play on", 2000, GameMode::PlayOn, 0},
      {"the half-time break", 3000, GameMode::KickOff, 0},
      {"after normal time", 6000, GameMode::FreeKick, 0},
      {"time over", 5000, GameMode::TimeOver, 0},
  };
  for (const Case& c : cases) {
    Match m;
    m.use6 = 100.0;
    m.at(0, GameMode::BeforeKickOff);
    m.playOn(1, c.cycle);
    const std::optional<RefreshCommand> command = m.at(c.cycle, c.mode);
    EXPECT_EQ(c.unum, command ? command->unum : 0) << c.name;
    if (command) {
      EXPECT_EQ(3, command->type) << c.name;
      EXPECT_STREQ("capacity ran out", command->reason) << c.name;
      // Later in the same stoppage play may resume as the command leaves.
      EXPECT_FALSE(m.at(c.cycle, c.mode, 1).has_value()) << c.name;
    }
  }
}

TEST(RefreshStrategy, TakesTheServersAnswers) {
  Match m;
  m.use6 = 100.0;
  m.at(0, GameMode::BeforeKickOff);
  // A change before kick-off is no refresh.
  m.strategy.accepted(2, 12, 0);
  m.playOn(1, 2000);
  std::optional<RefreshCommand> command = m.at(2000, GameMode::FreeKick);
  ASSERT_TRUE(command.has_value());
  EXPECT_EQ(3, command->type);
  m.strategy.sent();

  // Play resumed as it left: sent again as it was at the next stoppage.
  EXPECT_TRUE(m.strategy.refused(vemo::RefusalReason::CannotSubWhilePlayOn));
  m.playOn(2001, 2100);
  command = m.at(2100, GameMode::KickIn);
  ASSERT_TRUE(command.has_value());
  EXPECT_EQ(6, command->unum);
  EXPECT_EQ(3, command->type);
  m.strategy.sent();

  // Unanswered for five steps: given up, and decided anew at the next
  // stoppage.
  for (long cycle = 2101; cycle < 2105; ++cycle) {
    m.at(cycle, GameMode::PlayOn);
    EXPECT_EQ(0, m.strategy.forgotten().unum) << cycle;
  }
  m.at(2105, GameMode::PlayOn);
  EXPECT_EQ(6, m.strategy.forgotten().unum);
  EXPECT_EQ(3, m.strategy.forgotten().type);
  m.at(2106, GameMode::PlayOn);
  EXPECT_EQ(0, m.strategy.forgotten().unum);

  // The answer came after all: type 3 is used, and player 6 is fresh.
  m.strategy.accepted(6, 3, 2106);
  m.fresh6 = 2106;
  EXPECT_FALSE(m.strategy.refused(vemo::RefusalReason::NoSubsLeft)) << "nothing awaited";
  m.playOn(2107, 2400);
  EXPECT_FALSE(m.at(2400, GameMode::FreeKick).has_value());
  EXPECT_EQ(2, m.strategy.planner().subsLeft());
  EXPECT_FALSE(m.strategy.planner().usable(3));
  EXPECT_FALSE(m.strategy.planner().usable(7)) << "held at kick-off";
  EXPECT_TRUE(m.strategy.planner().usable(12)) << "held before kick-off only";
}

TEST(RefreshStrategy, WaitsForTheNextStoppageAsLongAsStoppagesAreSeenToCome) {
  // Player 6 uses 80 a cycle: a quarter of its capacity is left from 1225
  // and it runs out at 1632, as a fresh player would 1632 cycles after its
  // start. Refreshed at t before 1368 its fresh player plays worn from
  // t + 1632, and the refresh saves t cycles.
  struct Case {
    const char* name;
    long play_on, stopped;
    int unum;
    long cycle;
  } cases[] = {
      // The stoppage at 1301 saves 1301; the next, 200 cycles later, 1368.
      {"a stoppage every 200 cycles: waiting is right", 100, 100, 0, 0},
      // At 1231 and 1271 the stoppage after it wears out, at 1648, saves
      // more (1352); at 1311 the next stoppage saves 40 more: less than a
      // substitution is worth, so waiting would be wrong.
      {"a stoppage every 40 cycles: waiting is wrong", 30, 10, 6, 1311},
  };
  for (const Case& c : cases) {
    Match m;
    m.use6 = 80.0;
    m.at(0, GameMode::BeforeKickOff);
    long cycle = 1;
    std::optional<RefreshCommand> command;
    while (cycle < 1320 && !command) {
      m.playOn(cycle, cycle + c.play_on);
      cycle += c.play_on;
      for (long end = cycle + c.stopped; cycle < end && !command; ++cycle) {
        command = m.at(cycle, GameMode::FreeKick);
        if (command) {
          EXPECT_EQ(c.cycle, cycle) << c.name;
        }
      }
    }
    EXPECT_EQ(c.unum, command ? command->unum : 0) << c.name;
  }
}

}  // namespace
