#ifndef VEMO_TESTS_SUPPORT_SERVER_STEPS_H
#define VEMO_TESTS_SUPPORT_SERVER_STEPS_H

#include <vector>

#include "vemo/geom/vector_2d.h"

namespace vemo_test {

// One server step of a default-type player (decay 0.4, dash_power_rate
// 0.006, top speed 1.05, player_size 0.3, player_rand 0.1) made as
// rcssserver 19 makes it, written here from its source: the dash's push
// added to the velocity, cut at the top speed, the noise added, the move,
// the decay, a collision (velocity times -0.1, the two pushed apart) or a
// referee's placement (which keeps the velocity); then both views as the coach sees them, every
// figure printed with six significant digits.
struct ServerStep {
  const char* what;
  vemo::Vector2D prev_pos;
  vemo::Vector2D prev_vel;
  double body;  // degrees, unchanged by the step
  vemo::Vector2D pos;
  vemo::Vector2D vel;
  // What happened: the dash's power at effort 1 (0: none), whether the
  // player moved by its motion alone, and whether it collided.
  double power;
  bool by_motion;
  bool collided;
};

// The table of steps the analyzer's and the estimator's readings are
// checked on: straight dashes, full dashes the top speed cut, the noise at
// its reach, far from and near the field's centre (the six digits' share),
// tiny speeds, a collision, a placement.
std::vector<ServerStep> serverSteps();

// value as the server prints it: six significant digits.
double shown(double value);

}  // namespace vemo_test

#endif
