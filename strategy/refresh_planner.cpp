#include "strategy/refresh_planner.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// A cycle or a count of cycles that never comes.
constexpr long NEVER = LONG_MAX;

long later(long cycle, long cycles) { return cycles >= NEVER - cycle ? NEVER : cycle + cycles; }

// The cycles a capacity lasts at the use per cycle; NEVER when nothing is
// used or the server sets no capacity (negative).
long capacityLasts(double capacity, double use) {
  if (capacity < 0.0 || use <= 0.0) {
    return NEVER;
  }
  const double cycles = std::floor(capacity / use);
  return cycles >= static_cast<double>(NEVER) ? NEVER : static_cast<long>(cycles);
}

// The cycles until a stamina, falling at its pace since the sample, reaches
// the threshold at which the recovery falls; NEVER when it does not fall.
long fallsIn(long sample_cycle, double sample_stamina, long cycle, double stamina,
             double threshold) {
  if (sample_cycle < 0 || cycle <= sample_cycle) {
    return NEVER;
  }
  const double pace = (sample_stamina - stamina) / static_cast<double>(cycle - sample_cycle);
  if (pace <= 0.0) {
    return NEVER;
  }
  return stamina <= threshold ? 0 : capacityLasts(stamina - threshold, pace);
}

// One player as the planner sees it at a decision.
struct Outlook {
  // When it wears out in this half by the estimate (or wore out); NEVER
  // when it lasts.
  long worn_at = NEVER;
  // How long its fresh player lasts, here and in a later half; NEVER when
  // it lasts a whole half.
  long lasts = NEVER;
  // When its bounds are expected to stop allowing it to be fresh, in this
  // half and (from the half's start) in a later one.
  long spent_at = NEVER;
  long fresh_spent_after = NEVER;
  // Why its bounds say it is not fresh; nullptr while they allow it to be.
  const char* spent = nullptr;
};

Outlook outlookOf(const PlayerWear& p, const RefreshSituation& s) {
  Outlook o;
  const long t = s.cycle;
  const vemo::PlayerCondition& estimate = p.now.estimate;
  const bool capacity_set = s.full_capacity > 0.0;
  const double spent_capacity = s.full_capacity * FRESH_CAPACITY_SHARE;
  const long worn = p.wornAt();
  if (worn >= 0) {
    o.worn_at = worn;
  } else if (estimate.recovery < RECOVERY_FALLEN || (capacity_set && estimate.capacity <= 0.0)) {
    o.worn_at = t;
  } else {
    o.worn_at = std::min(later(t, capacityLasts(estimate.capacity, p.capacity_use)),
                         later(t, fallsIn(p.trail_before.cycle, p.trail_before.stamina, t,
                                          estimate.stamina, s.recovery_threshold)));
    // As far into its fresh start as it wore out in the last half, unless
    // that has passed.
    if (p.last_half.lasted >= 0 && p.fresh_since + p.last_half.lasted >= t) {
      o.worn_at = std::min(o.worn_at, p.fresh_since + p.last_half.lasted);
    }
  }
  if (p.this_half.lasted >= 0) {
    o.lasts = p.this_half.lasted;
  } else if (o.worn_at != NEVER) {
    o.lasts = o.worn_at - p.fresh_since;
  }
  // A fresh player uses its capacity at least as fast as this one did: a
  // fallen recovery slows the regain that uses it up.
  const double use = p.capacity_use > 0.0 ? p.capacity_use : p.last_half.capacity_use;
  const double fresh_use = use / std::max(estimate.recovery, 0.5);
  o.lasts = std::min(o.lasts, capacityLasts(s.full_capacity, fresh_use));

  const vemo::PlayerCondition& high = p.now.high;
  if (high.recovery < RECOVERY_FALLEN) {
    o.spent = "recovery fallen";
  } else if (capacity_set && high.capacity <= 0.0) {
    o.spent = "capacity ran out";
  } else if (capacity_set && high.capacity <= spent_capacity) {
    o.spent = "a quarter of its capacity left at most";
  }
  // The bounds, not the estimate, must reach the quarter.
  if (o.spent != nullptr) {
    o.spent_at = t;
  } else {
    o.spent_at =
        capacity_set
            ? std::min(o.worn_at,
                       later(t, capacityLasts(high.capacity - spent_capacity, p.capacity_use)))
            : o.worn_at;
  }
  o.fresh_spent_after =
      capacity_set ? std::min(o.lasts, capacityLasts(s.full_capacity - spent_capacity, fresh_use))
                   : o.lasts;
  return o;
}

}  // namespace

long refreshSaving(long refresh_at, long worn_at, long lasts, long end) {
  const long worn = std::max(0L, end - std::max(refresh_at, worn_at));
  const long worn_again = lasts == NEVER ? 0 : std::max(0L, end - refresh_at - lasts);
  return std::max(0L, worn - worn_again);
}

void PlayOnStretches::note(bool play_on, long cycle) {
  if (play_on && M_start < 0) {
    M_start = cycle;
    if (M_stop_start >= 0) {
      M_stopped_cycles += static_cast<double>(cycle - M_stop_start);
      ++M_stops_ended;
      M_stop_start = -1;
    }
  } else if (!play_on && M_start >= 0) {
    add(cycle - M_start);
    M_start = -1;
    M_stop_start = cycle;
    ++M_stoppages;
  }
}

void PlayOnStretches::add(long cycles) {
  if (cycles > 0) {
    M_cycles += static_cast<double>(cycles);
    M_squares += static_cast<double>(cycles) * static_cast<double>(cycles);
    ++M_stretches;
  }
}

