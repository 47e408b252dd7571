#ifndef VEMO_GEOM_SECTOR_2D_H
#define VEMO_GEOM_SECTOR_2D_H

#include "vemo/geom/angle_deg.h"
#include "vemo/geom/region_2d.h"
#include "vemo/geom/vector_2d.h"

namespace vemo {

// An annular sector: the ring between two radii around center (metres),
// limited to the directions from angleLeftStart turning in the direction of
// increasing angle up to angleRightEnd.
class Sector2D : public Region2D {
 public:
  Sector2D(const Vector2D& center, double min_radius, double max_radius, const AngleDeg& left_start,
           const AngleDeg& right_end)
      : M_center(center),
        M_radius_min(min_radius),
        M_radius_max(max_radius),
        M_angle_left_start(left_start),
        M_angle_right_end(right_end) {}

  const Vector2D& center() const { return M_center; }
  double radiusMin() const { return M_radius_min; }
  double radiusMax() const { return M_radius_max; }
  const AngleDeg& angleLeftStart() const { return M_angle_left_start; }
  const AngleDeg& angleRightEnd() const { return M_angle_right_end; }

  // The angular span from angleLeftStart to angleRightEnd (degrees, 0 to
  // 360), turning in the direction of increasing angle.
  double span() const;

  double area() const override;
  bool contains(const Vector2D& point) const override;

 private:
  Vector2D M_center;
  double M_radius_min;
  double M_radius_max;
  AngleDeg M_angle_left_start;
  AngleDeg M_angle_right_end;
};

}  // namespace vemo

#endif
