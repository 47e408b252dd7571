/*
 * Reads coded blocks of a say message and writes their contents to the audio memory, driven by one
 * table per block kind. parse() tests the header and the length, then decodes the listed parts one
 * after another into a local Payload, and calls the table's store function once no part has
 * failed. A block that fails midway therefore leaves the memory untouched. Kinds that pack several
 * values into one integer are unpacked in their store function, which takes fields off with
 * takeField() in the reverse of the order they were packed, so the order of those calls is part of
 * the message format.
 */
#include "vemo/common/say_message_parser.h"

#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>

#include "vemo/common/audio_codec.h"
#include "vemo/common/logger.h"
#include "vemo/common/server_param.h"

namespace vemo {

namespace {

// What follows a report's own text on standard error: nothing; the quoted
// text and "]"; or those and " len = " with the length of the message.
enum class Quote { NOTHING, TEXT, TEXT_AND_LENGTH };

// What a parser says when it cannot read a block: text on standard error, and
// a debug line whose %s is the quoted text (none when log is null).
struct Report {
  const char* text;
  Quote quote;
  // A printf-style format. When it is null the failure shows on standard error alone.
  const char* log;
};

// How a part of a payload is written.
enum class Codec {
  // Must stay the first enumerator: a part left out of a format's braces is zero-initialised, so
  // its codec comes out as NONE and parse() stops there.
  NONE,      // no part: the payload has ended
  POS_VEL,   // position and velocity, 5 characters
  UNUM_POS,  // uniform number (not range tested) and position, 4 characters
  POS,       // position, 3 characters
  INTEGER,   // one base-74 integer of mixed-radix fields
  RATE,      // a fraction 0..1, one character
  NUMBER,    // a player number 1..22, the digit value of one character
  DIGIT,     // the digit value of one character
};

// A payload has at most this many parts.
constexpr int MAX_PARTS = 2;

// One part of a payload: its codec, where it starts in the block (it runs up
// to the next part or to the end of the block), and the report when it cannot
// be decoded, as in Report, quoting the block from the part on.
struct Part {
  Codec codec;
  // Counted from the header, which is at 0, so a first part starts at 1. Offsets must increase,
  // because a part's end is taken from the offset of the next one.
  int offset;
  const char* text;
  Quote quote;
  const char* log;
};

// What the parts of a payload decode to; each codec fills its own fields.
struct Payload {
  // Kept apart from pos because a pass block carries both a receive point and a ball position, and
  // the second part decoded would otherwise overwrite the first.
  Vector2D ball_pos;       // POS_VEL
  Vector2D ball_vel;       // POS_VEL
  int unum = 0;            // UNUM_POS, NUMBER
  Vector2D pos;            // UNUM_POS, POS
  // Needs 64 bits: the nine base-74 characters of a "G" or "R" block reach about 6.65e16.
  std::int64_t value = 0;  // INTEGER
  double rate = 0.0;       // RATE
  int digit = 0;           // DIGIT
};

// Writes a decoded payload to the debug log and the audio memory.
using Store = void (*)(const Payload& payload, int sender, const GameTime& current,
                       AudioMemory& memory);

}  // namespace

// An aggregate filled in by braces, so the order of the members must match the S_format
// definitions below. Each parser keeps just a reference to its format, which works because the
// formats are static objects.
struct FixedSayMessageParser::Format {
  // When the block is shorter than its length; it quotes the whole block.
  Report too_short;
  // The parts in order; the first NONE ends them.
  Part parts[MAX_PARTS];
  // Called without a null test, so each format has to name a function. It runs after the last part
  // has been decoded and can rely on the fields its own codecs fill; the others keep their
  // defaults.
  Store store;
};

namespace {

// Reports a block that cannot be read; quoted is the text it quotes, len the
// length of the whole remaining message.
void report(const Report& report, const char* quoted, std::size_t len) {
  std::cerr << report.text;
  // With NOTHING the closing bracket is left out too, since the text of such a report opens none.
  if (report.quote != Quote::NOTHING) {
    std::cerr << quoted << "]";
  }
  if (report.quote == Quote::TEXT_AND_LENGTH) {
    std::cerr << " len = " << len;
  }
  std::cerr << std::endl;
  if (report.log != nullptr) {
    dlog.addText(Logger::SENSOR, report.log, quoted);
  }
}

// The digit value of ch in the codec's alphabet; false when it has none.
bool digitOf(char ch, int* digit) {
  const AudioCodec::CharToIntCont& digits = AudioCodec::i().charToIntMap();
  const auto found = digits.find(ch);
  if (found == digits.end()) {
    // digit is left as it was, so a caller must test the result before using it.
    return false;
  }
  *digit = found->second;
  return true;
}

// Decodes the characters begin..end as codec into payload.
bool decode(Codec codec, const char* begin, const char* end, Payload& payload) {
  const AudioCodec& audio = AudioCodec::i();
  switch (codec) {
    // parse() stops before a NONE part, so this case is not reached from there; it falls through
    // to the failure result.
    case Codec::NONE:
      break;
    case Codec::POS_VEL:
      // The string holds just this part. Passing begin alone would let the codec see the
      // characters of later parts and blocks.
      return audio.decodeStr5ToPosVel(std::string(begin, end), &payload.ball_pos,
                                      &payload.ball_vel);
    case Codec::UNUM_POS:
      return audio.decodeStr4ToUnumPos(std::string(begin, end), &payload.unum, &payload.pos);
    case Codec::POS:
      return audio.decodeStr3ToPos(std::string(begin, end), &payload.pos);
    case Codec::INTEGER:
      return audio.decodeStrToInt64(std::string(begin, end), &payload.value);
    case Codec::RATE:
      // This codec signals failure through its return value, not a flag, so the sentinel has to be
      // tested before the rate is used. Only the first character of the part is read.
      payload.rate = audio.decodeCharToPercentage(*begin);
      return payload.rate != AudioCodec::ERROR_VALUE;
    case Codec::NUMBER:
      // Digit 0 and digits from 23 up are refused. The number has been written to payload by then,
      // which does no harm because parse() drops the payload on failure.
      return digitOf(*begin, &payload.unum) && 1 <= payload.unum && payload.unum <= 22;
    case Codec::DIGIT:
      // Any character of the alphabet is accepted; no range is tested.
      return digitOf(*begin, &payload.digit);
  }
  return false;
}

}  // namespace

// Works on msg in place and leaves the stepping to the caller: the positive result is the distance
// to the next block. The order matters, since the parts may be addressed by offset only once the
// length is known to be there.
int FixedSayMessageParser::parse(int sender, const double&, const char* msg,
                                 const GameTime& current) {
  // An empty message has the terminating NUL here, which matches no header, so it gives 0 and not
  // an error.
  if (msg[0] != M_header) {
    return 0;
  }
  // Only whether the whole block is there matters, the rest belongs to the
  // next blocks; a short block is all of msg.
  const std::size_t len = strnlen(msg, M_length);
  // len is capped at M_length, so this is true only when the text ends early: "b12" gives 3
  // against 6. A one-character block can't get here short, as the header test has already seen its
  // one character.
  if (len < static_cast<std::size_t>(M_length)) {
    report(M_format.too_short, msg, len);
    return -1;
  }
  Payload payload;
  const Part* const parts = M_format.parts;
  // Both bounds are needed: a format with two parts fills the array and has no NONE to end it.
  for (int n = 0; n < MAX_PARTS && parts[n].codec != Codec::NONE; ++n) {
    // The index is tested first, so the entry past the last part is not read.
    const bool has_next = n + 1 < MAX_PARTS && parts[n + 1].codec != Codec::NONE;
    const char* const begin = msg + parts[n].offset;
    // For a pass, the first part runs from 1 to the next offset 5, four characters, and the second
    // from 5 to the block length 10, five characters.
    const char* const end = msg + (has_next ? parts[n + 1].offset : M_length);
    if (!decode(parts[n].codec, begin, end, payload)) {
      // begin is not cut at the end of the part, so the quoted text runs on to the end of the
      // message, later blocks included.
      report(Report{parts[n].text, parts[n].quote, parts[n].log}, begin, len);
      return -1;
    }
  }
  // The first point at which anything outside the local payload changes. M_memory is dereferenced
  // without a test, so the parser must be built with a real AudioMemory.
  M_format.store(payload, sender, current, *M_memory);
  return M_length;
}

namespace {

// Takes the least significant field of radix radix off value.
int takeField(std::int64_t& value, int radix) {
  // For a value of zero or more the field is 0..radix-1. With radix 360, 725 gives 5 and leaves 2
  // for the next call.
  const int field = static_cast<int>(value % radix);
  value /= radix;
  return field;
}

void storeBall(const Payload& payload, int sender, const GameTime& current, AudioMemory& memory) {
  dlog.addText(Logger::SENSOR, "BallMessageParser::parse() success! pos(%.1f %.1f) vel(%.1f %.1f)",
               payload.ball_pos.x, payload.ball_pos.y, payload.ball_vel.x, payload.ball_vel.y);
  memory.setBall(sender, payload.ball_pos, payload.ball_vel, current);
}

// One block gives two records: the receiver with its receive point, and the ball's state. The
// receiver's number is handed on as decoded, without a range test.
void storePass(const Payload& payload, int sender, const GameTime& current, AudioMemory& memory) {
  dlog.addText(Logger::SENSOR,
               "PassMessageParser::parse() success! receiver %d recv_pos(%.1f %.1f) bpos(%.1f "
               "%.1f) bvel(%.1f %.1f)",
               payload.unum, payload.pos.x, payload.pos.y, payload.ball_pos.x, payload.ball_pos.y,
               payload.ball_vel.x, payload.ball_vel.y);
  memory.setPass(sender, payload.unum, payload.pos, current);
  memory.setBall(sender, payload.ball_pos, payload.ball_vel, current);
}

// The interceptor is payload.unum, already held to 1..22 by the NUMBER codec, and may differ from
// sender, who only reports it.
void storeIntercept(const Payload& payload, int sender, const GameTime& current,
                    AudioMemory& memory) {
  dlog.addText(Logger::SENSOR, "InterceptMessageParser: success! number=%d cycle=%d", payload.unum,
               payload.digit);
  memory.setIntercept(sender, payload.unum, payload.digit, current);
}

void storeGoalie(const Payload& payload, int sender, const GameTime& current, AudioMemory& memory) {
  std::int64_t value = payload.value;
  // Fields come off as body, y, x. The value 14472270 gives 270, so body 90, and leaves 40200;
  // that gives 200, so y 0.0, and leaves 100, so x 47.0. Body has steps of one degree, -180 to
  // 179.
  const double body = takeField(value, 360) - 180.0;
  Vector2D pos;
  // 400 steps of 0.1 cover -20.0 to 19.9, and the 160 steps of x cover 37.0 to 52.9. The product
  // of the three radices, 23040000, fits the four characters of the payload, which hold 74^4 =
  // 29986576 values.
  pos.y = takeField(value, 400) * 0.1 - 20.0;
  pos.x = takeField(value, 160) * 0.1 + 37.0;
  dlog.addText(Logger::SENSOR, "GoalieMessageParser: success! goalie pos = (%.2f %.2f) body = %.1f",
               pos.x, pos.y, body);
  memory.setOpponentGoalie(sender, pos, AngleDeg(body), current);
}

// A rate of 0 stands for x = 10, 0.5 for 31 and 1 for 52. The memory gets the position, not the
// rate.
void storeOffsideLine(const Payload& payload, int sender, const GameTime& current,
                      AudioMemory& memory) {
  // The offside line lies on the attacking half, x from 10 to 52.
  const double x = 10.0 + 42.0 * payload.rate;
  dlog.addText(Logger::SENSOR, "OffsideLineMessageParser: success! x=%.1f rate=%.3f", x,
               payload.rate);
  memory.setOffsideLine(sender, x, current);
}

// The rate still grows with x, so mirroring a line turns rate r into 1 - r: an offside line at
// 20.5 has rate 0.25, while a defence line at -20.5 has 0.75.
void storeDefenseLine(const Payload& payload, int sender, const GameTime& current,
                      AudioMemory& memory) {
  // The mirror of the offside line: the defence line lies on the own half,
  // x from -52 to -10.
  const double x = -52.0 + 42.0 * payload.rate;
  dlog.addText(Logger::SENSOR, "DefenseLineMessageParser::parse() success! x=%.1f rate=%.3f", x,
               payload.rate);
  memory.setDefenseLine(sender, x, current);
}

// The block has no parts, so the payload holds only defaults and is ignored; the sender and the
// time are the whole message.
void storeWaitRequest(const Payload&, int sender, const GameTime& current, AudioMemory& memory) {
  memory.setWaitRequest(sender, current);
}

void storePassRequest(const Payload& payload, int sender, const GameTime& current,
                      AudioMemory& memory) {
  dlog.addText(Logger::SENSOR,
               "PassRequestMessageParser: success! sender = %d  request pos = (%.2f %.2f)", sender,
               payload.pos.x, payload.pos.y);
  memory.setPassRequest(sender, payload.pos, current);
}

// The memory gets the rate itself. The product with staminaMax() is worked out for the debug line
// alone.
void storeStamina(const Payload& payload, int sender, const GameTime& current,
                  AudioMemory& memory) {
  dlog.addText(Logger::SENSOR, "StaminaMessageParser::parse() success! rate=%f stamina=%.1f",
               payload.rate, ServerParam::i().staminaMax() * payload.rate);
  memory.setStamina(sender, payload.rate, current);
}

// As with stamina, the rate is stored unscaled. The debug line maps 0 to recoverMin() and 1 to
// recoverInit(): with 0.5 and 1.0 for these, a rate of 0.5 shows as 0.750.
void storeRecovery(const Payload& payload, int sender, const GameTime& current,
                   AudioMemory& memory) {
  const ServerParam& param = ServerParam::i();
  dlog.addText(Logger::SENSOR, "RecoverMessageParser::parse() success! rate=%f recovery=%.3f",
               payload.rate,
               param.recoverMin() + (param.recoverInit() - param.recoverMin()) * payload.rate);
  memory.setRecovery(sender, payload.rate, current);
}

void storeDribble(const Payload& payload, int sender, const GameTime& current,
                  AudioMemory& memory) {
  std::int64_t value = payload.value;
  // The count is sent less one, so one decimal digit covers 1..10. The value 197883 gives 3, so
  // count 4, and leaves 19788; radix 136 then gives 68, so y 0.0, and leaves 145, so x 20.0.
  const int count = takeField(value, 10) + 1;
  Vector2D target;
  target.y = takeField(value, 136) * 0.5 - 34.0;
  // The most significant field is whatever is left, with no radix to bound it, unlike x in the
  // goalie forms.
  target.x = value * 0.5 - 52.5;
  dlog.addText(Logger::SENSOR,
               "DribbleMessageParser: success! sender = %d  target_pos=(%.2f %.2f) count=%d",
               sender, target.x, target.y, count);
  memory.setDribbleTarget(sender, target, count, current);
}

void storeBallGoalie(const Payload& payload, int sender, const GameTime& current,
                     AudioMemory& memory) {
  const double max_speed = ServerParam::i().ballSpeedMax();
  // Spreads 63 digits over the speed range from -max_speed up. With a maximum of 3.0, digit 0 is
  // -3.0 and digit 62 about 2.905; zero falls between digits 31 and 32, at about -0.048 and 0.048.
  // The sender must have packed with the same ballSpeedMax(), or the velocity comes out scaled.
  const double speed_step = 2.0 * max_speed / 63.0;

  // The seven radices multiply to about 6.53e16, just under the 74^9 of about 6.65e16 that nine
  // characters hold. Widening a field or refining a step would soon need a longer block.
  std::int64_t value = payload.value;
  const double goalie_body = takeField(value, 360) - 180.0;
  Vector2D goalie_pos;
  goalie_pos.y = takeField(value, 400) * 0.1 - 20.0;
  // The base is 36.5 here and 37.0 in storeGoalie(), so the same digit 100 means x 46.5 in this
  // form and 47.0 in that one.
  goalie_pos.x = takeField(value, 160) * 0.1 + 36.5;
  Vector2D ball_vel;
  ball_vel.y = takeField(value, 63) * speed_step - max_speed;
  ball_vel.x = takeField(value, 63) * speed_step - max_speed;
  Vector2D ball_pos;
  // The ball's position is the most significant pair, so it comes off last: y from -34.0 to 33.9
  // and x from -52.5 to 52.4, in steps of 0.1.
  ball_pos.y = takeField(value, 680) * 0.1 - 34.0;
  ball_pos.x = takeField(value, 1050) * 0.1 - 52.5;

  dlog.addText(Logger::SENSOR,
               "BallGoalieMessageParser: success! sender = %d  bpos(%.1f %.1f) bvel(%.1f %.1f) "
               "gpos(%.1f %.1f) gbody %.1f",
               sender, ball_pos.x, ball_pos.y, ball_vel.x, ball_vel.y, goalie_pos.x, goalie_pos.y,
               goalie_body);
  memory.setBall(sender, ball_pos, ball_vel, current);
  memory.setOpponentGoalie(sender, goalie_pos, AngleDeg(goalie_body), current);
}

// One player of the "P", "Q" and "R" forms.
struct PlayerField {
  // 1..22: a teammate keeps its number 1..11 and an opponent has 11 added, as in
  // storeSidePlayer().
  int unum;
  Vector2D pos;
};

// The count players of a "P", "Q" or "R" payload in message order: the first
// is the most significant.
void takePlayers(std::int64_t value, PlayerField* players, int count) {
  // Runs backwards because the last player sits in the lowest digits. Each player takes 109 * 168
  // * 22 = 402864 values, just under 74^3 = 405224, hence three characters a player.
  for (int n = count - 1; n >= 0; --n) {
    // For one player, 120822 gives 50, so y -2.5, and leaves 1108; radix 168 gives 100, so x 10.5,
    // and leaves 6, so number 7.
    players[n].pos.y = takeField(value, 109) * 0.63 - 34.0;
    players[n].pos.x = takeField(value, 168) * 0.63 - 52.5;
    players[n].unum = takeField(value, 22) + 1;
  }
}

void storePlayers(const PlayerField* players, int count, int sender, const GameTime& current,
                  AudioMemory& memory) {
  // Players are stored in message order and not compared, so a number that occurs twice is passed
  // to the memory twice.
  for (int n = 0; n < count; ++n) {
    memory.setPlayer(sender, players[n].unum, players[n].pos, current);
  }
}

void storeOnePlayer(const Payload& payload, int sender, const GameTime& current,
                    AudioMemory& memory) {
  // The array size, the count passed to both helpers and the block length in the class declaration
  // must agree; the same holds for the two- and three-player forms.
  PlayerField players[1];
  takePlayers(payload.value, players, 1);
  dlog.addText(Logger::SENSOR, "OnePlayerMessageParser: success! unum = %d  pos(%.1f %.1f)",
               players[0].unum, players[0].pos.x, players[0].pos.y);
  storePlayers(players, 1, sender, current, memory);
}

void storeTwoPlayers(const Payload& payload, int sender, const GameTime& current,
                     AudioMemory& memory) {
  PlayerField players[2];
  takePlayers(payload.value, players, 2);
  dlog.addText(Logger::SENSOR,
               "TwoPlayerMessageParser: success! (unum=%d (%.2f %.2f)), (unum=%d (%.2f %.2f)) ",
               players[0].unum, players[0].pos.x, players[0].pos.y, players[1].unum,
               players[1].pos.x, players[1].pos.y);
  storePlayers(players, 2, sender, current, memory);
}

void storeThreePlayers(const Payload& payload, int sender, const GameTime& current,
                       AudioMemory& memory) {
  // Nine payload characters for three players: 402864^3 is about 6.54e16, still within 74^9.
  PlayerField players[3];
  takePlayers(payload.value, players, 3);
  dlog.addText(Logger::SENSOR,
               "ThreePlayerMessageParser: success! (unum=%d (%.2f %.2f)), (unum=%d (%.2f %.2f)), "
               "(unum=%d (%.2f %.2f)) ",
               players[0].unum, players[0].pos.x, players[0].pos.y, players[1].unum,
               players[1].pos.x, players[1].pos.y, players[2].unum, players[2].pos.x,
               players[2].pos.y);
  storePlayers(players, 3, sender, current, memory);
}

void storeSelf(const Payload& payload, int sender, const GameTime& current, AudioMemory& memory) {
  std::int64_t value = payload.value;
  // A digit 0..10 counts tenths of the maximum: with staminaMax() at 8000, digit 7 gives 5600.
  // Both ends, empty and full, can be sent exactly.
  const double stamina = takeField(value, 11) * ServerParam::i().staminaMax() / 10.0;
  // Sixty steps of 6 degrees, -180 to 174. The coarse steps here and in the position keep the
  // product of the radices at 29795040, under the 29986576 that four characters hold.
  const double body = takeField(value, 60) * 6.0 - 180.0;
  Vector2D pos;
  pos.y = takeField(value, 171) * 0.4 - 34.0;
  pos.x = takeField(value, 264) * 0.4 - 52.5;
  dlog.addText(Logger::SENSOR,
               "SelfMessageParser: success! unum = %d  pos(%.1f %.1f) body=%.1f stamina=%f", sender,
               pos.x, pos.y, body, stamina);
  // The sender is both the speaker and the player described. Stamina goes in as an amount here,
  // while storeStamina() passes a rate.
  memory.setPlayer(sender, sender, pos, body, stamina, current);
}

// The "T" and "O" forms: a player's number (1..11 of its side), position and
// body, stored under number + shift; success is the debug line's format.
void storeSidePlayer(const char* success, int shift, const Payload& payload, int sender,
                     const GameTime& current, AudioMemory& memory) {
  std::int64_t value = payload.value;
  // Body has steps of 2 degrees and the position steps of 0.7, which leaves room for a number: 180
  // * 98 * 151 * 11 = 29300040 still fits four characters.
  const double body = takeField(value, 180) * 2.0 - 180.0;
  Vector2D pos;
  pos.y = takeField(value, 98) * 0.7 - 34.0;
  pos.x = takeField(value, 151) * 0.7 - 52.5;
  const int unum = takeField(value, 11) + 1;
  // The format in success must take one int and three doubles in this order. The number shown is
  // the one on the player's own side, before the shift.
  dlog.addText(Logger::SENSOR, success, unum, pos.x, pos.y, body);
  // The form carries no stamina, so -1.0 goes where storeSelf() passes an amount. Number 3 is
  // stored as 3 for a teammate and as 14 for an opponent.
  memory.setPlayer(sender, unum + shift, pos, body, -1.0, current);
}

void storeTeammate(const Payload& payload, int sender, const GameTime& current,
                   AudioMemory& memory) {
  storeSidePlayer("TeammateMessageParser: success! unum = %d  pos(%.1f %.1f) body %.1f", 0, payload,
                  sender, current, memory);
}

// The shift of 11 moves an opponent's 1..11 to 12..22, clear of the teammates' numbers.
void storeOpponent(const Payload& payload, int sender, const GameTime& current,
                   AudioMemory& memory) {
  storeSidePlayer("OpponentMessageParser: success! unum = %d  pos(%.1f %.1f) body %.1f", 11,
                  payload, sender, current, memory);
}

void storeBallPlayer(const Payload& payload, int sender, const GameTime& current,
                     AudioMemory& memory) {
  std::int64_t value = payload.value;
  const double body = takeField(value, 180) * 2.0 - 180.0;
  Vector2D pos;
  // Positions are on a one-unit grid, y from -34.0 to 34.0 and x from -52.5 to 52.5, which makes
  // room for a number 1..22 that already tells the side, so no shift is added.
  pos.y = takeField(value, 69) - 34.0;
  pos.x = takeField(value, 106) - 52.5;
  const int unum = takeField(value, 22) + 1;
  dlog.addText(Logger::SENSOR,
               "BallPlayerMessageParser: success!  bpos(%.1f %.1f) bvel(%.1f %.1f) unum=%d  "
               "pos(%.1f %.1f) body %.1f",
               payload.ball_pos.x, payload.ball_pos.y, payload.ball_vel.x, payload.ball_vel.y, unum,
               pos.x, pos.y, body);
  // The ball comes from the POS_VEL part and the player from the integer; both are stored only
  // because both parts were decoded before this function ran.
  memory.setBall(sender, payload.ball_pos, payload.ball_vel, current);
  memory.setPlayer(sender, unum, pos, body, -1.0, current);
}

}  // namespace

// The formats, one a kind: the too-short report, the parts with their failure
// reports, and what is stored.

const FixedSayMessageParser::Format BallMessageParser::S_format = {
    {"***ERROR*** BallMessageParser::parse() Illegal ball message [", Quote::TEXT,
     "BallMessageParser: Illegal ball info [%s]"},
    {{Codec::POS_VEL, 1, "***ERROR*** BallMessageParser::parse() Failed to decode ball [",
      Quote::TEXT, "BallMessageParser: Failed to decode Ball Info [%s]"}},
    storeBall};

// The second offset is 1 + 4, right after the four characters of UNUM_POS, and 5 + 5 gives the
// declared length 10. Changing one part means changing these together.
const FixedSayMessageParser::Format PassMessageParser::S_format = {
    {"PassMessageParser::parse() Illegal pass pass message [", Quote::TEXT_AND_LENGTH,
     "PassMessageParser Failed to decode Pass Info [%s]"},
    {{Codec::UNUM_POS, 1, "PassMessageParser::parse() Failed to parse [", Quote::TEXT,
      "PassMessageParser: Failed to decode Pass Info [%s]"},
     {Codec::POS_VEL, 5, "***ERROR*** PassMessageParser::parse() Failed to decode ball [",
      Quote::TEXT, "PassMessageParser: Failed to decode Ball Info [%s]"}},
    storePass};

// Two one-character parts, so each has its own report: a bad number quotes from the number on, a
// bad cycle from the cycle on.
const FixedSayMessageParser::Format InterceptMessageParser::S_format = {
    {"InterceptMessageParser::parse() Illegal message = [", Quote::TEXT,
     "AudioSensor: Failed to decode intercept info [%s]"},
    {{Codec::NUMBER, 1, "InterceptMessageParser::parse()  Illegal player number. message = [",
      Quote::TEXT, "InterceptMessageParser: Failed to decode intercept info [%s]"},
     {Codec::DIGIT, 2, "InterceptMessageParser::parse()  Illegal cycle. message = [", Quote::TEXT,
      "InterceptMessageParser: Failed to decode intercept info [%s]"}},
    storeIntercept};

// An INTEGER part has no length of its own: the declared block length 5 makes it four characters.
// A change of that length changes the value decoded without any change here.
const FixedSayMessageParser::Format GoalieMessageParser::S_format = {
    {"GoalieMessageParser::parse(). Illegal message [", Quote::TEXT_AND_LENGTH,
     "GoalieMessageParser: Failed to decode Goalie Info [%s]"},
    {{Codec::INTEGER, 1, "GoalieMessageParser::parse() Failed to parse [", Quote::TEXT,
      "GoalieMessageParser: Failed to decode Goalie Info [%s]"}},
    storeGoalie};

const FixedSayMessageParser::Format OffsideLineMessageParser::S_format = {
    {"OffsideLineMessageParser::parse() Illegal message [", Quote::TEXT,
     "OffsideLineMessageParser: Failed to decode Offside Line Info [%s]"},
    {{Codec::RATE, 1, "OffsideLineMessageParser::parse() Failed to read offside line",
      Quote::NOTHING, "OffsideLineMessageParser: Failed to decode Offside Line Info [%s]"}},
    storeOffsideLine};

const FixedSayMessageParser::Format DefenseLineMessageParser::S_format = {
    {"DefenseLineMessageParser::parse() Illegal message [", Quote::TEXT,
     "DefenseLineMessageParser: Failed to decode Defense Line Info [%s]"},
    {{Codec::RATE, 1, "DefenseLineMessageParser::parser() Failed to read defense line [",
      Quote::TEXT, "DefenseLineMessageParser: Failed to decode Defense Line Info [%s]"}},
    storeDefenseLine};

// The header alone is the whole block, so it is never short.
const FixedSayMessageParser::Format WaitRequestMessageParser::S_format = {{}, {}, storeWaitRequest};

// The null log keeps a short block off the debug log, while one that is complete but cannot be
// decoded is reported in both places.
const FixedSayMessageParser::Format PassRequestMessageParser::S_format = {
    {"PassRequestMessageParser::parse() Illegal pass request message [", Quote::TEXT_AND_LENGTH,
     nullptr},
    {{Codec::POS, 1, "PassRequestMessage::parse() Failed to decode pass request potiiton. [",
      Quote::TEXT, "AudioSensor: Failed to decode hey pass potiiton"}},
    storePassRequest};

const FixedSayMessageParser::Format StaminaMessageParser::S_format = {
    {"StaminaMessageParser::parse() Illegal message [", Quote::TEXT,
     "StaminaMessageParser: Failed to decode Stamina Rate [%s]"},
    {{Codec::RATE, 1, "StaminaMessageParser::parser() Failed to read stamina rate [", Quote::TEXT,
      "StaminaMessageParser: Failed to decode Stamina Rate [%s]"}},
    storeStamina};

const FixedSayMessageParser::Format RecoveryMessageParser::S_format = {
    {"RecoveryMessageParser::parse() Illegal message [", Quote::TEXT,
     "RecoveryMessageParser: Failed to decode Recovery Rate [%s]"},
    {{Codec::RATE, 1, "RecoveryMessageParser::parser() Failed to read recovery rate [", Quote::TEXT,
      "RecoveryMessageParser: Failed to decode Recovery Rate [%s]"}},
    storeRecovery};

const FixedSayMessageParser::Format DribbleMessageParser::S_format = {
    {"DribbleMessageParser::parse() Illegal message [", Quote::TEXT_AND_LENGTH, nullptr},
    {{Codec::INTEGER, 1, "DribbleMessageParser::parse() Failed to parse [", Quote::TEXT,
      "DribbleMessageParser: Failed to decode Dribble Info [%s]"}},
    storeDribble};

const FixedSayMessageParser::Format BallGoalieMessageParser::S_format = {
    {"BallGoalieMessageParser::parse() Illegal message [", Quote::TEXT_AND_LENGTH, nullptr},
    {{Codec::INTEGER, 1, "BallGoalieMessageParser::parse() Failed to parse [", Quote::TEXT,
      "BallGoalieMessageParser: Failed to decode Goalie Info [%s]"}},
    storeBallGoalie};

const FixedSayMessageParser::Format OnePlayerMessageParser::S_format = {
    {"OnePlayerMessageParser::parse() Illegal message [", Quote::TEXT_AND_LENGTH, nullptr},
    {{Codec::INTEGER, 1, "OnePlayerMessageParser::parse() Failed to parse [", Quote::TEXT,
      "OnePlayerMessageParser: Failed to decode Player Info [%s]"}},
    storeOnePlayer};

const FixedSayMessageParser::Format TwoPlayerMessageParser::S_format = {
    {"TwoPlayerMessageParser::parse() Illegal message [", Quote::TEXT_AND_LENGTH, nullptr},
    {{Codec::INTEGER, 1, "TwoPlayerMessageParser::parse() Failed to parse [", Quote::TEXT,
      "TwoPlayerMessageParser: Failed to decode Player Info [%s]"}},
    storeTwoPlayers};

const FixedSayMessageParser::Format ThreePlayerMessageParser::S_format = {
    {"ThreePlayerMessageParser::parse() Illegal message [", Quote::TEXT_AND_LENGTH, nullptr},
    {{Codec::INTEGER, 1, "ThreePlayerMessageParser::parse() Failed to parse [", Quote::TEXT,
      "ThreePlayerMessageParser: Failed to decode Player Info [%s]"}},
    storeThreePlayers};

const FixedSayMessageParser::Format SelfMessageParser::S_format = {
    {"SelfMessageParser::parse() Illegal message [", Quote::TEXT_AND_LENGTH, nullptr},
    {{Codec::INTEGER, 1, "SelfMessageParser::parse() Failed to parse [", Quote::TEXT,
      "SelfMessageParser: Failed to decode Player Info [%s]"}},
    storeSelf};

const FixedSayMessageParser::Format TeammateMessageParser::S_format = {
    {"TeammateMessageParser::parse() Illegal message [", Quote::TEXT_AND_LENGTH, nullptr},
    {{Codec::INTEGER, 1, "TeammateMessageParser::parse() Failed to parse [", Quote::TEXT,
      "TeammateMessageParser: Failed to decode Player Info [%s]"}},
    storeTeammate};

const FixedSayMessageParser::Format OpponentMessageParser::S_format = {
    {"OpponentMessageParser::parse() Illegal message [", Quote::TEXT_AND_LENGTH, nullptr},
    {{Codec::INTEGER, 1, "OpponentMessageParser::parse() Failed to parse [", Quote::TEXT,
      "OpponentMessageParser: Failed to decode Player Info [%s]"}},
    storeOpponent};

// The ball takes characters 1 to 5 and the integer 6 to 9. A failure in the integer drops the ball
// as well, though it was decoded.
const FixedSayMessageParser::Format BallPlayerMessageParser::S_format = {
    {"BallPlayerMessageParser::parse() Illegal message [", Quote::TEXT_AND_LENGTH, nullptr},
    {{Codec::POS_VEL, 1, "***ERROR*** BallPlayerMessageParser::parse() Failed to decode ball [",
      Quote::TEXT, "BallPlayerMessageParser: Failed to decode Ball Info [%s]"},
     {Codec::INTEGER, 6, "BallPlayerMessageParser::parse() Failed to parse [", Quote::TEXT,
      "BallPlayerMessageParser: Failed to decode Player Info [%s]"}},
    storeBallPlayer};

}  // namespace vemo
