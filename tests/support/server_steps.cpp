/*
 * Computes a fixed table of single player steps from a small motion model. Each row starts from an
 * exact position and velocity, is carried through push, noise, move and decay at full precision,
 * and is rounded only when the finished row is put together. The noise is not drawn at random: its
 * share and direction are given per row, so each run yields the same table.
 */
#include "tests/support/server_steps.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vemo_test {

namespace {

using vemo::Vector2D;

constexpr double DECAY = 0.4;
constexpr double POWER_RATE = 0.006;
constexpr double TOP_SPEED = 1.05;
constexpr double RAND = 0.1;

Vector2D polar(double length, double deg) {
  const double rad = deg * M_PI / 180.0;
  return Vector2D(length * std::cos(rad), length * std::sin(rad));
}

Vector2D shownVector(const Vector2D& v) { return Vector2D(shown(v.x), shown(v.y)); }

// What happens after the move.
enum After { Nothing, Collision, Placement };

// The step: power along body from prev_pos at prev_vel, noise of the given
// share of its reach in direction noise_deg, then what happens after it.
ServerStep step(const char* what, const Vector2D& prev_pos, const Vector2D& prev_vel, double body,
                double power, double noise_share, double noise_deg, After after = Nothing) {
  Vector2D vel = prev_vel + polar(power * POWER_RATE, body);
  if (vel.r() > TOP_SPEED) {
    vel *= TOP_SPEED / vel.r();
  }
  // The noise grows with the speed after the push. Running at 0.4 with a half dash (50 * 0.006 =
  // 0.3) gives 0.7, so noise at its full reach adds 0.07: 0.77 when it points ahead, 0.63 when
  // behind.
  vel += polar(noise_share * RAND * vel.r(), noise_deg);
  Vector2D pos = prev_pos + vel;
  // Decays after the move, so the position gains the whole speed and the velocity shows what is
  // left: a full dash from rest without noise moves 0.6 and leaves 0.24.
  vel *= DECAY;
  if (after == Collision) {
    // Acts on the decayed velocity, which ends at -0.04 times the speed of the move.
    vel *= -0.1;
    pos += polar(0.06, body + 150.0);
  } else if (after == Placement) {
    pos += Vector2D(0.0, 1.5);
  }
  // A placement clears by_motion without setting collided, so the two flags tell all three
  // outcomes apart.
  return {what,  shownVector(prev_pos), shownVector(prev_vel),
          body,  shownVector(pos),      shownVector(vel),
          power, after == Nothing,      after == Collision};
}

}  // namespace

double shown(double value) {
  char text[32];
  // Rounds to significant digits, not decimals: -51.2345 keeps four decimals, 0.3 would keep six,
  // and a speed near 1e-7 does not become zero.
  std::snprintf(text, sizeof(text), "%.6g", value);
  return std::strtod(text, nullptr);
}

std::vector<ServerStep> serverSteps() {
  const Vector2D centre(0.3, -0.2);
  const Vector2D corner(-51.2345, 33.8765);
  const Vector2D running = polar(0.4, 20.0);
  return {
      step("a full dash from rest at the centre", centre, Vector2D(0, 0), 0.0, 100.0, 0.0, 0.0),
      step("a full dash from rest near a corner", corner, Vector2D(0, 0), 0.0, 100.0, 0.0, 0.0),
      step("a half dash while running, noise at its reach ahead", corner, running, 20.0, 50.0, 1.0,
           20.0),
      step("a half dash while running, noise at its reach behind", corner, running, 20.0, 50.0, 1.0,
           200.0),
      step("a full dash the top speed cut", centre, polar(0.42, 20.0), 20.0, 100.0, 0.5, 70.0),
      step("no dash, a running player's noise", corner, running, 20.0, 0.0, 0.7, 130.0),
      step("no dash, a player almost still", centre, polar(2.0e-7, 45.0), 45.0, 0.0, 1.0, 0.0),
      step("a full dash into the ball", corner, running, 20.0, 100.0, 0.3, 40.0, Collision),
      step("a full dash, placed by the referee", corner, running, 20.0, 100.0, 0.3, 40.0,
           Placement),
  };
}

}  // namespace vemo_test
