/*
 * Checks how HalfClock, built from a half length and a number of halves, maps a cycle to its half
 * counted from 0, with a boundary cycle such as 3000 still in the half it ends.
 */
#include "strategy/half_clock.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(HalfClock, AHalfsLastCycleBelongsToIt) {
  struct Case {
    long cycle;
    long half, end;
    int after;
    bool at_break, over;
  } cases[] = {
      {0, 0, 3000, 1, false, false},  // before kick-off
      {1, 0, 3000, 1, false, false},    {2999, 0, 3000, 1, false, false},
      {3000, 0, 3000, 1, true, false},  // the break and the second kick-off
      {3001, 1, 6000, 0, false, false}, {5999, 1, 6000, 0, false, false},
      {6000, 1, 6000, 0, true, true},   // normal time is over
      {6001, 2, 9000, 0, false, true},  // extra time
  };
  const HalfClock clock{3000, 2};
  for (const Case& c : cases) {
    EXPECT_EQ(c.half, clock.half(c.cycle)) << c.cycle;
    EXPECT_EQ(c.end, clock.halfEnd(c.cycle)) << c.cycle;
    // In extra time, half 2 of a two-half match, 2 - 1 - 2 would give -1; the count stays at 0.
    EXPECT_EQ(c.after, clock.halvesAfter(c.cycle)) << c.cycle;
    EXPECT_EQ(c.at_break, clock.atBreak(c.cycle)) << c.cycle;
    EXPECT_EQ(c.over, clock.over(c.cycle)) << c.cycle;
  }
  // Unknown halves: one endless half.
  const HalfClock unknown{0, 2};
  EXPECT_EQ(0, unknown.half(5000));
  EXPECT_EQ(LONG_MAX, unknown.halfEnd(5000));
  EXPECT_EQ(0, unknown.halvesAfter(5000));
  EXPECT_FALSE(unknown.atBreak(5000));
  EXPECT_FALSE(unknown.over(5000));
}

}  // namespace
