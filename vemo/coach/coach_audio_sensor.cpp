#include "vemo/coach/coach_audio_sensor.h"

#include <cctype>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "vemo/common/logger.h"

namespace vemo {

namespace {

bool isBlank(char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; }

const char* skipBlanks(const char* p) {
  while (*p != '\0' && isBlank(*p)) {
    ++p;
  }
  return p;
}

// The spoken text starts either with a double quote, which then ends it, or
// bare, ended by the closing parenthesis of the hear message. Moves p past an
// opening quote and returns the end mark.
char openMessage(const char*& p) {
  if (*p == '"') {
    ++p;
    return '"';
  }
  return ')';
}

// The directives of formatted input, one by one, so that a heard message is
// read in one pass. Each moves p past what it took and answers false where
// formatted input would have stopped.

// A literal character after optional blanks.
bool scanMark(const char*& p, char mark) {
  p = skipBlanks(p);
  if (*p != mark) {
    return false;
  }
  ++p;
  return true;
}

// A decimal integer after optional blanks, saturated at the long range as
// formatted input does.
bool scanLong(const char*& p, long* value) {
  p = skipBlanks(p);
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') {
    ++p;
  }
  if (!std::isdigit(static_cast<unsigned char>(*p))) {
    return false;
  }
  long v = 0;
  bool overflow = false;
  for (; std::isdigit(static_cast<unsigned char>(*p)); ++p) {
    const int digit = *p - '0';
    if (overflow) {
      continue;
    }
    // Accumulated negatively, so that LONG_MIN itself fits.
    if (v < (LONG_MIN + digit) / 10) {
      overflow = true;
    } else {
      v = v * 10 - digit;
    }
  }
  if (overflow) {
    *value = negative ? LONG_MIN : LONG_MAX;
  } else if (negative) {
    *value = v;
  } else {
    *value = v == LONG_MIN ? LONG_MAX : -v;
  }
  return true;
}

// A word of at most width characters after optional blanks; the rest of a
// longer word is left for the next directive. out has room for width + 1.
bool scanWord(const char*& p, std::size_t width, char* out) {
  p = skipBlanks(p);
  if (*p == '\0') {
    return false;
  }
  std::size_t n = 0;
  while (n < width && *p != '\0' && !isBlank(*p)) {
    out[n++] = *p++;
  }
  out[n] = '\0';
  return true;
}

}  // namespace

CoachAudioSensor::CoachAudioSensor()
    : M_teammate_message_time(-1, 0), M_trainer_message_time(-1, 0) {}

void CoachAudioSensor::setTeamName(const std::string& name) { M_team_name = '"' + name + '"'; }

void CoachAudioSensor::addParser(std::shared_ptr<SayMessageParser> parser) {
  if (!parser) {
    std::cerr << "coach_audio_sensor:" << __LINE__ << " "
              << " ***ERROR*** CoachAudioSensor::addParser()"
              << " NULL parser object." << std::endl;
    return;
  }
  const char header = parser->header();
  if (M_parsers.count(header) != 0) {
    std::cerr << "coach_audio_sensor:" << __LINE__ << " "
              << " ***ERROR*** CoachAudioSensor::addParser()"
              << " parser for [" << header << "] is already registered." << std::endl;
    return;
  }
  M_parsers.emplace(header, std::move(parser));
}

void CoachAudioSensor::removeParser(char header) {
  if (M_parsers.erase(header) == 0) {
    std::cerr << " ***WARNING*** CoachAudioSensor::removeParser()"
              << " header [" << header << "] is not registered." << std::endl;
  }
}

