#ifndef VEMO_GEOM_ANGLE_DEG_H
#define VEMO_GEOM_ANGLE_DEG_H

#include <ostream>

namespace vemo {

// A direction in degrees, measured from the positive x axis towards the
// positive y axis, always kept in the closed range [-180, 180].
class AngleDeg {
 public:
  static constexpr double EPSILON = 1.0e-5;
  static constexpr double PI = 3.141592653589793;
  static constexpr double TWO_PI = 6.283185307179586;
  static constexpr double DEG2RAD = 0.017453292519943295;
  static constexpr double RAD2DEG = 57.29577951308232;

  // 0 degrees.
  AngleDeg() : M_degree(0.0) {}
  // Stores deg (degrees) and normalises it; implicit so degree values pass
  // wherever an angle is expected.
  AngleDeg(double deg) : M_degree(normalize(deg)) {}  // NOLINT(runtime/explicit)

  // Stores deg (degrees) and normalises it.
  AngleDeg& operator=(double deg) {
    M_degree = normalize(deg);
    return *this;
  }

  // The stored angle in degrees, within [-180, 180].
  double degree() const { return M_degree; }
  // The absolute value of the stored degree.
  double abs() const { return M_degree < 0.0 ? -M_degree : M_degree; }
  // Cosine and sine of this direction.
  double cos() const;
  double sin() const;

  // The opposite-signed angle, normalised.
  AngleDeg operator-() const { return AngleDeg(-M_degree); }

  // Compound arithmetic in degrees; the result is normalised.
  AngleDeg& operator+=(double deg);
  AngleDeg& operator-=(double deg);
  AngleDeg& operator+=(const AngleDeg& angle) { return *this += angle.degree(); }
  AngleDeg& operator-=(const AngleDeg& angle) { return *this -= angle.degree(); }

  // True when other lies counter-clockwise of this angle by less than 180
  // degrees (raw difference other - this in (0, 180) or below -180).
  bool isLeftOf(const AngleDeg& other) const;
  // As isLeftOf, but an equal angle also counts.
  bool isLeftEqualOf(const AngleDeg& other) const;
  // True when this angle lies on the arc running from left in the direction
  // of increasing angle up to right, both ends included.
  bool isWithin(const AngleDeg& left, const AngleDeg& right) const;

  // The direction halfway along the arc from left to right, turning in the
  // direction of increasing angle.
  static AngleDeg bisect(const AngleDeg& left, const AngleDeg& right);

  // The range [min, max] of the cosine (sine) over the directions within
  // +-err degrees of this angle. An err outside [0, 180] is reported on
  // std::cerr and answers the full range [-1, 1].
  void cosMinMax(double err, double* min, double* max) const;
  void sinMinMax(double err, double* min, double* max) const;

  static double deg2rad(double deg) { return deg * DEG2RAD; }
  static double rad2deg(double rad) { return rad * RAD2DEG; }
  // Cosine and sine of a value in degrees.
  static double cos_deg(double deg);
  static double sin_deg(double deg);
  // atan2(y, x) in degrees; 0 when both x and y are exactly 0.
  static double atan2_deg(double y, double x);

  // Writes the degree with the stream's current number format.
  std::ostream& print(std::ostream& os) const { return os << M_degree; }

 private:
  // Maps any finite degree value into [-180, 180]; 180 and -180 are kept.
  static double normalize(double deg);

  double M_degree;
};

inline AngleDeg operator+(const AngleDeg& lhs, const AngleDeg& rhs) { return AngleDeg(lhs) += rhs; }
inline AngleDeg operator+(const AngleDeg& lhs, double rhs) { return AngleDeg(lhs) += rhs; }
inline AngleDeg operator-(const AngleDeg& lhs, const AngleDeg& rhs) { return AngleDeg(lhs) -= rhs; }
inline AngleDeg operator-(const AngleDeg& lhs, double rhs) { return AngleDeg(lhs) -= rhs; }

inline std::ostream& operator<<(std::ostream& os, const AngleDeg& angle) { return angle.print(os); }

}  // namespace vemo

#endif
