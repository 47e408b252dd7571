#include "vemo/coach/refresh_planner.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>

namespace vemo {

namespace {

// Recovery below this has fallen: the server lowers it in steps of
// recover_dec (0.002) and restores it only at half time or a substitution.
constexpr double RECOVERY_FALLEN = 0.9995;

// The cycles until the capacity runs out at the given use; remaining + 1
// when it lasts, or when the server sets no capacity (negative).
long cyclesToEmpty(double capacity, double capacity_use, long remaining) {
  if (capacity < 0.0 || capacity_use <= 0.0) {
    return remaining + 1;
  }
  return static_cast<long>(std::min<double>(remaining + 1, std::floor(capacity / capacity_use)));
}

}  // namespace

long wornOutCycles(const PlayerCondition& condition, double capacity_use, long remaining) {
  if (remaining <= 0) {
    return 0;
  }
  if (condition.recovery < RECOVERY_FALLEN) {
    return remaining;
  }
  return std::max(0L, remaining - cyclesToEmpty(condition.capacity, capacity_use, remaining));
}

long freshHalfSaving(double full_capacity, double capacity_use, long half_length) {
  const long lasts = cyclesToEmpty(full_capacity, capacity_use, half_length);
  return lasts > half_length ? 0 : std::min(lasts, half_length - lasts);
}

void PlayOnStretches::add(long cycles) {
  if (cycles > 0) {
    M_cycles += static_cast<double>(cycles);
    M_squares += static_cast<double>(cycles) * static_cast<double>(cycles);
  }
}

long PlayOnStretches::expectedWait(long none) const {
  return M_cycles > 0.0 ? static_cast<long>(std::ceil(M_squares / (2.0 * M_cycles))) : none;
}

RefreshChoice RefreshPlanner::choose(const RefreshSituation& situation,
                                     const std::array<RefreshCandidate, 10>& candidates) const {
  RefreshChoice best;
  if (M_subs_left <= 0) {
    best.reason = "no substitution left";
    return best;
  }
  if (M_pending != 0) {
    best.reason = "waiting for the answer to the last substitution";
    return best;
  }
  best.reason = "nobody worn out enough";
  const long remaining = situation.half_end - situation.cycle;
  // What the substitutions left could save in the later halves: a
  // substitution now must save at least the smallest of the best of them.
  std::array<long, 20> later{};
  std::size_t count = 0;
  for (const RefreshCandidate& c : candidates) {
    const double use = c.capacity_use / std::max(c.condition.recovery, 0.5);
    for (int h = 0; h < situation.halves_after && count < later.size(); ++h) {
      later[count++] = freshHalfSaving(situation.full_capacity, use, situation.half_length);
    }
  }
  std::sort(later.begin(), later.begin() + count, std::greater<long>());
  const long kept_for = static_cast<std::size_t>(M_subs_left) <= count ? later[M_subs_left - 1] : 0;
  // Waiting for a later stoppage only keeps a substitution for another
  // player: with one for every fallen player, the next stoppage may come
  // too late.
  int fallen_players = 0;
  for (const RefreshCandidate& c : candidates) {
    if (c.condition.estimated && c.condition.recovery < RECOVERY_FALLEN &&
        M_unknown_players.count(c.unum) == 0) {
      ++fallen_players;
    }
  }
  const bool compete = fallen_players > M_subs_left;
  for (const RefreshCandidate& c : candidates) {
    if (!c.condition.estimated || M_unknown_players.count(c.unum) != 0) {
      continue;
    }
    // A fresh player uses its capacity at least as fast as this one did:
    // a fallen recovery slows the regain that uses it up.
    PlayerCondition fresh = c.condition;
    fresh.recovery = 1.0;
    fresh.capacity = situation.full_capacity;
    const double fresh_use = c.capacity_use / std::max(c.condition.recovery, 0.5);
    long fresh_worn = wornOutCycles(fresh, fresh_use, remaining);
    if (c.fresh_lasts >= 0) {
      fresh_worn = std::max(fresh_worn, remaining - c.fresh_lasts);
    }
    const bool fallen = c.condition.recovery < RECOVERY_FALLEN;
    const bool falling = !fallen && c.falls_in >= 0 && c.falls_in < remaining;
    long worn = wornOutCycles(c.condition, c.capacity_use, remaining);
    if (falling) {
      worn = std::max(worn, remaining - c.falls_in);
    }
    const long saving = worn - fresh_worn;
    if (saving < MIN_SAVING || saving < kept_for || saving <= best.saving) {
      if (saving >= MIN_SAVING && saving < kept_for && best.unum == 0) {
        best.reason = "kept for a larger saving in a later half";
      }
      continue;
    }
    // Its fresh player would fall again before the half ends even if it
    // came at the next stoppage: that substitution saves as much.
    if (compete && fallen && c.fresh_lasts >= 0 &&
        remaining - situation.next_stoppage > c.fresh_lasts) {
      if (best.unum == 0) {
        best.reason = "a later stoppage saves as much";
      }
      continue;
    }
    // A player whose capacity lasts, and whose recovery holds, beyond the
    // next stoppage can wait for it: a later substitution saves as much, its
    // fresh player lasts longer, and the substitution stays free for a
    // player who needs it more.
    const bool empties =
        cyclesToEmpty(c.condition.capacity, c.capacity_use, remaining) <= situation.next_stoppage;
    const bool falls_soon = falling && c.falls_in <= situation.next_stoppage;
    if (!fallen && !empties && !falls_soon) {
      continue;
    }
    best.unum = c.unum;
    best.saving = saving;
    best.reason = fallen    ? "recovery fallen"
                  : empties ? "capacity runs out before the half ends"
                            : "recovery falls before the next stoppage";
  }
  return best;
}

void RefreshPlanner::sent(int unum) { M_pending = unum; }

void RefreshPlanner::accepted(int unum) {
  if (unum == M_pending) {
    M_pending = 0;
    --M_subs_left;
  }
}

bool RefreshPlanner::refused(const char* reason) {
  if (M_pending == 0) {
    return false;
  }
  if (std::strcmp(reason, "no_subs_left") == 0) {
    M_subs_left = 0;
  } else if (std::strcmp(reason, "no_such_player") == 0) {
    M_unknown_players.insert(M_pending);
  }
  M_pending = 0;
  return true;
}

}  // namespace vemo
