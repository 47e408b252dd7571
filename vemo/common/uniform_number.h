#ifndef VEMO_COMMON_UNIFORM_NUMBER_H
#define VEMO_COMMON_UNIFORM_NUMBER_H

#include <array>

namespace vemo {

// The players of a team: uniform numbers 1 to TEAM_SIZE, the goalie's 1.
constexpr int TEAM_SIZE = 11;

// Whether unum is a player's uniform number (numbers come from the network).
constexpr bool isUnum(int unum) { return 1 <= unum && unum <= TEAM_SIZE; }

// One value per uniform number, indexed by the number itself (1 to
// TEAM_SIZE; the caller checks it with isUnum).
template <typename T>
class PerUnum {
 public:
  PerUnum() : M_values() {}
  explicit PerUnum(const T& value) { fill(value); }

  T& operator[](int unum) { return M_values[unum]; }
  const T& operator[](int unum) const { return M_values[unum]; }
  void fill(const T& value) { M_values.fill(value); }

 private:
  // Room 0 is never used: no player wears it.
  std::array<T, TEAM_SIZE + 1> M_values;
};

}  // namespace vemo

#endif
