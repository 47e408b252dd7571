#ifndef DORVEL_STRATEGY_WEAR_WATCH_H
#define DORVEL_STRATEGY_WEAR_WATCH_H

#include <array>

#include "strategy/half_clock.h"
#include "vemo/coach/player_condition.h"
#include "vemo/common/game_time.h"

// Recovery below this has fallen: the server lowers it in steps of
// recover_dec (0.002) and restores it only at half time or a substitution.
constexpr double RECOVERY_FALLEN = 0.9995;
// A player with more than this share of its stamina capacity left, and its
// recovery whole, is fresh: a substitution would give back little of what
// the player has used, so it is kept for one who needs it.
constexpr double FRESH_CAPACITY_SHARE = 0.25;

// One own field player's condition as the estimate gives it at a view: its
// point estimate and the bounds its motion leaves the true condition within
// (stamina, recovery, capacity; low <= high, field by field; a heard value
// may have moved the estimate outside them). Predictions use the estimate;
// a refresh needs the bounds to agree.
struct WearReading {
  bool estimated = false;
  vemo::PlayerCondition estimate;
  vemo::PlayerCondition low;
  vemo::PlayerCondition high;

  // Bounds as narrow as the estimate itself.
  static WearReading exactly(const vemo::PlayerCondition& estimate);
  // The estimate within the bounds the estimator keeps beside it; as narrow
  // as the estimate where it keeps none.
  static WearReading of(const vemo::PlayerCondition& estimate, const vemo::ConditionBounds& bounds);
};

// A stamina the estimate gave at a cycle.
struct StaminaSample {
  long cycle = -1;
  double stamina = 0.0;
};

// A player's wear in one half: how long a fresh player lasted, the cycles
// from its fresh start until it wore out (recovery fallen or capacity
// gone; the shortest of its fresh starts in that half, -1 while none wore
// out), and the capacity it used per cycle at the end of the half.
struct HalfWear {
  long lasted = -1;
  double capacity_use = 0.0;
};

// What the watch knows of one own field player.
struct PlayerWear {
  int unum = 0;
  // The condition at the last view.
  WearReading now;
  // The cycle its current capacity began to be used: its half's kick-off,
  // or its last refresh.
  long fresh_since = 0;
  // The cycles its estimated recovery fell and its estimated capacity ran
  // out since its fresh start; -1 while they have not.
  long fallen_at = -1;
  long emptied_at = -1;
  // Capacity used per cycle since the fresh start, by the estimate (>= 0).
  double capacity_use = 0.0;
  // The stamina sampled every TRAIL_CYCLES of play: the sample before the
  // last (for its recent pace) and the last.
  StaminaSample trail_before;
  StaminaSample trail_last;
  // Its wear in the current half and in the one before: a player works
  // much as it did, so the last half's wear foretells the next one's.
  HalfWear this_half;
  HalfWear last_half;

  // The first cycle it wore out since its fresh start; -1 while it has not.
  long wornAt() const;
};

// Watches the wear of the ten own field players (uniform numbers 2..11)
// over the whole match: when each fresh start wore out, how fast the
// capacity goes, where the stamina heads, and how long a fresh player
// lasted in the half before. Fed once per decision step; fixed storage.
class WearWatch {
 public:
  static constexpr long TRAIL_CYCLES = 100;

  WearWatch();

  // Takes the conditions of one decision step (readings[unum - 2]) at the
  // time given. full_capacity is a fresh player's capacity, negative when
  // the server sets none. A new half starts every player fresh at its
  // kick-off, and keeps the wear of the half that ended.
  void update(const vemo::GameTime& time, const HalfClock& clock, double full_capacity,
              const std::array<WearReading, 10>& readings);

  // The server gave our player unum a fresh start at the cycle.
  void refreshed(int unum, long cycle);

  // Field player unum (2..11); nullptr otherwise.
  const PlayerWear* player(int unum) const;
  const std::array<PlayerWear, 10>& players() const { return M_players; }

 private:
  std::array<PlayerWear, 10> M_players;
  // The half the last update fell in (0 for the first).
  long M_half = 0;
};

#endif
