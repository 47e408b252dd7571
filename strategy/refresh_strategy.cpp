#include "strategy/refresh_strategy.h"

namespace {

// The wait assumed for a stoppage before any stretch of play on was seen.
constexpr long UNSEEN_WAIT = 200;

}  // namespace

RefreshStrategy::RefreshStrategy(const RefreshRules& rules)
    : M_rules(rules), M_planner(rules.subs_max) {}

std::optional<RefreshCommand> RefreshStrategy::step(const RefreshView& view) {
  const long cycle = view.time.cycle();
  ++M_steps;
  M_play_on_stretches.note(view.mode == vemo::GameMode::PlayOn, cycle);
  M_wear_watch.update(view.time, M_rules.clock, M_rules.full_capacity, view.readings);
  if (!M_started && cycle > 0 && view.mode != vemo::GameMode::BeforeKickOff) {
    start(view);
  }
  M_forgotten = M_planner.forgetUnanswered(M_steps);
  if (!mayRefresh(view)) {
    return std::nullopt;
  }
  const RefreshChoice choice = M_planner.choose(situation(cycle), M_wear_watch.players());
  if (choice.unum == 0) {
    return std::nullopt;
  }
  const int type = choice.type >= 0 ? choice.type : fastestUsableType();
  if (type < 0) {
    return std::nullopt;
  }
  M_offered = RefreshCommand{choice.unum, type, choice.reason, choice.saving};
  return M_offered;
}

void RefreshStrategy::sent() { M_planner.sent(M_offered.unum, M_offered.type, M_steps); }

void RefreshStrategy::accepted(int unum, int type, long cycle) {
  if (!M_started) {
    return;
  }
  M_planner.accepted(unum, type);
  M_wear_watch.refreshed(unum, cycle);
}

bool RefreshStrategy::refused(vemo::RefusalReason reason) { return M_planner.refused(reason); }

void RefreshStrategy::start(const RefreshView& view) {
  M_started = true;
  // With several players of the default type allowed, only the types
  // coaches gave are used.
  for (const int type : view.types) {
    if (type >= 0 && !(M_rules.mult_default_type && type == 0)) {
      M_planner.typeUsed(type);
    }
  }
}

bool RefreshStrategy::mayRefresh(const RefreshView& view) const {
  const vemo::GameMode::Type mode = view.mode;
  const long cycle = view.time.cycle();
  return M_started && mode != vemo::GameMode::PlayOn && mode != vemo::GameMode::BeforeKickOff &&
         mode != vemo::GameMode::TimeOver && !M_rules.clock.atBreak(cycle) &&
         !M_rules.clock.over(cycle);
}

RefreshSituation RefreshStrategy::situation(long cycle) const {
  const HalfClock& clock = M_rules.clock;
  RefreshSituation s;
  s.cycle = cycle;
  s.half_end = clock.halfEnd(cycle);
  s.half_length = clock.half_cycles;
  s.halves_after = clock.halvesAfter(cycle);
  s.full_capacity = M_rules.full_capacity;
  s.recovery_threshold = M_rules.recovery_threshold;
  // How long a player that wears out in play waits for a stoppage, and
  // how long one not refreshed at this stoppage waits for the next.
  s.next_stoppage = M_play_on_stretches.expectedWait(UNSEEN_WAIT);
  s.next_decision = M_play_on_stretches.stoppageToStoppage(UNSEEN_WAIT);
  s.stoppage = M_play_on_stretches.stoppages();
  return s;
}

int RefreshStrategy::fastestUsableType() const {
  for (const int type : M_rules.types_fastest_first) {
    if (M_planner.usable(type) || (M_rules.mult_default_type && type == 0)) {
      return type;
    }
  }
  return -1;
}
