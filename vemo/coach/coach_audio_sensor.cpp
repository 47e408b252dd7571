#include "vemo/coach/coach_audio_sensor.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <ostream>
#include <streambuf>
#include <string_view>

#include "vemo/coach/text_scan.h"
#include "vemo/common/logger.h"
#include "vemo/param/line_reader.h"

namespace vemo {

namespace {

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

// " text" in a scan format: blanks, then text as it is.
bool scanMark(const char*& p, const char* text) {
  p = skipBlanks(p);
  return scanLiteral(p, text);
}

// While it lives, and when asked to, a stream writes nothing: it has no
// buffer, so every write stops at once, with nothing formatted or allocated.
// Its buffer and state come back at the end.
class StreamMute {
 public:
  StreamMute(std::ostream& os, bool mute)
      : M_os(os), M_buffer(os.rdbuf()), M_state(os.rdstate()), M_mute(mute) {
    if (M_mute) {
      M_os.rdbuf(nullptr);
    }
  }
  ~StreamMute() {
    if (M_mute) {
      M_os.rdbuf(M_buffer);
      M_os.clear(M_state);
    }
  }
  StreamMute(const StreamMute&) = delete;
  StreamMute& operator=(const StreamMute&) = delete;

 private:
  std::ostream& M_os;
  std::streambuf* M_buffer;
  std::ios_base::iostate M_state;
  bool M_mute;
};

}  // namespace

CoachAudioSensor::CoachAudioSensor()
    : M_say_reports(false), M_teammate_message_time(-1, 0), M_trainer_message_time(-1, 0) {
  M_unread_counts.fill(0);
}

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

bool CoachAudioSensor::parsePlayerMessage(const char* msg, const GameTime& current) {
  if (M_team_name.empty()) {
    return false;
  }

  // Reads "(hear <cycle> (<sender> <team> <unum>" as the scan format
  // " ( hear %ld ( %7s %31s %d " would, long numbers and words included.
  long cycle = 0;
  std::string_view sender;
  std::string_view team;
  long number = 0;
  const char* p = msg;
  if (!scanMark(p, "(") || !scanMark(p, "hear") || !scanLong(p, cycle) || !scanMark(p, "(") ||
      !scanToken(p, 7, sender) || !scanToken(p, 31, team) || !scanLong(p, number) ||
      sender[0] != 'p') {
    std::cerr << current << " ***ERROR*** CoachAudioSensor::parsePlayerMessage()"
              << " heard unsupported message. [" << excerpt(msg, std::strlen(msg)) << "]" << std::endl;
    return false;
  }
  // Formatted input keeps the low bits of a number too long for an int.
  const int unum = static_cast<int>(number);
  if (!isUnum(unum)) {
    std::cerr << current << " ***ERROR*** CoachAudioSensor::parsePlayerMessage."
              << " Illegal player number = " << unum << std::endl;
    return false;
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
    return false;
  }

  // Messages of the other side and empty ones carry nothing for the coach.
  if (end == p || M_team_name != team) {
    return false;
  }

  if (M_teammate_message_time != current) {
    M_teammate_message_time = current;
    M_teammate_messages.clear();
    dlog.addText(Logger::SENSOR, "CoachAudioSensor: new cycle teammate audio [%ld,%ld]",
                 current.cycle(), current.stopped());
  }
  M_teammate_messages.emplace_back(unum, 0.0, std::string(p, end));
  return parseTeammateMessage(M_teammate_messages.back());
}

bool CoachAudioSensor::parseTeammateMessage(const HearMessage& message) {
  // The decoders (parsers and codec) report on standard error themselves.
  bool read = false;
  {
    const StreamMute quiet(std::cerr, !M_say_reports);
    read = decodeBlocks(message);
  }
  if (!read && isUnum(message.unum)) {
    ++M_unread_counts[message.unum];
  }
  return read;
}

bool CoachAudioSensor::decodeBlocks(const HearMessage& message) {
  const std::string& text = message.str;
  std::string::size_type pos = 0;
  while (pos < text.length()) {
    const char* block = text.c_str() + pos;
    const ParserMap::const_iterator it = M_parsers.find(*block);
    if (it == M_parsers.end()) {
      dlog.addText(Logger::SENSOR, "CoachAudioSensor: unsupported message [%s] in [%s]", block,
                   text.c_str());
      return false;
    }
    const int used = it->second->parse(message.unum, message.dir, block, M_teammate_message_time);
    // A block that cannot be read ends the message: what follows it has no
    // known start.
    if (used <= 0) {
      return false;
    }
    pos += static_cast<std::string::size_type>(used);
  }
  return true;
}

long CoachAudioSensor::unreadCount(int unum) const {
  return isUnum(unum) ? M_unread_counts[unum] : 0;
}

void CoachAudioSensor::reportUnreadMessages(std::ostream& os, const std::string& head) const {
  if (M_say_reports) {
    return;
  }
  for (int unum = 1; unum <= TEAM_SIZE; ++unum) {
    const long count = unreadCount(unum);
    if (count > 0) {
      os << head << "***WARNING*** " << count
         << (count == 1 ? " say message of player " : " say messages of player ") << unum
         << " could not be read (a team that speaks a say protocol of its own gives "
            "--hear_say false; --say_reports true prints the decoders' reports)"
         << std::endl;
    }
  }
}

void CoachAudioSensor::parseTrainerMessage(const char* msg, const GameTime& current) {
  long cycle = 0;
  char sender[32] = {};
  int n_read = 0;
  if (std::sscanf(msg, " ( hear %ld %31s %n ", &cycle, sender, &n_read) != 2) {
    std::cerr << current << " ***ERRORR*** failed to parse trainer message. ["
              << excerpt(msg, std::strlen(msg)) << "]"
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
