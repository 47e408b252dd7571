#include "vemo/geom/angle_deg.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace vemo {

double AngleDeg::normalize(double deg) {
  // The remainder is only taken for values beyond one turn, so that 180 and
  // -180 (and 540 and -540) keep their own sign.
  if (deg < -360.0 || deg > 360.0) {
    deg = std::fmod(deg, 360.0);
  }
  if (deg < -180.0) {
    deg += 360.0;
  }
  if (deg > 180.0) {
    deg -= 360.0;
  }
  return deg;
}

double AngleDeg::cos() const { return cos_deg(M_degree); }

double AngleDeg::sin() const { return sin_deg(M_degree); }

AngleDeg& AngleDeg::operator+=(double deg) {
  M_degree = normalize(M_degree + deg);
  return *this;
}

AngleDeg& AngleDeg::operator-=(double deg) {
  M_degree = normalize(M_degree - deg);
  return *this;
}

bool AngleDeg::isLeftOf(const AngleDeg& other) const {
  const double diff = other.M_degree - M_degree;
  return (0.0 < diff && diff < 180.0) || diff < -180.0;
}

bool AngleDeg::isLeftEqualOf(const AngleDeg& other) const {
  const double diff = other.M_degree - M_degree;
  return (0.0 <= diff && diff < 180.0) || diff < -180.0;
}

bool AngleDeg::isWithin(const AngleDeg& left, const AngleDeg& right) const {
  if (left.isLeftEqualOf(right)) {
    return left.isLeftEqualOf(*this) && isLeftEqualOf(right);
  }
  // The arc is 180 degrees or more: everything except the short way back.
  return isLeftEqualOf(right) || left.isLeftEqualOf(*this);
}

AngleDeg AngleDeg::bisect(const AngleDeg& left, const AngleDeg& right) {
  const double half = (right - left).degree() * 0.5;
  const AngleDeg middle = left + half;
  return left.isLeftOf(right) ? middle : middle + 180.0;
}

namespace {

// Collects the extreme values of fn over [lo, hi] from the turning points
// that lie strictly inside and the values at both ends.
void minMaxOf(double lo, double hi, const double (&minima)[2], const double (&maxima)[2],
              double (*fn)(double), double* min, double* max) {
  double lowest = std::min(fn(lo), fn(hi));
  double highest = std::max(fn(lo), fn(hi));
  for (double point : minima) {
    if (lo < point && point < hi) {
      lowest = -1.0;
    }
  }
  for (double point : maxima) {
    if (lo < point && point < hi) {
      highest = 1.0;
    }
  }
  *min = lowest;
  *max = highest;
}

}  // namespace

void AngleDeg::cosMinMax(double err, double* min, double* max) const {
  if (err < 0.0 || err > 180.0) {
    std::cerr << "AngleDeg::cosMinMax() invalid error range. " << err << std::endl;
    *min = -1.0;
    *max = 1.0;
    return;
  }
  // Zero is listed twice so both turning-point lists have the same shape.
  minMaxOf(M_degree - err, M_degree + err, {-180.0, 180.0}, {0.0, 0.0}, &cos_deg, min, max);
}

void AngleDeg::sinMinMax(double err, double* min, double* max) const {
  if (err < 0.0 || err > 180.0) {
    std::cerr << "AngleDeg::sinMinMax() invalid error range. " << err << std::endl;
    *min = -1.0;
    *max = 1.0;
    return;
  }
  minMaxOf(M_degree - err, M_degree + err, {-90.0, 270.0}, {90.0, -270.0}, &sin_deg, min, max);
}

double AngleDeg::cos_deg(double deg) { return std::cos(deg * DEG2RAD); }

double AngleDeg::sin_deg(double deg) { return std::sin(deg * DEG2RAD); }

double AngleDeg::atan2_deg(double y, double x) {
  if (x == 0.0 && y == 0.0) {
    return 0.0;
  }
  return std::atan2(y, x) * RAD2DEG;
}

}  // namespace vemo