void CoachAudioSensor::parsePlayerMessage(const char* msg, const GameTime& current) {
  if (M_team_name.empty()) {
    return;
  }

  // Reads "(hear <cycle> (<sender> <team> <unum>" as the scan format
  // " ( hear %ld ( %7s %31s %d " would, long numbers and words included.
  long cycle = 0;
  char sender[8] = {};
  char team[32] = {};
  long number = 0;
  const char* p = msg;
  if (!scanMark(p, '(') || !scanMark(p, 'h') || std::strncmp(p, "ear", 3) != 0 ||
      !scanLong(p += 3, &cycle) || !scanMark(p, '(') || !scanWord(p, sizeof(sender) - 1, sender) ||
      !scanWord(p, sizeof(team) - 1, team) || !scanLong(p, &number) || sender[0] != 'p') {
    std::cerr << current << " ***ERROR*** CoachAudioSensor::parsePlayerMessage()"
              << " heard unsupported message. [" << msg << "]" << std::endl;
    return;
  }
  // Formatted input keeps the low bits of a number too long for an int.
  const int unum = static_cast<int>(number);
  if (unum < 1 || 11 < unum) {
    std::cerr << current << " ***ERROR*** CoachAudioSensor::parsePlayerMessage."
              << " Illegal player number = " << unum << std::endl;
    return;
  }

  // A goalie's word after the number (as in (p "T" 1 goalie)) is left to the
  // skip to the next blank below.
  p = skipBlanks(p);
  while (*p != '\0' && !isBlank(*p)) {
    ++p;
  }
  p = skipBlanks(p);
  const char end_mark = openMessage(p);

  // The end is found in place, so the text is copied once, into its slot.
  const char* const end = std::strrchr(p, end_mark);
  if (end == nullptr) {
    std::cerr << current << " ***ERROR*** CoachAudioSensor::parsePlayerMessage."
              << " Illegal quated message. [" << p << "]" << std::endl;
    return;
  }

  // Messages of the other side and empty ones carry nothing for the coach.
  if (end == p || M_team_name != team) {
    return;
  }

  if (M_teammate_message_time != current) {
    M_teammate_message_time = current;
    M_teammate_messages.clear();
    dlog.addText(Logger::SENSOR, "CoachAudioSensor: new cycle teammate audio [%ld,%ld]",
                 current.cycle(), current.stopped());
  }
  M_teammate_messages.emplace_back(unum, 0.0, std::string(p, end));
  parseTeammateMessage(M_teammate_messages.back());
}

void CoachAudioSensor::parseTeammateMessage(const HearMessage& message) {
  const std::string& text = message.str;
  std::string::size_type pos = 0;
  while (pos < text.length()) {
    const char* block = text.c_str() + pos;
    const ParserMap::const_iterator it = M_parsers.find(*block);
    if (it == M_parsers.end()) {
      dlog.addText(Logger::SENSOR, "CoachAudioSensor: unsupported message [%s] in [%s]", block,
                   text.c_str());
      return;
    }
    const int used = it->second->parse(message.unum, message.dir, block, M_teammate_message_time);
    // A block that cannot be read ends the message: what follows it has no
    // known start.
    if (used <= 0) {
      return;
    }
    pos += static_cast<std::string::size_type>(used);
  }
}

void CoachAudioSensor::parseTrainerMessage(const char* msg, const GameTime& current) {
  long cycle = 0;
  char sender[32] = {};
  int n_read = 0;
  if (std::sscanf(msg, " ( hear %ld %31s %n ", &cycle, sender, &n_read) != 2) {
    std::cerr << current << " ***ERRORR*** failed to parse trainer message. [" << msg << "]"
              << std::endl;
    return;
  }

  const char* p = skipBlanks(msg + n_read);
  const char end_mark = openMessage(p);

  M_trainer_message_time = current;
  M_trainer_message = p;
  const std::string::size_type end = M_trainer_message.rfind(end_mark);
  if (end == std::string::npos) {
    std::cerr << current << " ***ERROR*** CoachAudioSensor::parseTrainerMessage."
              << " Illegal quated message. [" << p << "]" << std::endl;
    return;
  }
  M_trainer_message.erase(end);
}

}  // namespace vemo
