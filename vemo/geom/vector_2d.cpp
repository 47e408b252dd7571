/*
 * Implements the vector operations that need a square root, trigonometry or stream output.
 */
#include "vemo/geom/vector_2d.h"

#include <cmath>

namespace vemo {

double Vector2D::dist(const Vector2D& p) const { return std::sqrt(dist2(p)); }

Vector2D& Vector2D::setLength(double len) {
  const double length = r();
  // A near-zero length would make the factor below huge or infinite.
  if (length < EPSILON) {
    return *this;
  }
  return scale(len / length);
}

Vector2D& Vector2D::rotate(double deg) {
  // Length and direction are both read before x and y are overwritten.
  const double length = r();
  const double radian = (th().degree() + deg) * AngleDeg::DEG2RAD;
  x = length * std::cos(radian);
  y = length * std::sin(radian);
  return *this;
}

std::ostream& Vector2D::print(std::ostream& os) const { return os << '(' << x << ", " << y << ')'; }

}  // namespace vemo
