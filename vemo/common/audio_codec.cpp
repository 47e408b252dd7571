/*
 * Packs the data of say messages into a few characters and unpacks it again. On one route
 * positions and velocities are rounded to grid indices, joined as bit fields in one integer and
 * written in base 74, most significant character first. On the other, a coordinate, speed or
 * percentage becomes an index that is written directly, the two-character coordinate with its low
 * digit first. Decoding reverses the same steps, so scales, masks, shifts and lengths must change
 * in pairs. Both routes share the two alphabet tables filled by the constructor.
 */
#include "vemo/common/audio_codec.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>

#include "vemo/common/server_param.h"

namespace vemo {

namespace {

// The alphabet as a literal, so the instance can be built even when it is
// first used during static initialisation, before CHAR_SET itself exists.
constexpr char CHARACTERS[] =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ ().+-*/?<>_";

// Nearest integer of a product, ties to even (the default rounding mode).
int nearestInt(double value) { return static_cast<int>(std::nearbyint(value)); }

double clampValue(double value, double low, double high) {
  return value < low ? low : value > high ? high : value;
}

// Quantisation of the packed forms.
constexpr double X18_TO_INDEX = 4.913461538461538;    // 511 / 104
// The tenth bit of the x index halves the step: about 0.10 m here against about 0.20 m in the
// 18-bit form.
constexpr double X19_TO_INDEX = 9.742857142857142;    // 1023 / 105
constexpr double Y_TO_INDEX = 7.514705882352941;      // 511 / 68
// Each of these must stay the reciprocal of its counterpart above, or decoded positions would be
// stretched or shrunk.
constexpr double INDEX_TO_X18 = 0.2035225048923679;   // 104 / 511
constexpr double INDEX_TO_X19 = 0.10263929618768329;  // 105 / 1023
constexpr double INDEX_TO_Y = 0.13307240704500978;    // 68 / 511

// Stores in pos (when given) the grid cell packed in bits: the x index
// (x_mask wide) above the 9-bit y index, x counted in x_step from
// -half_width and y in INDEX_TO_Y from -34.
void cellToPos(int bits, int x_mask, double x_step, double half_width, Vector2D* pos) {
  if (!pos) {
    return;
  }
  // The mask drops whatever stands above the x field, so a value with too many bits still gives a
  // cell inside the grid. The largest 9-bit index, 511, gives 511 * 104 / 511 - 52 = 52.
  const int x_index = (bits >> 9) & x_mask;
  const int y_index = bits & 0x1ff;
  pos->assign(x_index * x_step - half_width, y_index * INDEX_TO_Y - 34.0);
}

// Maps -max_speed..max_speed onto 0..63, so max_speed must be above zero. A zero component falls
// midway between two indices: with max_speed 3 it gives 31.5, which rounds to 32, and indexToVel
// turns that into about 0.048, not 0.
int velToIndex(double component, double max_speed) {
  const double c = clampValue(component, -max_speed, max_speed);
  return nearestInt((63.0 / (2.0 * max_speed)) * (c + max_speed));
}

// The character at position index of the alphabet; '\0', reported as a
// failure of caller, when there is none.
char characterAt(const AudioCodec::IntToCharCont& characters, int index, const char* caller) {
  try {
    // A negative index turns into a huge unsigned one here, so at() throws for it as well.
    return characters.at(index);
  } catch (const std::exception&) {
    std::cerr << "audio_codec: " << __LINE__ << " ***ERROR*** AudioCodec::" << caller << "."
              << " Exception caught! Failed to encode" << std::endl;
    return '\0';
  }
}

// The position of ch in the alphabet; -1, reported as a failure of caller,
// when ch is not in it.
int positionOf(const AudioCodec::CharToIntCont& positions, char ch, const char* caller) {
  const auto it = positions.find(ch);
  if (it == positions.end()) {
    std::cerr << "audio_codec: " << __LINE__ << " ***ERROR*** AudioCodec::" << caller << "."
              << " Unsupported character [" << ch << "]" << std::endl;
    return -1;
  }
  return it->second;
}

double indexToVel(int index, double max_speed) {
  return index * (2.0 * max_speed / 63.0) - max_speed;
}

// For y = 10 this is 44 * 7.5147 = 330.6, so index 331, which cellToPos reads back as about 10.05.
// The clamp keeps the index within 0..511, the 9 bits it has beside x.
int yToIndex(double y) { return nearestInt((clampValue(y, -34.0, 34.0) + 34.0) * Y_TO_INDEX); }

}  // namespace

const std::string AudioCodec::CHAR_SET = CHARACTERS;

AudioCodec::AudioCodec() {
  // The size leaves out the terminating NUL and must equal CHAR_SIZE, the base used in the
  // arithmetic. The order of the characters is the message format itself, so both ends must share
  // it. Characters must also differ: emplace would keep the first position of a repeated one, and
  // its later digit would decode wrongly.
  const int size = static_cast<int>(sizeof(CHARACTERS)) - 1;
  M_int_to_char_map.reserve(size);
  for (int digit = 0; digit < size; ++digit) {
    M_char_to_int_map.emplace(CHARACTERS[digit], digit);
    M_int_to_char_map.push_back(CHARACTERS[digit]);
  }
}

const AudioCodec& AudioCodec::i() {
  static const AudioCodec S_instance;
  return S_instance;
}

bool AudioCodec::decodeStrToInt64(const std::string& str, std::int64_t* value) const {
  if (str.empty()) {
    return false;
  }
  // Unsigned arithmetic so that an over-long string wraps instead of
  // overflowing a signed integer.
  std::uint64_t sum = 0;
  for (const char ch : str) {
    const auto it = M_char_to_int_map.find(ch);
    if (it == M_char_to_int_map.end()) {
      std::cerr << "audio_codec: " << __LINE__ << " ***ERROR*** AudioCodec::decodeStrToInt64."
                << " Unexpected communication message. [" << str << "]" << std::endl;
      return false;
    }
    // "10" gives 1 * 74 + 0 = 74. Leading '0' characters add nothing, so "0k" and "k" both give
    // 20; the fixed-length decoders therefore test the length themselves.
    sum = sum * CHAR_SIZE + static_cast<std::uint64_t>(it->second);
  }
  if (value) {
    *value = static_cast<std::int64_t>(sum);
  }
  return true;
}

bool AudioCodec::encodeInt64ToStr(std::int64_t value, int length, std::string& to) const {
  // Every value needs at least one character.
  if (length < 1) {
    std::cerr << "audio_codec:" << __LINE__ << " ***ERROR*** AudioCodec::encodeInt64ToStr."
              << " Illegal value. " << std::endl;
    return false;
  }
  std::vector<std::int64_t> digits(length);
  // Takes digits from the low end and leaves the top one in value. For 75 in three characters the
  // digits are 0, 1, 1, so the text is "011".
  for (int n = length - 1; n > 0; --n) {
    digits[n] = value % CHAR_SIZE;
    value /= CHAR_SIZE;
  }
  // What remains must fit one digit; otherwise the number needs more characters than length
  // allows.
  if (value >= CHAR_SIZE) {
    std::cerr << "audio_codec:" << __LINE__ << " ***ERROR*** AudioCodec::encodeInt64ToStr."
              << " Illegal value. " << std::endl;
    return false;
  }
  digits[0] = value;

  // Built apart from the result so that a failure halfway leaves the caller's string untouched. A
  // negative value leaves at least one negative digit, which the cast makes huge, so at() throws.
  std::string chars;
  try {
    for (const std::int64_t digit : digits) {
      chars += M_int_to_char_map.at(static_cast<std::size_t>(digit));
    }
  } catch (const std::exception& e) {
    std::cerr << "audio_codec:" << __LINE__ << " ***ERROR*** AudioCodec::encodeInt64ToStr."
              << " Exception caught: " << e.what() << std::endl;
    return false;
  }
  to += chars;
  return true;
}

// x = 10 gives 62 * 4.9135 = 304.6, so index 305, which decodes to about 10.07. Positions outside
// the range land on its edge. The largest result is 2^18 - 1 = 262143, which fits in three
// characters, as 74^3 is 405224.
int AudioCodec::posToBit18(const Vector2D& pos) const {
  const int x_index = nearestInt((clampValue(pos.x, -52.0, 52.0) + 52.0) * X18_TO_INDEX);
  return (x_index << 9) | yToIndex(pos.y);
}

int AudioCodec::posToBit19(const Vector2D& pos) const {
  const int x_index = nearestInt((clampValue(pos.x, -52.5, 52.5) + 52.5) * X19_TO_INDEX);
  return (x_index << 9) | yToIndex(pos.y);
}

// From the top the fields are x (10 bits), y (9), x velocity (6) and y velocity (6). Together they
// fill 31 bits, so the sign bit of a 32-bit int stays clear.
int AudioCodec::posVelToBit31(const Vector2D& pos, const Vector2D& vel) const {
  const double max_speed = ServerParam::i().ballSpeedMax();
  int bits = posToBit19(pos);
  bits = (bits << 6) | velToIndex(vel.x, max_speed);
  bits = (bits << 6) | velToIndex(vel.y, max_speed);
  return bits;
}

void AudioCodec::bit18ToPos(int bits, Vector2D* pos) const {
  cellToPos(bits, 0x1ff, INDEX_TO_X18, 52.0, pos);
}

void AudioCodec::bit19ToPos(int bits, Vector2D* pos) const {
  cellToPos(bits, 0x3ff, INDEX_TO_X19, 52.5, pos);
}

void AudioCodec::bit31ToPosVel(int bits, Vector2D* pos, Vector2D* vel) const {
  // Shifting out the two 6-bit velocity indices leaves the 19-bit position.
  bit19ToPos(bits >> 12, pos);
  if (vel) {
    const double max_speed = ServerParam::i().ballSpeedMax();
    vel->assign(indexToVel((bits >> 6) & 0x3f, max_speed), indexToVel(bits & 0x3f, max_speed));
  }
}

bool AudioCodec::encodePosToStr3(const Vector2D& pos, std::string& to) const {
  return encodeInt64ToStr(posToBit18(pos), 3, to);
}

bool AudioCodec::decodeStr3ToPos(const std::string& str, Vector2D* pos) const {
  std::int64_t value = 0;
  // Three characters can hold more than 18 bits; cellToPos masks off the excess, so such a string
  // still decodes to a position instead of failing.
  if (str.length() != 3 || !decodeStrToInt64(str, &value)) {
    return false;
  }
  bit18ToPos(static_cast<int>(value), pos);
  return true;
}

bool AudioCodec::encodeUnumPosToStr4(int unum, const Vector2D& pos, std::string& to) const {
  if (unum < 1 || 11 < unum) {
    return false;
  }
  // The number fills the low 4 bits under the 19-bit position. These 23 bits stay below 74^4, so
  // four characters suffice.
  return encodeInt64ToStr((static_cast<std::int64_t>(posToBit19(pos)) << 4) | unum, 4, to);
}

bool AudioCodec::decodeStr4ToUnumPos(const std::string& str, int* unum, Vector2D* pos) const {
  std::int64_t value = 0;
  if (str.length() != 4 || !decodeStrToInt64(str, &value)) {
    return false;
  }
  if (unum) {
    *unum = static_cast<int>(value & 0xf);
  }
  bit19ToPos(static_cast<int>(value >> 4), pos);
  return true;
}

bool AudioCodec::encodePosVelToStr5(const Vector2D& pos, const Vector2D& vel,
                                    std::string& to) const {
  // 2^31 is 2147483648 and 74^5 is 2219006624, so any packed value fits in five characters.
  return encodeInt64ToStr(posVelToBit31(pos, vel), 5, to);
}

bool AudioCodec::decodeStr5ToPosVel(const std::string& str, Vector2D* pos, Vector2D* vel) const {
  std::int64_t value = 0;
  if (str.length() != 5 || !decodeStrToInt64(str, &value)) {
    return false;
  }
  // Five characters may exceed 31 bits; only the low 31 carry the layout.
  bit31ToPosVel(static_cast<int>(value & 0x7fffffff), pos, vel);
  return true;
}

std::string AudioCodec::encodeCoordToStr2(double value, double norm_factor) const {
  const double clamped = std::max(-norm_factor, std::min(norm_factor, value));
  // The index counts steps of 0.1 from -norm_factor. A y of 0 with half range 39 gives 390 = 5 *
  // 74 + 20, written low digit first as "k5".
  const int index = nearestInt((clamped + norm_factor) / COORD_STEP_L2);
  // Two digits reach 74 * 74 - 1 = 5475. The position form stays far below, at 1150 for x and 780
  // for y, so this matters for a much larger norm_factor.
  if (index / CHAR_SIZE >= CHAR_SIZE) {
    std::cerr << "audio_codec: " << __LINE__ << " ***ERROR*** AudioCodec::encodeCoordToStr2."
              << " range over. value = " << value << " norm_factor = " << norm_factor << std::endl;
    return std::string();
  }
  std::string result;
  try {
    result += M_int_to_char_map.at(index % CHAR_SIZE);
    result += M_int_to_char_map.at((index / CHAR_SIZE) % CHAR_SIZE);
  } catch (const std::exception&) {
    std::cerr << "audio_codec: " << __LINE__ << " ***ERROR*** AudioCodec::encodeCoordToStr2."
              << " Exception caught! " << std::endl;
    return std::string();
  }
  return result;
}

double AudioCodec::decodeStr2ToCoord(char c1, char c2, double norm_factor) const {
  const auto it1 = M_char_to_int_map.find(c1);
  const auto it2 = M_char_to_int_map.find(c2);
  if (it1 == M_char_to_int_map.end() || it2 == M_char_to_int_map.end()) {
    std::cerr << "audio_codec: " << __LINE__ << " ***ERROR*** AudioCodec::decodeStr2ToCoord()."
              << " Unsupported character [" << (it1 == M_char_to_int_map.end() ? c1 : c2) << "]"
              << std::endl;
    return ERROR_VALUE;
  }
  return (CHAR_SIZE * it2->second + it1->second) * COORD_STEP_L2 - norm_factor;
}

std::string AudioCodec::encodePosToStr4(const Vector2D& pos) const {
  const std::string result =
      encodeCoordToStr2(pos.x, X_NORM_FACTOR) + encodeCoordToStr2(pos.y, Y_NORM_FACTOR);
  // A coordinate that failed adds an empty string, so any length but 4 means that at least one of
  // them is missing.
  if (result.length() != 4) {
    std::cerr << "AudioCodec::encodePosToStr4(). "
              << "Failed to encode " << pos << std::endl;
    return std::string();
  }
  return result;
}

Vector2D AudioCodec::decodeStr4ToPos(const std::string& str) const {
  if (str.length() < 4) {
    std::cerr << "AudioCodec::decodeStr4ToPos(). "
              << "message length is too short " << str << std::endl;
    return Vector2D::INVALIDATED;
  }
  const double x = decodeStr2ToCoord(str[0], str[1], X_NORM_FACTOR);
  // An exact comparison works because the failure constant is passed back unchanged, and two
  // digits cannot make a coordinate anywhere near it.
  if (x == ERROR_VALUE) {
    std::cerr << "AudioCodec::decodeStr4ToPos(). "
              << "Unexpected x value " << str << std::endl;
    return Vector2D::INVALIDATED;
  }
  const double y = decodeStr2ToCoord(str[2], str[3], Y_NORM_FACTOR);
  if (y == ERROR_VALUE) {
    std::cerr << "AudioCodec::decodeStr4ToPos(). "
              << "Unexpected y value " << str << std::endl;
    return Vector2D::INVALIDATED;
  }
  return Vector2D(x, y);
}

char AudioCodec::encodeSpeedToChar(double speed) const {
  const double clamped = clampValue(speed, -SPEED_NORM_FACTOR, SPEED_NORM_FACTOR);
  // Speed 0 gives index 30, the character 'u'; the top speed gives 60, 'Y', and min keeps the
  // index from passing it. The 13 characters after 'Y' are not written here, yet decodeCharToSpeed
  // reads them as 3.1 to 4.3.
  const int index = std::min(60, nearestInt((clamped + SPEED_NORM_FACTOR) / SPEED_STEP_L1));
  return characterAt(M_int_to_char_map, index, "encodeSpeedL1");
}

double AudioCodec::decodeCharToSpeed(char ch) const {
  const int position = positionOf(M_char_to_int_map, ch, "decodeSpeedL1");
  return position < 0 ? ERROR_VALUE : position * SPEED_STEP_L1 - SPEED_NORM_FACTOR;
}

char AudioCodec::encodePercentageToChar(double value) const {
  // The margin lets through fractions that rounding pushed slightly past 0 or 1; nearestInt then
  // brings them back to index 0 or 73.
  if (value < -0.000001 || 1.000001 < value) {
    std::cerr << "audio_codec:" << __LINE__ << " ***ERROR*** illegal value range = " << value
              << std::endl;
    return '\0';
  }
  // One half gives 36.5, which rounds to the even 36, 'A', and decodes to 36 / 73, about 0.493.
  const int index = nearestInt(value * (CHAR_SIZE - 1));
  if (index >= CHAR_SIZE) {
    std::cerr << "audio_codec:" << __LINE__ << " ***ERROR*** generated illegal index = " << index
              << " <- " << value << std::endl;
    return '\0';
  }
  return characterAt(M_int_to_char_map, index, "encodePercentageToChar");
}

double AudioCodec::decodeCharToPercentage(char ch) const {
  const int position = positionOf(M_char_to_int_map, ch, "decodeCharToPercentage");
  return position < 0 ? ERROR_VALUE : static_cast<double>(position) / (CHAR_SIZE - 1);
}

char AudioCodec::unum2hex(int unum) {
  static const char S_hex[] = "123456789AB";
  return (1 <= unum && unum <= 11) ? S_hex[unum - 1] : '\0';
}

int AudioCodec::hex2unum(char ch) {
  if ('1' <= ch && ch <= '9') {
    return ch - '0';
  }
  if (ch == 'A') {
    return 10;
  }
  if (ch == 'B') {
    return 11;
  }
  // Lower-case 'a' and 'b' end here too.
  return -1;
}

}  // namespace vemo
