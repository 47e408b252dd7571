#ifndef VEMO_COACH_COACH_AUDIO_SENSOR_H
#define VEMO_COACH_COACH_AUDIO_SENSOR_H

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vemo/common/game_time.h"
#include "vemo/common/say_message_parser.h"
#include "vemo/common/uniform_number.h"

namespace vemo {

// One heard spoken message: the speaker's uniform number, the direction it
// came from (always 0.0 for the coach) and the text without quotes.
struct HearMessage {
  int unum;
  double dir;
  std::string str;

  // An empty message: unum -1, direction 0.0, room for 10 characters.
  HearMessage() : unum(-1), dir(0.0) { str.reserve(10); }
  HearMessage(int unum, double dir, std::string str) : unum(unum), dir(dir), str(std::move(str)) {}
};

// Where the coach listens to its own players: keeps the messages of its own
// team and hands each coded block to the say message parser registered for the
// block's header, which stores the decoded content in the audio memory.
class CoachAudioSensor {
 public:
  typedef std::map<char, std::shared_ptr<SayMessageParser>> ParserMap;

  // No team name (every player message is ignored), no parsers.
  CoachAudioSensor();

  // Stores name, the own team's name, between double quotes as the server's
  // hear messages write it.
  void setTeamName(const std::string& name);

  // Registers parser under its header; a null parser or an already registered
  // header is refused with a report (the old parser stays).
  void addParser(std::shared_ptr<SayMessageParser> parser);
  // Unregisters the parser of header; a warning when there is none.
  void removeParser(char header);

  // Handles one whole server hear message from a player (msg, NUL-terminated)
  // heard at current: keeps it when it comes from the own team and decodes
  // its blocks. Unreadable messages are reported and dropped; messages of the
  // other team and empty ones are dropped silently. Answers true when the
  // message was kept and decoded whole (parseTeammateMessage).
  bool parsePlayerMessage(const char* msg, const GameTime& current);
  // Stores the text of a trainer's hear message (msg, NUL-terminated) heard
  // at current; an unreadable head is reported and dropped.
  void parseTrainerMessage(const char* msg, const GameTime& current);
  // Decodes the blocks of one own-team message in order; decoding stops at the
  // first block without a parser or that cannot be read, and the blocks before
  // it stay stored. Such a message is counted for its sender (1..11); the
  // decoders' reports of the block reach standard error only with say
  // reports on. Answers true when every block decoded and nothing was left
  // over: the message is in our say format, not another protocol's text
  // whose first characters happen to read as blocks of ours.
  bool parseTeammateMessage(const HearMessage& message);

  // Whether the decoders report every block they cannot read on standard
  // error (on), or the sensor only counts the messages (off, the default):
  // a team that speaks a say protocol of its own would fill the stream.
  void setSayReports(bool on) { M_say_reports = on; }
  // How many messages of own player unum (1..11) could not be read to their
  // end; 0 for any other number.
  long unreadCount(int unum) const;
  // With say reports off, writes to os one line per own player with unread
  // messages: head (e.g. the team name, " coach: " and the time), "***WARNING*** ", the
  // count, " say messages of player " (" say message" for one), the number
  // and " could not be read", then the ways out: --hear_say false for a
  // team with a say protocol of its own, --say_reports true for the
  // decoders' reports. With say reports on it writes nothing.
  void reportUnreadMessages(std::ostream& os, const std::string& head) const;

  // The own team's name between double quotes; empty until set.
  const std::string& teamName() const { return M_team_name; }
  // The registered parsers by header character.
  const ParserMap& parsers() const { return M_parsers; }
  // The time of the own-team messages held, and the messages heard at that
  // time in arrival order.
  const GameTime& teammateMessageTime() const { return M_teammate_message_time; }
  const std::vector<HearMessage>& teammateMessages() const { return M_teammate_messages; }
  // The time and text of the latest trainer message.
  const GameTime& trainerMessageTime() const { return M_trainer_message_time; }
  const std::string& trainerMessage() const { return M_trainer_message; }

 private:
  // Decodes the blocks of message; false when it stopped before the end.
  bool decodeBlocks(const HearMessage& message);

  std::string M_team_name;
  ParserMap M_parsers;
  bool M_say_reports;
  // Per own player (uniform number - 1), its messages not read to the end.
  PerUnum<long> M_unread_counts;

  GameTime M_teammate_message_time;
  // Emptied with clear() at each new time, so its room is reused.
  std::vector<HearMessage> M_teammate_messages;

  GameTime M_trainer_message_time;
  std::string M_trainer_message;
};

}  // namespace vemo

#endif
