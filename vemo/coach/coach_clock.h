#ifndef VEMO_COACH_COACH_CLOCK_H
#define VEMO_COACH_COACH_CLOCK_H

#include "vemo/common/game_time.h"

namespace vemo {

// The coach's clock as the server's messages stamp it: [0, 0] at first, in
// the regime where the server's cycle stands still.
class CoachClock {
 public:
  const GameTime& now() const { return M_now; }
  // Whether the server's cycle stands still (before kick-off, at a stop):
  // then each global view of the same cycle is a step of its own.
  bool stopped() const { return M_stopped; }
  void setStopped(bool stopped) { M_stopped = stopped; }

  // Advances the time for a message stamped cycle; in the stopped regime
  // every global view (by_see_global) of the same cycle is a new time.
  void advance(long cycle, bool by_see_global);

 private:
  GameTime M_now{0, 0};
  bool M_stopped = true;
};

}  // namespace vemo

#endif
