#include "vemo/common/game_time.h"

namespace vemo {

std::ostream& operator<<(std::ostream& os, const GameTime& time) {
  return os << '[' << time.cycle() << ", " << time.stopped() << ']';
}

}  // namespace vemo
