#ifndef VEMO_COACH_REFRESH_PLANNER_H
#define VEMO_COACH_REFRESH_PLANNER_H

#include <array>
#include <set>

#include "vemo/coach/player_condition.h"

namespace vemo {

// One own field player as the planner weighs it at a stoppage.
struct RefreshCandidate {
  int unum = 0;
  PlayerCondition condition;
  // Stamina capacity the player used per cycle since the half began (>= 0).
  double capacity_use = 0.0;
  // Cycles from its last fresh start (the half's kick-off or a substitution)
  // until its recovery fell; -1 while it has not fallen since. A fresh
  // player playing as it did falls as soon again.
  long fresh_lasts = -1;
  // Cycles until its recovery falls, at the pace its stamina fell lately;
  // -1 when it is not heading there. A player that will fall before the
  // next stoppage may come is refreshed now: its fresh player starts about
  // as late.
  long falls_in = -1;
};

// The match around a stoppage, as the planner needs it. Cycles are server
// cycles.
struct RefreshSituation {
  long cycle = 0;
  // The cycle the current half ends: capacity and recovery come back then.
  long half_end = 0;
  // A fresh player's stamina capacity; negative when the server sets none.
  double full_capacity = -1.0;
  // The play-on cycles a player that wears out now is expected to play
  // before the next stoppage.
  long next_stoppage = 200;
  // Cycles of a half, and how many halves follow the current one.
  long half_length = 0;
  int halves_after = 0;
};

// The stretches of play on seen, for how long play goes on after a player
// wears out. It wears out at no moment in particular, and a long stretch
// holds more moments than a short one: the play on left after such a moment
// is on average sum(s^2) / (2 sum(s)) over the stretches s, longer than the
// mean stretch.
class PlayOnStretches {
 public:
  void add(long cycles);
  // That average, rounded up; none when no stretch was seen.
  long expectedWait(long none) const;

 private:
  double M_cycles = 0.0;
  double M_squares = 0.0;
};

// A refresh the planner chose: the player, the cycles of worn-out play it
// saves before the half ends, and why. unum is 0 when none is worth a
// substitution now.
struct RefreshChoice {
  int unum = 0;
  long saving = 0;
  const char* reason = "";
};

// Decides the substitutions after kick-off that give worn-out own field
// players a fresh start: full stamina, recovery 1, the type's effort max and
// a full stamina capacity. A player costs the team the cycles of the half it
// will play with its capacity used up or its recovery fallen; a substitution
// is worth what it saves of that before the half ends (at half time every
// player is fresh again), less what its fresh player will play worn out
// again: a player whose recovery fell L cycles after its fresh start falls
// again L cycles after the substitution. Of the players worn out now, or
// before the next stoppage may come, it takes the one whose substitution
// saves most; the others wait while a substitution at the next stoppage
// saves as much (their capacity outlasts the next stoppage, or, with more
// fallen players than substitutions left, the half's rest is longer than
// their fresh players last), since the substitution stays free for a player
// who needs it more. A substitution is also kept while the later halves
// promise larger savings for as many substitutions as are left: in a half
// it starts fresh, a player that runs out of capacity after L cycles saves
// at best min(L, half - L) when refreshed as it runs out. One substitution
// at a time: the next waits for the server's answer to the last, so that
// each answer is known to be its.
class RefreshPlanner {
 public:
  // Fewer saved cycles than this are not worth a substitution.
  static constexpr long MIN_SAVING = 50;

  // subs_left: the substitutions the server allows after kick-off.
  explicit RefreshPlanner(int subs_left = 0) : M_subs_left(subs_left) {}

  int subsLeft() const { return M_subs_left; }
  bool waiting() const { return M_pending != 0; }

  // The player to refresh now, or unum 0 (with the reason) when none: no
  // substitution left, an answer awaited, nobody worn out enough.
  RefreshChoice choose(const RefreshSituation& situation,
                       const std::array<RefreshCandidate, 10>& candidates) const;

  // The substitution of unum left for the server.
  void sent(int unum);
  // The server made it.
  void accepted(int unum);
  // The server refused the substitution awaited with this warning or error
  // (its word, e.g. "no_subs_left"): no substitution is left after
  // no_subs_left, a player the server does not know is not tried again, and
  // every other answer lets the next stoppage decide anew. Answers whether a
  // substitution was awaited.
  bool refused(const char* reason);

 private:
  int M_subs_left;
  int M_pending = 0;
  std::set<int> M_unknown_players;
};

// The cycles of the rest of the half a player would play worn out: all of
// them when its recovery has fallen, else those after its capacity runs out
// at the given use per cycle.
long wornOutCycles(const PlayerCondition& condition, double capacity_use, long remaining);

// The most one refresh saves in a half of half_length cycles that a player
// starts fresh with full_capacity and uses capacity_use of it a cycle.
long freshHalfSaving(double full_capacity, double capacity_use, long half_length);

}  // namespace vemo

#endif
