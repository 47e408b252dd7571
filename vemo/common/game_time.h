#ifndef VEMO_COMMON_GAME_TIME_H
#define VEMO_COMMON_GAME_TIME_H

#include <ostream>

namespace vemo {

// The server's simulation cycle and the count of steps passed within it while
// the server's clock stands still.
class GameTime {
 public:
  // [0, 0].
  GameTime() : M_cycle(0), M_stopped(0) {}
  GameTime(long cycle, long stopped) : M_cycle(cycle), M_stopped(stopped) {}

  // Sets both fields; returns this time.
  GameTime& assign(long cycle, long stopped) {
    M_cycle = cycle;
    M_stopped = stopped;
    return *this;
  }

  long cycle() const { return M_cycle; }
  long stopped() const { return M_stopped; }

  // Equal when both the cycle and the stopped count are equal.
  bool operator==(const GameTime& other) const {
    return M_cycle == other.M_cycle && M_stopped == other.M_stopped;
  }
  bool operator!=(const GameTime& other) const { return !(*this == other); }

 private:
  long M_cycle;
  long M_stopped;
};

// Writes "[cycle, stopped]".
std::ostream& operator<<(std::ostream& os, const GameTime& time);

// Whether cycle now follows cycle last. Cycles come from the network: the
// largest cycle has no next one.
bool isNextCycle(long last, long now);

}  // namespace vemo

#endif
