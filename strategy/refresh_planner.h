#ifndef DORVEL_STRATEGY_REFRESH_PLANNER_H
#define DORVEL_STRATEGY_REFRESH_PLANNER_H

#include <array>
#include <set>

#include "strategy/wear_watch.h"
#include "vemo/coach/refusal.h"

// The match around a decision, as the planner needs it. Cycles are server
// cycles.
struct RefreshSituation {
  long cycle = 0;
  // The cycle the current half ends: capacity and recovery come back then.
  long half_end = 0;
  // Cycles of a half, and how many halves of normal time follow this one.
  long half_length = 0;
  int halves_after = 0;
  // A fresh player's stamina capacity; negative when the server sets none.
  double full_capacity = -1.0;
  // The stamina at or below which the server lowers the recovery.
  double recovery_threshold = 0.0;
  // The play-on cycles a player that wears out at some moment of play is
  // expected to play before the next stoppage.
  long next_stoppage = 200;
  // The cycles from the start of this stoppage to the start of the next:
  // a stoppage's and a stretch of play on's length, as seen so far. Only
  // the first decision of a stoppage refreshes, so this is how long a
  // player not refreshed now waits for the next chance.
  long next_decision = 200;
  // Which stoppage this is: a number that changes with every stoppage.
  long stoppage = 0;
};

// The stretches of play on seen, for how long play goes on after a player
// wears out. It wears out at no moment in particular, and a long stretch
// holds more moments than a short one: the play on left after such a moment
// is on average sum(s^2) / (2 sum(s)) over the stretches s, longer than the
// mean stretch. It also counts the stoppages and their length.
class PlayOnStretches {
 public:
  // Whether play is on at the cycle of this decision step.
  void note(bool play_on, long cycle);
  // A stretch of that many cycles ended.
  void add(long cycles);
  // That average, rounded up; none when no stretch was seen.
  long expectedWait(long none) const;
  // The mean stretch of play on and the mean stoppage, rounded up, from
  // the start of one stoppage to the start of the next; none when no
  // stretch was seen.
  long stoppageToStoppage(long none) const;
  // The stoppages begun so far.
  long stoppages() const { return M_stoppages; }

 private:
  double M_cycles = 0.0;
  double M_squares = 0.0;
  long M_stretches = 0;
  // Cycles of the stoppages that ended, and how many.
  double M_stopped_cycles = 0.0;
  long M_stops_ended = 0;
  // Where the current stretch began; -1 outside play on.
  long M_start = -1;
  // Where the current stoppage began; -1 in play on and before the first.
  long M_stop_start = -1;
  long M_stoppages = 0;
};

// A refresh the planner chose: the player, the cycles of worn-out play it
// saves before its half ends, and why. unum is 0 when none is worth a
// substitution now (reason says why).
struct RefreshChoice {
  int unum = 0;
  long saving = 0;
  const char* reason = "";
  // The type to give when it must be the one sent before (a substitution
  // sent again as it was); -1 leaves the choice to the caller.
  int type = -1;
};

// A refresh sent: the player and the type it was to get.
struct SentRefresh {
  int unum = 0;
  int type = -1;
};

// Decides the substitutions after kick-off that give worn-out own field
// players a fresh start: full stamina, recovery 1, the type's effort max and
// a full stamina capacity. One objective over the whole match: the
// player-cycles, up to the end of normal time, that the substitutions save
// from capacity 0 and from fallen recovery. A player wears out when its
// recovery falls or its capacity runs out, and plays worn out to the end of
// its half; a fresh player lasts as long as its last fresh start did (in
// this half, else in the half before), else as long as its capacity lasts
// at its pace, and in a later half each player wears out as far into it as
// it did in this one.
//
// A player is spent when the bounds of its condition, not the estimate
// alone, say that it is not fresh: its recovery fell, or at most a quarter
// of its capacity is left (FRESH_CAPACITY_SHARE). Only spent players are
// refreshed; one spent before it wears out is refreshed in time, so that
// its fresh player may last to the half's end.
//
// At the first decision of each stoppage it weighs every chance left: the
// players spent now (the only ones it may refresh now); the same players
// at the next stoppage; the others at the stoppage expected after their
// bounds prove them spent, or after they wear out, later in this half; and
// each player once in each later half, as it is spent there. It refreshes
// the player whose refresh now saves most unless a later chance saves that
// player MIN_SAVING more, or as many later chances as substitutions are
// left save MIN_SAVING more (what the bounds show now is surer than a
// prediction). One substitution at a time: the next waits for
// the server's answer to the last, or until that answer is forgotten.
class RefreshPlanner {
 public:
  // Fewer saved cycles than this are not worth a substitution.
  static constexpr long MIN_SAVING = 50;
  // Decision steps an answer is awaited. The server answers a coach command
  // in the step it reads it, so an answer missing after a few steps was
  // lost, the command or the answer; half a second of a real-time server
  // leaves a loaded machine ample time, and the refresh is decided anew at
  // the next stoppage.
  static constexpr long ANSWER_STEPS = 5;

  // subs_left: the substitutions the server allows after kick-off.
  explicit RefreshPlanner(int subs_left = 0) : M_subs_left(subs_left) {}

  int subsLeft() const { return M_subs_left; }
  bool waiting() const { return M_pending.unum != 0; }

  // The player to refresh now, or unum 0 (with the reason) when none: not
  // the stoppage's first decision, no substitution left, an answer
  // awaited, nobody spent on evidence, a better chance later. Each
  // stoppage is decided once.
  RefreshChoice choose(const RefreshSituation& situation,
                       const std::array<PlayerWear, 10>& players);

  // The substitution of unum to type left for the server at the step.
  void sent(int unum, int type, long step);
  // The server made a substitution of ours after kick-off (the awaited one
  // or one forgotten): one less is left, and its type is used.
  void accepted(int unum, int type);
  // The server refused the substitution awaited with this warning or error:
  // no substitution is left after no_subs_left, a player the server does not know is not tried again, a
  // type the server has none of is not asked for again; one refused because
  // play resumed in the step it left (cannot_sub_while_playon) is chosen
  // again, as it was, at the next stoppage, and every other answer lets the
  // next stoppage decide anew. Answers whether a substitution was awaited.
  bool refused(vemo::RefusalReason reason);
  // Forgets the substitution awaited when ANSWER_STEPS steps passed since
  // it left, and answers it (unum 0 when nothing was forgotten).
  SentRefresh forgetUnanswered(long step);

  // Types the team may not be given again after kick-off (the server counts
  // every type held at kick-off as used).
  void typeUsed(int type) { M_used_types.insert(type); }
  bool usable(int type) const { return M_used_types.count(type) == 0; }

 private:
  int M_subs_left;
  SentRefresh M_pending;
  // The last choice and the type sent with it; the one to send again.
  RefreshChoice M_chosen;
  RefreshChoice M_again;
  long M_sent_step = 0;
  long M_decided_stoppage = -1;
  std::set<int> M_unknown_players;
  std::set<int> M_used_types;
};

// The worn-out cycles up to end that a refresh at cycle refresh_at saves a
// player that wears out at worn_at (or has), whose fresh player lasts
// lasts cycles: the cycles it would play worn out after refresh_at, less
// those its fresh player will. Never negative; LONG_MAX stands for never.
long refreshSaving(long refresh_at, long worn_at, long lasts, long end);

#endif