long PlayOnStretches::expectedWait(long none) const {
  return M_cycles > 0.0 ? static_cast<long>(std::ceil(M_squares / (2.0 * M_cycles))) : none;
}

long PlayOnStretches::stoppageToStoppage(long none) const {
  if (M_stretches == 0) {
    return none;
  }
  const double stoppage = M_stops_ended > 0 ? M_stopped_cycles / M_stops_ended : 0.0;
  return static_cast<long>(std::ceil(M_cycles / M_stretches + stoppage));
}

RefreshChoice RefreshPlanner::choose(const RefreshSituation& situation,
                                     const std::array<PlayerWear, 10>& players) {
  RefreshChoice best;
  // Later in a stoppage play may resume in the very step the command
  // leaves; the first decision of a stoppage is the one that is made.
  if (situation.stoppage == M_decided_stoppage) {
    best.reason = "decided at the start of this stoppage";
    return best;
  }
  M_decided_stoppage = situation.stoppage;
  if (M_subs_left <= 0) {
    best.reason = "no substitution left";
    return best;
  }
  if (waiting()) {
    best.reason = "waiting for the answer to the last substitution";
    return best;
  }
  // Play resumed as the last one left: no coach could have avoided that,
  // and the player it was for needs it as much now.
  if (M_again.unum != 0) {
    M_chosen = M_again;
    M_again = RefreshChoice();
    return M_chosen;
  }

  std::array<Outlook, 10> outlooks;
  const PlayerWear* chosen = nullptr;
  for (const PlayerWear& p : players) {
    if (!p.now.estimated || M_unknown_players.count(p.unum) != 0) {
      continue;
    }
    Outlook& o = outlooks[p.unum - 2];
    o = outlookOf(p, situation);
    if (o.spent == nullptr) {
      continue;
    }
    const long saving = refreshSaving(situation.cycle, o.worn_at, o.lasts, situation.half_end);
    if (chosen == nullptr || saving > best.saving) {
      chosen = &p;
      best.saving = saving;
      best.reason = o.spent;
    }
  }
  if (chosen == nullptr) {
    best.reason = "nobody spent on evidence";
    return best;
  }
  if (best.saving < MIN_SAVING) {
    best.reason = "too little to save";
    best.saving = 0;
    return best;
  }

  // The chances the substitutions left will have later: each player at
  // the first stoppage after its bounds are expected to prove it spent (the
  // next one for those spent by then), or at the stoppage after it wears
  // out when its fresh player would last longer so; and once in each later
  // half, as it wears there.
  const long next = later(situation.cycle, situation.next_decision);
  long better = 0;
  for (const PlayerWear& p : players) {
    if (!p.now.estimated || M_unknown_players.count(p.unum) != 0) {
      continue;
    }
    const Outlook& o = outlooks[p.unum - 2];
    const long chance = o.spent_at <= next ? next : later(o.spent_at, situation.next_stoppage);
    long this_half = refreshSaving(chance, o.worn_at, o.lasts, situation.half_end);
    if (o.worn_at > chance) {
      this_half = std::max(this_half, refreshSaving(later(o.worn_at, situation.next_stoppage),
                                                    o.worn_at, o.lasts, situation.half_end));
    }
    // What the bounds show now is worth more than a prediction: a later
    // chance counts only when it saves more by what a refresh is worth.
    const long surer = best.saving + MIN_SAVING;
    if (&p == chosen && this_half >= surer) {
      best.reason = "a later stoppage saves more";
      best.saving = 0;
      return best;
    }
    if (&p != chosen && this_half >= surer) {
      ++better;
    }
    const long fresh_half = o.lasts == NEVER
                                ? 0
                                : refreshSaving(later(o.fresh_spent_after, situation.next_stoppage),
                                                o.lasts, o.lasts, situation.half_length);
    if (fresh_half >= surer) {
      better += situation.halves_after;
    }
  }
  if (better >= M_subs_left) {
    best.reason = "kept for a larger saving later";
    best.saving = 0;
    return best;
  }
  best.unum = chosen->unum;
  M_chosen = best;
  return best;
}

void RefreshPlanner::sent(int unum, int type, long step) {
  M_pending.unum = unum;
  M_pending.type = type;
  M_sent_step = step;
  M_chosen.unum = unum;
  M_chosen.type = type;
}

void RefreshPlanner::accepted(int unum, int type) {
  if (unum == M_pending.unum) {
    M_pending = SentRefresh();
  }
  --M_subs_left;
  M_used_types.insert(type);
}

bool RefreshPlanner::refused(vemo::RefusalReason reason) {
  if (!waiting()) {
    return false;
  }
  using vemo::RefusalReason;
  if (reason == RefusalReason::NoSubsLeft) {
    M_subs_left = 0;
  } else if (reason == RefusalReason::NoSuchPlayer) {
    M_unknown_players.insert(M_pending.unum);
  } else if (reason == RefusalReason::NoLeftOfThatType ||
             reason == RefusalReason::MaxOfThatTypeOnField) {
    M_used_types.insert(M_pending.type);
  } else if (reason == RefusalReason::CannotSubWhilePlayOn) {
    M_again = M_chosen;
    M_again.reason = "sent again: play resumed as it left";
  }
  M_pending = SentRefresh();
  return true;
}

SentRefresh RefreshPlanner::forgetUnanswered(long step) {
  if (!waiting() || step - M_sent_step < ANSWER_STEPS) {
    return SentRefresh();
  }
  const SentRefresh forgotten = M_pending;
  M_pending = SentRefresh();
  return forgotten;
}
