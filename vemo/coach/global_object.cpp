/*
 * Holds one player's state: the view parser fills a fresh object through the setters, and update()
 * folds it into the world model's lasting record, where the action counts build up.
 */
#include "vemo/coach/global_object.h"

namespace vemo {

GlobalPlayerObject::GlobalPlayerObject()
    : M_side(NEUTRAL),
      M_unum(-1),
      M_goalie(false),
      M_pos(Vector2D::INVALIDATED),
      M_vel(0.0, 0.0),
      M_body(0.0),
      M_face(0.0),
      M_pointto_count(0),
      M_pointto_angle(0.0),
      M_kicked(false),
      M_tackle_count(0),
      M_foul_charged(false) {}

void GlobalPlayerObject::setTeam(SideID side, int unum, bool goalie) {
  M_side = side;
  M_unum = unum;
  M_goalie = goalie;
}

void GlobalPlayerObject::setAngle(double body, double neck) {
  M_body = body;
  M_face = body + neck;
}

void GlobalPlayerObject::setArm(double dir) {
  // A player new to the world model is stored as parsed, so this 1 already counts its first view.
  M_pointto_count = 1;
  M_pointto_angle = dir;
}

void GlobalPlayerObject::update(const GlobalPlayerObject& seen) {
  M_side = seen.M_side;
  M_unum = seen.M_unum;
  M_goalie = seen.M_goalie;
  M_pos = seen.M_pos;
  M_vel = seen.M_vel;
  M_body = seen.M_body;
  M_face = seen.M_face;
  // Only whether the new view shows pointing matters, not its count: a record at 3 goes to 4.
  if (seen.isPointing()) {
    ++M_pointto_count;
    M_pointto_angle = seen.M_pointto_angle;
  } else {
    // The old angle stays, so it is current only while isPointing() holds.
    M_pointto_count = 0;
  }
  // These flags describe the latest view alone.
  M_kicked = seen.M_kicked;
  M_foul_charged = seen.M_foul_charged;
  if (seen.isTackling()) {
    ++M_tackle_count;
  } else {
    M_tackle_count = 0;
  }
}

std::ostream& GlobalPlayerObject::print(std::ostream& os) const {
  os << "Player (" << (M_side == LEFT ? "l " : "r ") << M_unum << (M_goalie ? " g) " : ") ")
     << M_pos << ' ' << M_vel << ' ' << M_body << ' ' << M_face;
  if (isPointing()) {
    os << " arm:cycle=" << M_pointto_count << "dir=" << M_pointto_angle;
  }
  if (M_kicked) {
    os << " kicked";
  }
  if (isTackling()) {
    os << " tackle=" << M_tackle_count;
  }
  return os;
}

}  // namespace vemo
