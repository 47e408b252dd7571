#ifndef DORVEL_STRATEGY_REFRESH_STRATEGY_H
#define DORVEL_STRATEGY_REFRESH_STRATEGY_H

#include <array>
#include <optional>
#include <vector>

#include "strategy/half_clock.h"
#include "strategy/refresh_planner.h"
#include "strategy/wear_watch.h"
#include "vemo/common/game_mode.h"
#include "vemo/common/game_time.h"

// The server's rules the refreshes play by, read once every parameter
// message has come.
struct RefreshRules {
  HalfClock clock;
  // A fresh player's stamina capacity; negative when the server sets none.
  double full_capacity = -1.0;
  // The stamina at or below which the server lowers the recovery.
  double recovery_threshold = 0.0;
  // Substitutions allowed after kick-off.
  int subs_max = 0;
  // Several players may hold the default type: it is never used up.
  bool mult_default_type = false;
  // Every type id offered, the fastest first: a refresh gives the first
  // the team may still be given.
  std::vector<int> types_fastest_first;
};

// What the coach sees at one decision step (one per server time).
struct RefreshView {
  vemo::GameTime time;
  vemo::GameMode::Type mode = vemo::GameMode::BeforeKickOff;
  // Our players' type ids by uniform number - 1; -1 when unknown.
  std::array<int, 11> types{};
  // Our field players' conditions by uniform number - 2.
  std::array<WearReading, 10> readings;
};

// A substitution to send: our player unum to type, why, and the cycles of
// worn-out play it is expected to save before its half ends.
struct RefreshCommand {
  int unum = 0;
  int type = -1;
  const char* reason = "";
  long saving = 0;
};

// The refresh substitutions after kick-off, whole: it watches our field
// players' wear and the stoppages, plans with the planner at the first
// decision of each stoppage of normal time (never in play on, nor at the
// half-time break, which makes every player fresh anyway), chooses the
// type, and takes the server's answers. The coach feeds it every decision
// step and sends what it returns.
class RefreshStrategy {
 public:
  explicit RefreshStrategy(const RefreshRules& rules);

  // One decision step: the substitution to send now, if any.
  std::optional<RefreshCommand> step(const RefreshView& view);
  // The command the last step returned left for the server; an answer is
  // awaited from now on.
  void sent();
  // A refresh awaited so long (RefreshPlanner::ANSWER_STEPS) that the last
  // step gave it up; unum 0 when it gave none up.
  const SentRefresh& forgotten() const { return M_forgotten; }

  // The server made our player unum of the type at the cycle. Before
  // kick-off nothing is a refresh; after it every change of ours is (an
  // answer forgotten included).
  void accepted(int unum, int type, long cycle);
  // The server refused our substitution with the reason; answers whether
  // it was the refresh awaited.
  bool refused(vemo::RefusalReason reason);

  const RefreshPlanner& planner() const { return M_planner; }

 private:
  // The types held at the first step after kick-off count as used, as the
  // server counts them.
  void start(const RefreshView& view);
  RefreshSituation situation(long cycle) const;
  // Whether a substitution may go now.
  bool mayRefresh(const RefreshView& view) const;
  // The fastest type the team may still be given; -1 for none.
  int fastestUsableType() const;

  RefreshRules M_rules;
  WearWatch M_wear_watch;
  PlayOnStretches M_play_on_stretches;
  RefreshPlanner M_planner;
  bool M_started = false;
  // Decision steps taken, for how long an answer has been awaited.
  long M_steps = 0;
  RefreshCommand M_offered;
  SentRefresh M_forgotten;
};

#endif
