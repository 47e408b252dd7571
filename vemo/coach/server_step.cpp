#include "vemo/coach/server_step.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "vemo/common/player_type.h"
#include "vemo/common/server_param.h"

namespace vemo {

namespace {

// The powers of ten that shownError() uses: the bounds of each decade and its
// factors. Both are filled by the same pow() the plain formula calls, so the
// fast path returns exactly its bits.
struct ShownErrorTable {
  // Decimal exponents with a table entry; outside them the plain formula runs.
  static constexpr int MIN_EXP = -300;
  static constexpr int MAX_EXP = 300;
  static constexpr int SIZE = MAX_EXP - MIN_EXP + 1;
  // power[e - MIN_EXP] == pow(10, e); factor[e - MIN_EXP] == 0.5 * pow(10, e - 5).
  std::array<double, SIZE> power;
  std::array<double, SIZE> factor;

  ShownErrorTable() {
    for (int e = MIN_EXP; e <= MAX_EXP; ++e) {
      power[e - MIN_EXP] = std::pow(10.0, e);
      factor[e - MIN_EXP] = 0.5 * std::pow(10.0, static_cast<double>(e) - 5.0);
    }
  }
};

double plainShownError(double magnitude) {
  return 0.5 * std::pow(10.0, std::floor(std::log10(magnitude)) - 5.0);
}

}  // namespace

double shownError(double value) {
  const double magnitude = std::fabs(value);
  if (magnitude == 0.0 || !std::isfinite(magnitude)) {
    return 0.0;
  }
  static const ShownErrorTable S_table;
  using Table = ShownErrorTable;
  if (!(magnitude >= S_table.power.front() && magnitude < S_table.power.back())) {
    return plainShownError(magnitude);
  }
  // The binary exponent places the decimal one within a step or two.
  int binary = 0;
  std::frexp(magnitude, &binary);
  int e = std::min(std::max((binary * 30103) / 100000, Table::MIN_EXP), Table::MAX_EXP - 1);
  while (magnitude < S_table.power[e - Table::MIN_EXP]) {
    --e;
  }
  while (magnitude >= S_table.power[e + 1 - Table::MIN_EXP]) {
    ++e;
  }
  // log10 may round a value within a few units in the last place of a power
  // of ten onto that power; next to one, the plain formula decides.
  constexpr double MARGIN = 1.0e-9;
  if (magnitude < S_table.power[e - Table::MIN_EXP] * (1.0 + MARGIN) ||
      magnitude > S_table.power[e + 1 - Table::MIN_EXP] * (1.0 - MARGIN)) {
    return plainShownError(magnitude);
  }
  return S_table.factor[e - Table::MIN_EXP];
}

double shownVectorError(const Vector2D& v) { return shownError(v.x) + shownError(v.y); }

Vector2D stepMotion(const PlayerType& type, const Vector2D& vel) {
  if (type.playerDecay() <= 0.0) {
    return Vector2D(0.0, 0.0);
  }
  return vel / type.playerDecay();
}

bool movedByMotion(const PlayerType& type, const Vector2D& prev_pos, const Vector2D& pos,
                   const Vector2D& vel) {
  if (type.playerDecay() <= 0.0) {
    return false;
  }
  // Relative room for the arithmetic on figures exact to far more digits.
  constexpr double ARITHMETIC_ROOM = 1.0e-9;
  const Vector2D gap = pos - prev_pos - vel / type.playerDecay();
  const double off = std::fabs(gap.x) + std::fabs(gap.y);
  // Half a unit of the sixth digit lies between a tenth of that bound and
  // the bound: most steps are decided by those, without the digits' own
  // rounding.
  const double bound = shownVectorBound(pos) + shownVectorBound(prev_pos) +
                       shownVectorBound(vel) / type.playerDecay();
  if (off <= 0.1 * bound + ARITHMETIC_ROOM) {
    return true;
  }
  if (off > bound + ARITHMETIC_ROOM) {
    return false;
  }
  const double rounding = shownVectorError(pos) + shownVectorError(prev_pos) +
                          shownVectorError(vel) / type.playerDecay() + ARITHMETIC_ROOM;
  return off <= rounding;
}

Vector2D cutToTopSpeed(const PlayerType& type, const Vector2D& vel) {
  const double speed = vel.r();
  if (speed > type.playerSpeedMax() && speed > 0.0) {
    return vel * (type.playerSpeedMax() / speed);
  }
  return vel;
}

}  // namespace vemo
