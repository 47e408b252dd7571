/*
 * Converts numbers between host variables and the fields of game log records. Writing a real
 * scales, rounds and clamps first and swaps bytes last; reading swaps first and divides after,
 * since arithmetic on a swapped integer means nothing. store() and load() pick the conversion from
 * the argument types alone, so a field must be read with the type it was written with.
 */
#include "vemo/rcg/util.h"

#include <arpa/inet.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace vemo {
namespace rcg {

namespace {

constexpr double FIXED_SCALE = 65536.0;  // F32: value x 65536
constexpr double SHORT_SCALE = 16.0;     // 16-bit form: value x 16

// Rounds to nearest (ties to even) and saturates to the range of Int, so a
// value from a message that does not fit the record cannot make the
// conversion undefined. NaN becomes 0.
template <typename Int>
Int roundToInt(const double& val) {
  if (std::isnan(val)) return 0;
  const double rounded = std::nearbyint(val);
  // Infinities end at these limits too; both limits of either Int are exact as doubles.
  if (rounded <= static_cast<double>(std::numeric_limits<Int>::min())) {
    return std::numeric_limits<Int>::min();
  }
  if (rounded >= static_cast<double>(std::numeric_limits<Int>::max())) {
    return std::numeric_limits<Int>::max();
  }
  return static_cast<Int>(rounded);
}

Int32 toNet32(Int32 val) { return static_cast<Int32>(htonl(static_cast<std::uint32_t>(val))); }
Int32 fromNet32(Int32 val) { return static_cast<Int32>(ntohl(static_cast<std::uint32_t>(val))); }
Int16 toNet16(Int16 val) { return static_cast<Int16>(htons(static_cast<std::uint16_t>(val))); }
Int16 fromNet16(Int16 val) { return static_cast<Int16>(ntohs(static_cast<std::uint16_t>(val))); }

}  // namespace

// For example 0.5 becomes 32768, while 40000 would need 2621440000 and is held at 2147483647.
Int32 hdtonl(const double& val) { return toNet32(roundToInt<Int32>(val * FIXED_SCALE)); }

Int32 hftonl(const float& val) { return hdtonl(static_cast<double>(val)); }

double nltohd(const Int32& val) { return static_cast<double>(fromNet32(val)) / FIXED_SCALE; }

float nltohf(const Int32& val) { return static_cast<float>(nltohd(val)); }

Int16 hdtons(const double& val) { return toNet16(roundToInt<Int16>(val * SHORT_SCALE)); }

Int16 hftons(const float& val) { return hdtons(static_cast<double>(val)); }

double nstohd(const Int16& val) { return static_cast<double>(fromNet16(val)) / SHORT_SCALE; }

float nstohf(const Int16& val) { return static_cast<float>(nstohd(val)); }

// The 16-bit form ends just below 2048: 3000 gives 48000, held at 32767, which reads back as
// 2047.9375.
Int16 nltons(const Int32& val) { return hdtons(nltohd(val)); }

Int32 nstonl(const Int16& val) { return hdtonl(nstohd(val)); }

Int16 hbtons(const bool& val) { return toNet16(val ? 1 : 0); }

// Needs no byte swap, as zero is zero in either order.
bool nstohb(const Int16& val) { return val != 0; }

// For example 70000 is stored as 4464, which is 70000 - 65536.
Int16 hitons(const int& val) { return toNet16(static_cast<Int16>(val)); }

int nstohi(const Int16& val) { return fromNet16(val); }

void store(Int32& field, const double& val) { field = hdtonl(val); }
// An int 5 is stored as 5, where the double 5.0 becomes 327680.
void store(Int32& field, const int& val) { field = toNet32(val); }
void store(Int16& field, const int& val) { field = hitons(val); }
void store(Int16& field, const bool& val) { field = hbtons(val); }
void load(const Int32& field, double& val) { val = nltohd(field); }
void load(const Int32& field, int& val) { val = fromNet32(field); }
void load(const Int16& field, int& val) { val = nstohi(field); }
void load(const Int16& field, bool& val) { val = nstohb(field); }

}  // namespace rcg
}  // namespace vemo
