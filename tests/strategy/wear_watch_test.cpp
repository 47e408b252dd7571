#include "strategy/wear_watch.h"

#include <gtest/gtest.h>

#include <array>

namespace {

constexpr double FULL = 130600.0;
constexpr long HALF = 3000;

// Every field player with the same condition, exactly known.
std::array<WearReading, 10> all(double stamina, double recovery, double capacity) {
  std::array<WearReading, 10> readings;
  readings.fill(
      WearReading::exactly(vemo::PlayerCondition{true, stamina, 1.0, recovery, capacity}));
  return readings;
}

void step(WearWatch& watch, long cycle, std::array<WearReading, 10> readings, long stopped = 0) {
  watch.update(vemo::GameTime(cycle, stopped), HalfClock{HALF, 2}, FULL, readings);
}

TEST(WearWatch, KeepsEachPlayersWearOverBothHalves) {
  WearWatch watch;
  step(watch, 0, all(8000.0, 1.0, FULL));
  // Player 6 runs out at 1800 and its recovery falls at 2100; the others
  // last the half.
  std::array<WearReading, 10> readings = all(8000.0, 1.0, FULL - 20.0 * 1800);
  readings[4] = WearReading::exactly(vemo::PlayerCondition{true, 3000.0, 1.0, 1.0, 0.0});
  step(watch, 1800, readings);
  readings[4].estimate.recovery = readings[4].high.recovery = 0.998;
  step(watch, 2100, readings);
  const PlayerWear& six = *watch.player(6);
  EXPECT_EQ(1800, six.emptied_at);
  EXPECT_EQ(2100, six.fallen_at);
  EXPECT_EQ(1800, six.wornAt());
  EXPECT_EQ(1800, six.this_half.lasted);
  EXPECT_NEAR(FULL / 2100, six.capacity_use, 1e-9);
  EXPECT_EQ(-1, watch.player(7)->wornAt());
  EXPECT_NEAR(20.0 * 1800 / 2100, watch.player(7)->capacity_use, 1e-9);

  // The break and the next kick-off are played at cycle 3000, before the
  // estimate's fresh start: still the first half.
  step(watch, 3000, readings, 5);
  EXPECT_EQ(0, six.fresh_since);
  EXPECT_EQ(1800, six.this_half.lasted);

  // The second half: everyone fresh since its kick-off, the first half's
  // wear kept to foretell the second's.
  step(watch, 3001, all(8000.0, 1.0, FULL - 20.0));
  EXPECT_EQ(3000, six.fresh_since);
  EXPECT_EQ(-1, six.wornAt());
  EXPECT_EQ(-1, six.this_half.lasted);
  EXPECT_EQ(1800, six.last_half.lasted);
  EXPECT_NEAR(FULL / 3000, six.last_half.capacity_use, 1e-9);
  EXPECT_EQ(-1, watch.player(7)->last_half.lasted);
  EXPECT_NEAR(20.0, six.capacity_use, 1e-9);
}

TEST(WearWatch, ARefreshStartsThePlayerAfreshAndKeepsWhatItLasted) {
  WearWatch watch;
  std::array<WearReading, 10> readings = all(8000.0, 1.0, FULL);
  readings[0].estimate.recovery = readings[0].high.recovery = 0.99;  // player 2
  step(watch, 1000, readings);
  watch.refreshed(2, 1200);
  const PlayerWear& two = *watch.player(2);
  EXPECT_EQ(1200, two.fresh_since);
  EXPECT_EQ(-1, two.wornAt());
  // The estimate takes the substitution at the view after the answer: what
  // it shows at the refresh's own cycle is the old player's.
  step(watch, 1200, readings, 3);
  EXPECT_EQ(-1, two.fallen_at);
  step(watch, 1201, all(8000.0, 1.0, FULL));
  EXPECT_EQ(-1, two.fallen_at);
  // It lasted 1000 cycles since the half's kick-off: the shortest counts.
  step(watch, 2500, readings);
  EXPECT_EQ(2500, two.fallen_at);
  EXPECT_EQ(1000, two.this_half.lasted);
}

TEST(WearWatch, SamplesTheStaminaEveryHundredCyclesOfPlay) {
  WearWatch watch;
  std::array<WearReading, 10> readings = all(7000.0, 1.0, FULL);
  step(watch, 100, readings);
  step(watch, 150, all(6000.0, 1.0, FULL));
  step(watch, 200, all(5000.0, 1.0, FULL), 2);  // stopped: not a sample
  step(watch, 300, all(4000.0, 1.0, FULL));
  const PlayerWear& eleven = *watch.player(11);
  EXPECT_EQ(100, eleven.trail_before.cycle);
  EXPECT_EQ(7000.0, eleven.trail_before.stamina);
  EXPECT_EQ(300, eleven.trail_last.cycle);
  EXPECT_EQ(4000.0, eleven.trail_last.stamina);
  EXPECT_EQ(nullptr, watch.player(1));
  EXPECT_EQ(nullptr, watch.player(12));
}

}  // namespace
