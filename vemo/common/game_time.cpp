/*
 * Prints a game time and tests whether cycles are consecutive, without overflowing at the largest
 * long.
 */
#include "vemo/common/game_time.h"

#include <climits>

namespace vemo {

std::ostream& operator<<(std::ostream& os, const GameTime& time) {
  return os << '[' << time.cycle() << ", " << time.stopped() << ']';
}

bool isNextCycle(long last, long now) { return last < LONG_MAX && now == last + 1; }

}  // namespace vemo
