#ifndef VEMO_COMMON_AUDIO_CODEC_H
#define VEMO_COMMON_AUDIO_CODEC_H

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "vemo/geom/vector_2d.h"

namespace vemo {

// The dictionary of the players' say messages: numbers, positions, velocities,
// speeds, percentages and uniform numbers written in base 74 with the
// characters of CHAR_SET, and read back. One immutable process-wide instance.
// Failures are reported on std::cerr and signalled by the result.
class AudioCodec {
 public:
  typedef std::map<char, int> CharToIntCont;
  typedef std::vector<char> IntToCharCont;

  // The alphabet; the position of a character is its digit value.
  static const std::string CHAR_SET;
  // The base: the length of CHAR_SET.
  static constexpr int CHAR_SIZE = 74;
  // Result of the double-valued decoders on failure.
  static constexpr double ERROR_VALUE = std::numeric_limits<double>::max();
  // Half ranges of x and y in the four-character position form (metres).
  static constexpr double X_NORM_FACTOR = 57.5;
  static constexpr double Y_NORM_FACTOR = 39.0;
  // Upper bound of the one-character speed.
  static constexpr double SPEED_NORM_FACTOR = 3.0;
  // Steps of the two-character coordinate and of the one-character speed.
  static constexpr double COORD_STEP_L2 = 0.1;
  static constexpr double SPEED_STEP_L1 = 0.1;

  // The instance, built on first use.
  static const AudioCodec& i();

  // Character to digit value, and digit value to character.
  const CharToIntCont& charToIntMap() const { return M_char_to_int_map; }
  const IntToCharCont& intToCharMap() const { return M_int_to_char_map; }

  // Reads str as a base-74 integer, most significant character first, and
  // stores it in *value when value is not null. An empty string fails
  // silently; a character outside the alphabet is reported and fails.
  bool decodeStrToInt64(const std::string& str, std::int64_t* value) const;
  // Reads exactly 3 characters as an 18-bit position into *pos (if not null).
  bool decodeStr3ToPos(const std::string& str, Vector2D* pos) const;
  // Reads exactly 4 characters as a uniform number (low 4 bits, not range
  // tested) and a 19-bit position; each stored when its pointer is not null.
  bool decodeStr4ToUnumPos(const std::string& str, int* unum, Vector2D* pos) const;
  // Reads exactly 5 characters as a 31-bit position and velocity; each stored
  // when its pointer is not null. Velocities scale with ball_speed_max.
  bool decodeStr5ToPosVel(const std::string& str, Vector2D* pos, Vector2D* vel) const;
  // Reads two two-character coordinates (characters after the fourth are
  // ignored); Vector2D::INVALIDATED after a report on failure.
  Vector2D decodeStr4ToPos(const std::string& str) const;
  // The coordinate of the characters c1 (low digit) and c2 (high digit) with
  // half range norm_factor; ERROR_VALUE after a report on failure.
  double decodeStr2ToCoord(char c1, char c2, double norm_factor) const;
  // The speed of one character (-3.0 .. 4.3); ERROR_VALUE after a report.
  double decodeCharToSpeed(char ch) const;
  // The fraction of one character (0.0 .. 1.0); ERROR_VALUE after a report.
  double decodeCharToPercentage(char ch) const;
  // Unpack the packed positions (and velocity) into the pointed values.
  void bit18ToPos(int bits, Vector2D* pos) const;
  void bit19ToPos(int bits, Vector2D* pos) const;
  void bit31ToPosVel(int bits, Vector2D* pos, Vector2D* vel) const;
  // Uniform number of the characters "1".."9", "A", "B"; -1 for any other.
  static int hex2unum(char ch);

  // Appends value, written with exactly length characters most significant
  // first, to the string to (not cleared). False after a report, nothing
  // appended, when the value needs more characters or has no digits (negative).
  bool encodeInt64ToStr(std::int64_t value, int length, std::string& to) const;
  // Appends the 3-character 18-bit form of pos.
  bool encodePosToStr3(const Vector2D& pos, std::string& to) const;
  // Appends the 4-character form of unum (1..11, otherwise a silent failure)
  // and the 19-bit form of pos.
  bool encodeUnumPosToStr4(int unum, const Vector2D& pos, std::string& to) const;
  // Appends the 5-character 31-bit form of pos and vel.
  bool encodePosVelToStr5(const Vector2D& pos, const Vector2D& vel, std::string& to) const;
  // The two two-character coordinates of pos; empty after a report on failure.
  std::string encodePosToStr4(const Vector2D& pos) const;
  // Two characters, low digit first, for value within +-norm_factor; empty
  // after a report on failure.
  std::string encodeCoordToStr2(double value, double norm_factor) const;
  // One character for a speed clamped to -3.0 .. 3.0; NUL after a report.
  char encodeSpeedToChar(double speed) const;
  // One character for a fraction 0..1; NUL after a report when out of range.
  char encodePercentageToChar(double value) const;
  // Packed positions: x index above bit 9, y index in the low 9 bits; each
  // component clamped to its range first.
  int posToBit18(const Vector2D& pos) const;
  int posToBit19(const Vector2D& pos) const;
  // The 19-bit position above two 6-bit velocity indices.
  int posVelToBit31(const Vector2D& pos, const Vector2D& vel) const;
  // "1".."9", "A", "B" for 1..11; NUL for anything else.
  static char unum2hex(int unum);

 private:
  AudioCodec();

  CharToIntCont M_char_to_int_map;
  IntToCharCont M_int_to_char_map;
};

}  // namespace vemo

#endif
