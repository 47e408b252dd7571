#include "vemo/coach/global_visual_sensor.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>

#include "vemo/coach/text_scan.h"

namespace vemo {

namespace {

// A side's name is read up to this many characters.
constexpr std::size_t MAX_NAME_LENGTH = 31;

// The reader below moves once over the message, never measuring or copying
// what lies ahead: a view may be megabytes long, and the coach has one cycle.

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Moves past the next c; nullptr when the text ends before one.
const char* skipPast(const char* p, char c) {
  const char* found = std::strchr(p, c);
  return found ? found + 1 : nullptr;
}

// Moves to the next character of stops, or to the end of the text.
const char* moveTo(const char* p, const char* stops) { return p + std::strcspn(p, stops); }

// Moves past text when p starts with it exactly; nullptr otherwise.
const char* matchText(const char* p, const char* text) {
  for (; *text != '\0'; ++p, ++text) {
    if (*p != *text) {
      return nullptr;
    }
  }
  return p;
}

// Moves past word (lower case) when p starts with it in any case.
const char* matchWord(const char* p, const char* word) {
  for (; *word != '\0'; ++p, ++word) {
    if (lower(*p) != *word) {
      return nullptr;
    }
  }
  return p;
}

bool isDigit(char c) { return '0' <= c && c <= '9'; }

// The end of a plain decimal number at p: an optional minus, digits with at
// most one point, and an exponent with its digits; nullptr for anything else
// (a plus sign, a dangling exponent mark, hexadecimal, infinity, not a
// number). It stops where C's formatted input stops after such a number.
const char* plainDecimalEnd(const char* p) {
  const char* const mantissa = *p == '-' ? p + 1 : p;
  if (mantissa[0] == '0' && lower(mantissa[1]) == 'x') {
    return nullptr;
  }
  const char* q = mantissa;
  while (isDigit(*q)) {
    ++q;
  }
  const bool whole_digits = q != mantissa;
  if (*q == '.') {
    ++q;
    while (isDigit(*q)) {
      ++q;
    }
  }
  if (!whole_digits && q - mantissa < 2) {
    return nullptr;
  }
  if (lower(*q) == 'e') {
    const char* exponent = q[1] == '+' || q[1] == '-' ? q + 2 : q + 1;
    if (!isDigit(*exponent)) {
      return nullptr;
    }
    while (isDigit(*exponent)) {
      ++exponent;
    }
    q = exponent;
  }
  return q;
}

// Reads a floating-point number after white space into value and moves past
// it; nullptr when there is none. Takes exactly the characters that C's
// formatted input takes for a double: it commits to a dangling exponent mark
// ("1e" reads 1 and takes the e), refuses a lone "0x" and a cut "infinity",
// and reads "nan" without a bracketed tail.
const char* readDouble(const char* p, double* value) {
  p = skipBlanks(p);
  // The numbers of a view are plain decimals: from_chars converts them
  // several times faster than C's reading, to the same nearest double. The
  // rest, and a value out of range, go C's way below.
  if (const char* const end = plainDecimalEnd(p)) {
    const std::from_chars_result plain = std::from_chars(p, end, *value);
    if (plain.ec == std::errc() && plain.ptr == end) {
      return end;
    }
  }

  const char* const start = p;
  const bool sign = *p == '+' || *p == '-';
  if (sign) {
    ++p;
  }

  if (lower(*p) == 'n') {
    if (!matchWord(p, "nan")) {
      return nullptr;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    *value = *start == '-' ? -nan : nan;
    return p + 3;
  }

  const char* end = p;
  if (lower(*p) == 'i') {
    end = matchWord(p, "inf");
    if (!end) {
      return nullptr;
    }
    if (lower(*end) == 'i') {
      end = matchWord(end, "inity");
      if (!end) {
        return nullptr;
      }
    }
  } else {
    bool hex = false;
    bool got_digit = false;
    bool got_dot = false;
    bool got_exp = false;
    char exp_mark = 'e';
    if (*end == '0') {
      ++end;
      if (lower(*end) == 'x') {
        hex = true;
        exp_mark = 'p';
        ++end;
      } else {
        got_digit = true;
      }
    }
    for (;; ++end) {
      const char c = *end;
      if (std::isdigit(static_cast<unsigned char>(c)) ||
          (hex && !got_exp && std::isxdigit(static_cast<unsigned char>(c)))) {
        got_digit = true;
      } else if (got_exp && lower(end[-1]) == exp_mark && (c == '+' || c == '-')) {
      } else if (got_digit && !got_exp && lower(c) == exp_mark) {
        got_exp = true;
        got_dot = true;
      } else if (!got_dot && c == '.') {
        got_dot = true;
      } else {
        break;
      }
    }
    // Nothing but a sign or "0x".
    if (end == p + (hex ? 2 : 0)) {
      return nullptr;
    }
  }

  // What was taken is converted as far as it forms a number; the conversion
  // never reaches past it.
  char* converted = nullptr;
  *value = std::strtod(start, &converted);
  return converted == start ? nullptr : end;
}

// Reads a decimal int after white space into value and moves past it;
// nullptr when there is none. A value beyond int wraps as C's formatted
// input wraps it.
const char* readInt(const char* p, int* value) {
  long read = 0;
  if (!scanLong(p, read)) {
    return nullptr;
  }
  *value = static_cast<int>(read);
  return p;
}

// Reads the name of a player's side, up to MAX_NAME_LENGTH characters up to
// the next space, into name (NUL-terminated); nullptr when there is none.
const char* readName(const char* p, char* name) {
  p = skipBlanks(p);
  std::size_t length = 0;
  while (length < MAX_NAME_LENGTH && p[length] != ' ' && p[length] != '\0') {
    name[length] = p[length];
    ++length;
  }
  name[length] = '\0';
  return length == 0 ? nullptr : p + length;
}

// The pointing direction a marker gives: its longest numeric prefix, 0 when
// it has none. White space leading the marker is passed over, but never
// beyond the marker.
double markerNumber(const char* p) {
  while (*p != ' ' && isBlank(*p)) {
    ++p;
  }
  return *p == ' ' ? 0.0 : std::strtod(p, nullptr);
}

void reportError(int line, const char* text, const char* rest) {
  std::cerr << "global_visual_sensor " << line << text << rest << "]" << std::endl;
}

}  // namespace

GlobalVisualSensor::GlobalVisualSensor() : M_time(-1, 0) { M_players.reserve(22); }

void GlobalVisualSensor::parse(const char* message, const double& version, const GameTime& now) {
  M_time = now;
  M_players.clear();

  const bool v7 = version >= 7.0;
  const char* const ball_head = v7 ? "((b)" : "((ball)";
  const char* const player_head = v7 ? "((p" : "((player";

  // Skip the head, then the cycle number and both goal entries. A message
  // cut short before the ball is reported like a bad ball entry.
  const char* p = skipPast(message, ' ');
  for (int i = 0; p && i < 4; ++i) {
    const char* next = skipPast(p, ')');
    if (!next) {
      reportError(__LINE__, "***ERROR*** invalide message(2) ", p);
      return;
    }
    p = next;
  }
  if (!p) {
    reportError(__LINE__, "***ERROR*** invalide message(2) ", message);
    return;
  }

  // The ball: its head, four numbers and, right after them, its closing
  // parenthesis.
  double ball[4] = {};
  const char* q = matchText(skipBlanks(p), ball_head);
  for (int i = 0; q && i < 4; ++i) {
    q = readDouble(q, &ball[i]);
  }
  q = q ? matchText(q, ")") : nullptr;
  if (!q) {
    reportError(__LINE__, "***ERROR*** invalide message(2) ", p);
    return;
  }
  M_ball.setPos(ball[0], ball[1]);
  M_ball.setVel(ball[2], ball[3]);
  p = skipBlanks(q);

  char first_name[MAX_NAME_LENGTH + 1] = "";
  char second_name[MAX_NAME_LENGTH + 1] = "";
  while (*p != '\0') {
    p = std::strchr(p, '(');
    if (!p) {
      break;
    }

    GlobalPlayerObject player;
    char name[MAX_NAME_LENGTH + 1];
    int unum = -1;
    q = matchText(skipBlanks(p), player_head);
    q = q ? readName(q, name) : nullptr;
    q = q ? readInt(q, &unum) : nullptr;
    if (!q) {
      reportError(__LINE__, "***ERROR*** invalide message(3) [", p);
      break;
    }

    SideID side = NEUTRAL;
    if (std::strcmp(first_name, name) == 0) {
      side = LEFT;
    } else if (std::strcmp(second_name, name) == 0) {
      side = RIGHT;
    } else if (first_name[0] == '\0') {
      std::strcpy(first_name, name);
      side = LEFT;
    } else if (second_name[0] == '\0') {
      std::strcpy(second_name, name);
      side = RIGHT;
    } else {
      reportError(__LINE__, "***ERROR*** invalide message(4) [", p);
      break;
    }

    p = skipBlanks(q);
    player.setTeam(side, unum, *p == 'g');

    const char* numbers = skipPast(p, ')');
    if (!numbers) {
      // The identifier is not closed: nothing of the player's numbers follows.
      reportError(__LINE__, "***ERROR*** invalide message(5) [", p);
      break;
    }
    p = numbers;

    double values[6] = {};
    q = p;
    for (int i = 0; q && i < 6; ++i) {
      q = readDouble(q, &values[i]);
    }
    if (!q) {
      reportError(__LINE__, "***ERROR*** invalide message(5) [", p);
      break;
    }
    player.setPos(values[0], values[1]);
    player.setVel(values[2], values[3]);
    player.setAngle(values[4], values[5]);
    p = skipBlanks(q);

    if (v7) {
      while (*p != '\0' && *p != ')') {
        while (*p == ' ') {
          ++p;
        }
        if (*p == '\0' || *p == ')') {
          break;
        }
        if (*p == 'k') {
          player.setKick(true);
        } else if (*p == 't') {
          player.setTackle();
        } else if (*p == 'f') {
          player.setFoulCharged();
        } else if (*p == 'y' || *p == 'r') {
          // A card: nothing the coach follows.
        } else {
          player.setArm(markerNumber(p));
        }
        p = moveTo(p, " )");
      }
    }

    M_players.push_back(player);

    p = moveTo(p, ")");
    while (*p == ')') {
      ++p;
    }
  }

  if (v7) {
    // Quoted names; once a side is named it keeps its name.
    const std::size_t first_length = std::strlen(first_name);
    const std::size_t second_length = std::strlen(second_name);
    if (M_team_name_left.empty() && first_length > 2) {
      M_team_name_left.assign(first_name + 1, first_length - 2);
    }
    if (M_team_name_right.empty() && second_length > 2) {
      M_team_name_right.assign(second_name + 1, second_length - 2);
    }
  } else {
    if (first_name[0] != '\0') {
      M_team_name_left = first_name;
    }
    if (second_name[0] != '\0') {
      M_team_name_right = second_name;
    }
  }
}

std::ostream& GlobalVisualSensor::print(std::ostream& os) const {
  os << "Coach Visual " << M_time << " ball: " << M_ball.pos() << M_ball.vel() << '\n';
  for (const GlobalPlayerObject& player : M_players) {
    player.print(os) << '\n';
  }
  return os << std::flush;
}

}  // namespace vemo
