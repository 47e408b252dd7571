/*
 * Turns the cycle stamps of server messages into the coach's two-part time. Under a running clock
 * a stamp gives [cycle, 0]; under a stopped one the second part counts the global views of the
 * same cycle. The regime itself changes only through setStopped(), not here.
 */
#include "vemo/coach/coach_clock.h"

#include <climits>
#include <iostream>

#include "vemo/common/logger.h"

namespace vemo {

void CoachClock::advance(long new_cycle, bool by_see_global) {
  if (M_stopped) {
    if (new_cycle == M_now.cycle()) {
      if (by_see_global) {
        // At [0, 3], a global view stamped 0 gives [0, 4], while another message stamped 0 leaves
        // the time alone.
        M_now.assign(new_cycle, M_now.stopped() + 1);
        dlog.addText(-1,
                     "CYCLE %ld-%ld -------------------- stopped time was updated by see_global",
                     new_cycle, M_now.stopped());
      }
      return;
    }
    dlog.addText(-1, "CYCLE %ld-0 -------------------- return from cycle stop", new_cycle);
    // A jump is only reported; the new stamp is taken either way.
    if (!isNextCycle(M_now.cycle(), new_cycle)) {
      std::cerr << "coach: server cycle stopped mode:"
                << " previous server time is incorrect?? " << M_now << " -> " << new_cycle
                << std::endl;
      dlog.addText(Logger::SYSTEM,
                   "server cycle stopped mode: previous server time is incorrect??  (%ld, %ld) -> "
                   "%ld",
                   M_now.cycle(), M_now.stopped(), new_cycle);
    }
    M_now.assign(new_cycle, 0);
    return;
  }
  if (new_cycle != M_now.cycle()) {
    dlog.addText(-1, "CYCLE %ld-0  -------------------------------------------------", new_cycle);
  }
  M_now.assign(new_cycle, 0);
}

}  // namespace vemo
