/*
 * Pins isUnum to the range 1 to TEAM_SIZE, int extremes included, and PerUnum to a separate slot
 * for each number.
 */
#include "vemo/common/uniform_number.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(UniformNumber, OnlyOneToElevenAreNumbersAndEachHasItsRoom) {
  for (const int unum : {INT_MIN, -1, 0, 12, INT_MAX}) {
    EXPECT_FALSE(vemo::isUnum(unum)) << unum;
  }
  vemo::PerUnum<int> values(-1);
  for (int unum = 1; unum <= vemo::TEAM_SIZE; ++unum) {
    EXPECT_TRUE(vemo::isUnum(unum)) << unum;
    EXPECT_EQ(values[unum], -1) << unum;
    values[unum] = unum * 10;
  }
  // Reading back after all writes shows whether two numbers share a slot.
  for (int unum = 1; unum <= vemo::TEAM_SIZE; ++unum) {
    EXPECT_EQ(values[unum], unum * 10) << unum;
  }
  values.fill(3);
  EXPECT_EQ(values[vemo::TEAM_SIZE], 3);
}

}  // namespace
