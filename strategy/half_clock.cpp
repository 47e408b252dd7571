/*
 * Integer arithmetic on the cycle number, with half() as the base of halfEnd() and halvesAfter();
 * an unknown half length is caught before any division.
 */
#include "strategy/half_clock.h"

#include <algorithm>
#include <climits>

long HalfClock::half(long cycle) const {
  // With 3000-cycle halves, 3000 gives 2999 / 3000 = 0 and 3001 gives 1.
  return half_cycles > 0 && cycle > 0 ? (cycle - 1) / half_cycles : 0;
}

long HalfClock::halfEnd(long cycle) const {
  return half_cycles > 0 ? (half(cycle) + 1) * half_cycles : LONG_MAX;
}

int HalfClock::halvesAfter(long cycle) const {
  return half_cycles > 0 ? static_cast<int>(std::max(0L, normal_halves - half(cycle) - 1)) : 0;
}

bool HalfClock::atBreak(long cycle) const {
  return half_cycles > 0 && cycle > 0 && cycle % half_cycles == 0;
}

bool HalfClock::over(long cycle) const {
  return half_cycles > 0 && cycle >= half_cycles * normal_halves;
}
