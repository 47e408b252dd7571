#ifndef DORVEL_STRATEGY_HALF_CLOCK_H
#define DORVEL_STRATEGY_HALF_CLOCK_H

// The halves of normal time, as the server counts them: every question of
// which half a cycle falls in, where it ends and how many follow is
// answered here alone. A half's own last cycle (3000 of a 3000-cycle half)
// still belongs to it: the break and the next kick-off are played at it.
struct HalfClock {
  // Cycles of a half; 0 or less when unknown (one endless half).
  long half_cycles = 0;
  // Halves of normal time.
  int normal_halves = 2;

  // The half the cycle falls in, 0 for the first.
  long half(long cycle) const;
  // The cycle its half ends.
  long halfEnd(long cycle) const;
  // The halves of normal time after the cycle's own.
  int halvesAfter(long cycle) const;
  // The half-time break: the last cycle of a half after kick-off, where
  // every player is made fresh anyway.
  bool atBreak(long cycle) const;
  // Normal time is over: its last half has ended.
  bool over(long cycle) const;
};

#endif
