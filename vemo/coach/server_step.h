#ifndef VEMO_COACH_SERVER_STEP_H
#define VEMO_COACH_SERVER_STEP_H

#include <cmath>

#include "vemo/common/server_param.h"
#include "vemo/geom/vector_2d.h"

namespace vemo {

class PlayerType;

// One server step of a player's motion, as the server makes it and as the
// coach's global view shows it: the dash's push is added to the velocity,
// which is cut at the type's top speed; the noise (at most player_rand
// times that velocity, any direction) is added; the player moves by the
// velocity, which then decays by the type's decay; a collision with the
// ball or another player turns the velocity into COLLISION_FACTOR times
// itself and pushes the two apart. The view shows every figure with six
// significant digits. The type analyzer and the condition estimator read
// the views through these, and nothing else.

// What a collision multiplies the velocity by, after the move.
constexpr double COLLISION_FACTOR = -0.1;

// How far a figure the server wrote with six significant digits may be
// from the true value: half a unit of its sixth digit; 0 for 0, infinity
// and not-a-number.
double shownError(double value);
// The same for a vector shown coordinate by coordinate: the sum of both
// coordinates' errors bounds the error of its length.
double shownVectorError(const Vector2D& v);
// A bound of shownVectorError(v) that needs no digits: half a unit of the
// sixth digit is at most 5e-6 times the figure.
inline double shownVectorBound(const Vector2D& v) {
  return 5.0e-6 * (std::fabs(v.x) + std::fabs(v.y));
}

// The motion of the step that left a player of the type with velocity vel:
// the server moves a player by its velocity before decaying it. Zero for a
// type that decays to nothing.
Vector2D stepMotion(const PlayerType& type, const Vector2D& vel);

// Whether a player shown at prev_pos and then at pos with velocity vel
// moved by the step's motion alone, within the six digits of the three
// figures: otherwise a collision, the referee or the field's edge moved it.
bool movedByMotion(const PlayerType& type, const Vector2D& prev_pos, const Vector2D& pos,
                   const Vector2D& vel);

// vel cut at the type's top speed, as the server cuts a velocity after the
// dash's push and before the noise.
Vector2D cutToTopSpeed(const PlayerType& type, const Vector2D& vel);

// The longest noise the server may have added to a step whose motion, the
// noise included, is speed long: at most player_rand times the velocity it
// was added to, which is the motion less the noise. Inline: the estimate
// asks it several times for each player's step.
inline double noiseReach(double speed) {
  const double rand = ServerParam::i().playerRand();
  return rand < 1.0 ? rand * speed / (1.0 - rand) : speed;
}

}  // namespace vemo

#endif
