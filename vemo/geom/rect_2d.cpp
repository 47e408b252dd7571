/*
 * Compares a point with the rectangle's edges, so a NaN coordinate is outside.
 */
#include "vemo/geom/rect_2d.h"

namespace vemo {

bool Rect2D::contains(const Vector2D& point) const {
  return left() <= point.x && point.x <= right() && top() <= point.y && point.y <= bottom();
}

}  // namespace vemo
