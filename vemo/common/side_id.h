#ifndef VEMO_COMMON_SIDE_ID_H
#define VEMO_COMMON_SIDE_ID_H

namespace vemo {

// Which team: the values are the server's side signs.
enum SideID : int {
  LEFT = 1,
  NEUTRAL = 0,
  RIGHT = -1,
};

}  // namespace vemo

#endif
