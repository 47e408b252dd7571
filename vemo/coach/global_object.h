#ifndef VEMO_COACH_GLOBAL_OBJECT_H
#define VEMO_COACH_GLOBAL_OBJECT_H

#include <list>
#include <ostream>
#include <vector>

#include "vemo/common/side_id.h"
#include "vemo/geom/angle_deg.h"
#include "vemo/geom/vector_2d.h"

namespace vemo {

// The ball as the coach sees it: position and velocity in field coordinates
// (metres, metres per cycle).
class GlobalBallObject {
 public:
  // At rest at (0, 0).
  GlobalBallObject() = default;

  const Vector2D& pos() const { return M_pos; }
  const Vector2D& vel() const { return M_vel; }

  void setPos(double x, double y) { M_pos.assign(x, y); }
  void setVel(double vx, double vy) { M_vel.assign(vx, vy); }

 private:
  Vector2D M_pos;
  Vector2D M_vel;
};

// One player as the coach sees it: identity, motion, and how many consecutive
// views it has been seen pointing and tackling. A copyable value.
class GlobalPlayerObject {
 public:
  // NEUTRAL side, unum -1, not seen yet (position Vector2D::INVALIDATED).
  GlobalPlayerObject();

  void setTeam(SideID side, int unum, bool goalie);
  void setPos(double x, double y) { M_pos.assign(x, y); }
  void setVel(double vx, double vy) { M_vel.assign(vx, vy); }
  // Body direction and neck angle relative to the body, in degrees; the face
  // direction becomes body + neck.
  void setAngle(double body, double neck);
  // Seen pointing towards dir (degrees): the pointing count becomes 1.
  void setArm(double dir);
  void setKick(bool kicked) { M_kicked = kicked; }
  // Seen tackling: the tackle count becomes 1.
  void setTackle() { M_tackle_count = 1; }
  // Seen held after a foul it committed (the server ignores its commands).
  void setFoulCharged() { M_foul_charged = true; }

  // Takes over what one new view shows of this player: identity and motion;
  // the pointing and tackle counts grow while the view shows the action and
  // restart at 0 when it does not.
  void update(const GlobalPlayerObject& seen);

  SideID side() const { return M_side; }
  int unum() const { return M_unum; }
  bool goalie() const { return M_goalie; }
  const Vector2D& pos() const { return M_pos; }
  const Vector2D& vel() const { return M_vel; }
  const AngleDeg& body() const { return M_body; }
  // Head direction in field coordinates.
  const AngleDeg& face() const { return M_face; }
  int pointtoCycle() const { return M_pointto_count; }
  const AngleDeg& pointtoAngle() const { return M_pointto_angle; }
  bool isPointing() const { return M_pointto_count > 0; }
  bool kicked() const { return M_kicked; }
  int tackleCycle() const { return M_tackle_count; }
  bool isTackling() const { return M_tackle_count > 0; }
  bool foulCharged() const { return M_foul_charged; }

  // One-line description without a line end, e.g.
  // "Player (l 7) (1, 2) (0, 0) 90 90".
  std::ostream& print(std::ostream& os) const;

 private:
  SideID M_side;
  int M_unum;
  bool M_goalie;
  Vector2D M_pos;
  Vector2D M_vel;
  AngleDeg M_body;
  AngleDeg M_face;
  int M_pointto_count;
  AngleDeg M_pointto_angle;
  bool M_kicked;
  int M_tackle_count;
  bool M_foul_charged;
};

// The world model's players; elements keep their addresses while it changes.
using GlobalPlayerCont = std::list<GlobalPlayerObject>;
// Pointers into a GlobalPlayerCont, valid until the next view is taken over.
using GlobalPlayerPtrCont = std::vector<const GlobalPlayerObject*>;

}  // namespace vemo

#endif
