/*
 * Measures a sector and tests points by their distance and direction from its center.
 */
#include "vemo/geom/sector_2d.h"

namespace vemo {

double Sector2D::span() const {
  const double gap = (M_angle_left_start - M_angle_right_end).abs();
  // From 170 to -170 the gap is 20 and is the span; from 0 to -90 it is 90, so the span is 270.
  return M_angle_left_start.isLeftOf(M_angle_right_end) ? gap : 360.0 - gap;
}

double Sector2D::area() const {
  return span() / 360.0 * AngleDeg::PI *
         (M_radius_max * M_radius_max - M_radius_min * M_radius_min);
}

bool Sector2D::contains(const Vector2D& point) const {
  const Vector2D rel = point - M_center;
  const double dist = rel.r();
  return M_radius_min <= dist && dist <= M_radius_max &&
         rel.th().isWithin(M_angle_left_start, M_angle_right_end);
}

}  // namespace vemo
