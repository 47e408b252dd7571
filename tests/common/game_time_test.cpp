/*
 * Pins down when two GameTime values compare equal, whether constructed or assigned, and the
 * bracketed text that operator<< writes for them, negative cycles included.
 */
#include "vemo/common/game_time.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vemo {
namespace {

TEST(GameTime, EqualityComparesBothFields) {
  EXPECT_EQ(GameTime(), GameTime(0, 0));
  EXPECT_EQ(GameTime(5, 2), GameTime().assign(5, 2));
  EXPECT_NE(GameTime(5, 2), GameTime(5, 3));
  EXPECT_NE(GameTime(5, 2), GameTime(6, 2));
}

TEST(GameTime, PrintsCycleAndStopped) {
  std::ostringstream os;
  os << GameTime(3000, 12) << GameTime(-1, 0);
  EXPECT_EQ(os.str(), "[3000, 12][-1, 0]");
}

}  // namespace
}  // namespace vemo
