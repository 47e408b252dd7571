#ifndef VEMO_GEOM_VECTOR_2D_H
#define VEMO_GEOM_VECTOR_2D_H

#include <cmath>
#include <limits>
#include <ostream>

#include "vemo/geom/angle_deg.h"

namespace vemo {

// A point or a vector in field coordinates (metres, origin at the centre of
// the field). A plain copyable value; x and y are public.
class Vector2D {
 public:
  // Guard for lengths and divisors.
  static constexpr double EPSILON = 1.0e-6;
  // Coordinate value of INVALIDATED: the largest finite double.
  static constexpr double ERROR_VALUE = std::numeric_limits<double>::max();
  // The vector that marks a value not observed or not computed.
  static const Vector2D INVALIDATED;

  double x;
  double y;

  // (0, 0).
  constexpr Vector2D() : x(0.0), y(0.0) {}
  constexpr Vector2D(double x_, double y_) : x(x_), y(y_) {}

  // Sets both coordinates; returns this vector.
  Vector2D& assign(double x_, double y_) {
    x = x_;
    y = y_;
    return *this;
  }

  // Squared length and length.
  double r2() const { return x * x + y * y; }
  double r() const { return std::sqrt(r2()); }
  // Direction of the vector; the zero vector gives 0 degrees.
  AngleDeg th() const { return AngleDeg(AngleDeg::atan2_deg(y, x)); }
  double absX() const { return x < 0.0 ? -x : x; }
  double absY() const { return y < 0.0 ? -y : y; }
  // Squared distance and distance to p.
  double dist2(const Vector2D& p) const {
    const double dx = x - p.x;
    const double dy = y - p.y;
    return dx * dx + dy * dy;
  }
  double dist(const Vector2D& p) const;
  // False when either coordinate equals ERROR_VALUE.
  bool valid() const { return x != ERROR_VALUE && y != ERROR_VALUE; }

  // Multiplies both coordinates by s; returns this vector.
  Vector2D& scale(double s) {
    x *= s;
    y *= s;
    return *this;
  }
  Vector2D& operator*=(double s) { return scale(s); }
  // Divides by s only when s > EPSILON; a zero, tiny or negative s leaves the
  // vector unchanged. Returns this vector.
  Vector2D& operator/=(double s) {
    if (s > EPSILON) {
      x /= s;
      y /= s;
    }
    return *this;
  }
  Vector2D& operator+=(const Vector2D& p) {
    x += p.x;
    y += p.y;
    return *this;
  }
  Vector2D& operator-=(const Vector2D& p) {
    x -= p.x;
    y -= p.y;
    return *this;
  }

  // Scales the vector to length len (metres); a vector shorter than EPSILON
  // is left unchanged. Returns this vector.
  Vector2D& setLength(double len);
  // Turns the vector by deg degrees keeping its length; returns this vector.
  Vector2D& rotate(double deg);
  // A copy turned by angle.
  Vector2D rotatedVector(const AngleDeg& angle) const {
    return Vector2D(*this).rotate(angle.degree());
  }

  // The vector of length len pointing along angle.
  static Vector2D polar2vector(double len, const AngleDeg& angle) {
    return Vector2D(len * angle.cos(), len * angle.sin());
  }

  // Writes "(x, y)" with the stream's current number format.
  std::ostream& print(std::ostream& os) const;
};

inline constexpr Vector2D Vector2D::INVALIDATED(Vector2D::ERROR_VALUE, Vector2D::ERROR_VALUE);

inline Vector2D operator+(const Vector2D& lhs, const Vector2D& rhs) { return Vector2D(lhs) += rhs; }
inline Vector2D operator-(const Vector2D& lhs, const Vector2D& rhs) { return Vector2D(lhs) -= rhs; }
inline Vector2D operator*(const Vector2D& lhs, double rhs) { return Vector2D(lhs) *= rhs; }
// Shares the divisor guard of operator/=.
inline Vector2D operator/(const Vector2D& lhs, double rhs) { return Vector2D(lhs) /= rhs; }

inline std::ostream& operator<<(std::ostream& os, const Vector2D& v) { return v.print(os); }

}  // namespace vemo

#endif
