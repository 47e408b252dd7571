/*
 * Turns each view's condition readings into a wear history per field player. An update first
 * closes a finished half, then stores every reading, and only for estimated players past their
 * fresh start does it go on to capacity use, wear-out cycles and stamina trail. A refresh clears
 * the current stretch but leaves both half records standing.
 */
#include "strategy/wear_watch.h"

#include <algorithm>

WearReading WearReading::exactly(const vemo::PlayerCondition& estimate) {
  WearReading bounds;
  bounds.estimated = estimate.estimated;
  bounds.estimate = estimate;
  bounds.low = estimate;
  bounds.high = estimate;
  return bounds;
}

WearReading WearReading::of(const vemo::PlayerCondition& estimate,
                            const vemo::ConditionBounds& bounds) {
  WearReading reading = exactly(estimate);
  if (!estimate.estimated || !bounds.low.estimated || !bounds.high.estimated) {
    return reading;
  }
  reading.low = bounds.low;
  reading.high = bounds.high;
  // The paths' capacities are not ordered as their staminas are: a fallen
  // recovery regains, and so uses, less.
  reading.low.capacity = bounds.capacityLow();
  reading.high.capacity = bounds.capacityHigh();
  return reading;
}

long PlayerWear::wornAt() const {
  // The earlier of the two events counts: fallen at 900 and emptied at 700 gives 700. With neither
  // set, this returns -1.
  if (fallen_at < 0 || (emptied_at >= 0 && emptied_at < fallen_at)) {
    return emptied_at;
  }
  return fallen_at;
}

WearWatch::WearWatch() {
  for (int unum = 2; unum <= 11; ++unum) {
    M_players[unum - 2].unum = unum;
  }
}

const PlayerWear* WearWatch::player(int unum) const {
  return 2 <= unum && unum <= 11 ? &M_players[unum - 2] : nullptr;
}

void WearWatch::refreshed(int unum, long cycle) {
  if (unum < 2 || unum > 11) {
    return;
  }
  PlayerWear& p = M_players[unum - 2];
  p.fresh_since = cycle;
  p.fallen_at = -1;
  p.emptied_at = -1;
  p.capacity_use = 0.0;
  p.trail_before = StaminaSample();
  p.trail_last = StaminaSample();
}

void WearWatch::update(const vemo::GameTime& time, const HalfClock& clock, double full_capacity,
                       const std::array<WearReading, 10>& readings) {
  const long cycle = time.cycle();
  const long half = clock.half(cycle);
  if (half > M_half) {
    M_half = half;
    for (PlayerWear& p : M_players) {
      p.last_half = p.this_half;
      // Must be copied before refreshed() below zeroes it.
      p.last_half.capacity_use = p.capacity_use;
      p.this_half = HalfWear();
      refreshed(p.unum, half * clock.half_cycles);
    }
  }
  for (PlayerWear& p : M_players) {
    p.now = readings[p.unum - 2];
    // The estimate takes a substitution at the view after it.
    if (!p.now.estimated || cycle <= p.fresh_since) {
      continue;
    }
    const vemo::PlayerCondition& estimate = p.now.estimate;
    if (full_capacity > 0.0) {
      // The check above keeps the divisor at 1 or more. With 4000 full and 1000 left after 1500
      // cycles, the use is 2 per cycle.
      p.capacity_use = std::max(0.0, full_capacity - estimate.capacity) /
                       static_cast<double>(cycle - p.fresh_since);
      if (p.emptied_at < 0 && estimate.capacity <= 0.0) {
        p.emptied_at = cycle;
      }
    }
    if (p.fallen_at < 0 && estimate.recovery < RECOVERY_FALLEN) {
      p.fallen_at = cycle;
    }
    const long worn = p.wornAt();
    if (worn >= 0) {
      const long lasted = worn - p.fresh_since;
      // Runs again at each later step with the same value, which the minimum absorbs; a second
      // fresh start lasting 800 after one of 1200 leaves 800.
      p.this_half.lasted = p.this_half.lasted < 0 ? lasted : std::min(p.this_half.lasted, lasted);
    }
    // Without the stopped test, repeated views of one cycle could fill both samples with that same
    // cycle.
    if (cycle % TRAIL_CYCLES == 0 && time.stopped() == 0) {
      p.trail_before = p.trail_last;
      p.trail_last.cycle = cycle;
      p.trail_last.stamina = estimate.stamina;
    }
  }
}
