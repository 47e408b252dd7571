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

// The payload of a block of total length length, as one string.
std::string payload(const char* msg, int length) { return std::string(msg + 1, length - 1); }

// Reads the payload of a block as one base-74 integer.
bool readInteger(const char* msg, int length, std::int64_t* value) {
  return AudioCodec::i().decodeStrToInt64(payload(msg, length), value);
}

// Takes the least significant field of radix radix off value.
int takeField(std::int64_t& value, int radix) {
  const int field = static_cast<int>(value % radix);
  value /= radix;
  return field;
}

// One player of the "P", "Q" and "R" forms, taken least significant first.
struct PlayerField {
  int unum;
  Vector2D pos;
};

PlayerField takePlayer(std::int64_t& value) {
  PlayerField player;
  player.pos.y = takeField(value, 109) * 0.63 - 34.0;
  player.pos.x = takeField(value, 168) * 0.63 - 52.5;
  player.unum = takeField(value, 22) + 1;
  return player;
}

// The players of a "P", "Q" or "R" payload in message order (the first is the
// most significant). Returns false after the reports when it cannot be read.
bool readPlayers(const char* name, const char* msg, int length, PlayerField* players, int count) {
  std::int64_t value = 0;
  if (!readInteger(msg, length, &value)) {
    std::cerr << name << "::parse()"
              << " Failed to parse [" << msg + 1 << "]" << std::endl;
    dlog.addText(Logger::SENSOR, "%s: Failed to decode Player Info [%s]", name, msg + 1);
    return false;
  }
  for (int n = count - 1; n >= 0; --n) {
    players[n] = takePlayer(value);
  }
  return true;
}

// Reports a block shorter than its length in the "Illegal message [...] len"
// form; true when the block is too short.
bool tooShort(const char* name, const char* msg, int length) {
  const std::size_t len = std::strlen(msg);
  if (len >= static_cast<std::size_t>(length)) {
    return false;
  }
  std::cerr << name << "::parse()"
            << " Illegal message [" << msg << "] len = " << len << std::endl;
  return true;
}

}  // namespace

int BallMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current) {
  if (msg[0] != sheader()) {
    return 0;
  }
  if (std::strlen(msg) < static_cast<std::size_t>(slength())) {
    std::cerr << "***ERROR*** BallMessageParser::parse()"
              << " Illegal ball message [" << msg << "]" << std::endl;
    dlog.addText(Logger::SENSOR, "BallMessageParser: Illegal ball info [%s]", msg);
    return -1;
  }
  Vector2D pos, vel;
  if (!AudioCodec::i().decodeStr5ToPosVel(payload(msg, slength()), &pos, &vel)) {
    std::cerr << "***ERROR*** BallMessageParser::parse()"
              << " Failed to decode ball [" << msg + 1 << "]" << std::endl;
    dlog.addText(Logger::SENSOR, "BallMessageParser: Failed to decode Ball Info [%s]", msg + 1);
    return -1;
  }
  dlog.addText(Logger::SENSOR, "BallMessageParser::parse() success! pos(%.1f %.1f) vel(%.1f %.1f)",
               pos.x, pos.y, vel.x, vel.y);
  M_memory->setBall(sender, pos, vel, current);
  return slength();
}

int PassMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current) {
  if (msg[0] != sheader()) {
    return 0;
  }
  const std::size_t len = std::strlen(msg);
  if (len < static_cast<std::size_t>(slength())) {
    std::cerr << "PassMessageParser::parse()"
              << " Illegal pass pass message [" << msg << "] len = " << len << std::endl;
    dlog.addText(Logger::SENSOR, "PassMessageParser Failed to decode Pass Info [%s]", msg);
    return -1;
  }
  int receiver = 0;
  Vector2D receive_pos;
  if (!AudioCodec::i().decodeStr4ToUnumPos(std::string(msg + 1, 4), &receiver, &receive_pos)) {
    std::cerr << "PassMessageParser::parse()"
              << " Failed to parse [" << msg + 1 << "]" << std::endl;
    dlog.addText(Logger::SENSOR, "PassMessageParser: Failed to decode Pass Info [%s]", msg + 1);
    return -1;
  }
  Vector2D ball_pos, ball_vel;
  if (!AudioCodec::i().decodeStr5ToPosVel(std::string(msg + 5, 5), &ball_pos, &ball_vel)) {
    std::cerr << "***ERROR*** PassMessageParser::parse()"
              << " Failed to decode ball [" << msg + 5 << "]" << std::endl;
    dlog.addText(Logger::SENSOR, "PassMessageParser: Failed to decode Ball Info [%s]", msg + 5);
    return -1;
  }
  dlog.addText(Logger::SENSOR,
               "PassMessageParser::parse() success! receiver %d recv_pos(%.1f %.1f) bpos(%.1f "
               "%.1f) bvel(%.1f %.1f)",
               receiver, receive_pos.x, receive_pos.y, ball_pos.x, ball_pos.y, ball_vel.x,
               ball_vel.y);
  M_memory->setPass(sender, receiver, receive_pos, current);
  M_memory->setBall(sender, ball_pos, ball_vel, current);
  return slength();
}

int InterceptMessageParser::parse(int sender, const double&, const char* msg,
                                  const GameTime& current) {
  if (msg[0] != sheader()) {
    return 0;
  }
  if (std::strlen(msg) < static_cast<std::size_t>(slength())) {
    std::cerr << "InterceptMessageParser::parse()"
              << " Illegal message = [" << msg << "]" << std::endl;
    dlog.addText(Logger::SENSOR, "AudioSensor: Failed to decode intercept info [%s]", msg);
    return -1;
  }
  const AudioCodec::CharToIntCont& digits = AudioCodec::i().charToIntMap();
  const auto number = digits.find(msg[1]);
  if (number == digits.end() || number->second < 1 || 22 < number->second) {
    std::cerr << "InterceptMessageParser::parse() "
              << " Illegal player number. message = [" << msg + 1 << "]" << std::endl;
    dlog.addText(Logger::SENSOR, "InterceptMessageParser: Failed to decode intercept info [%s]",
                 msg + 1);
    return -1;
  }
  const auto cycle = digits.find(msg[2]);
  if (cycle == digits.end()) {
    std::cerr << "InterceptMessageParser::parse() "
              << " Illegal cycle. message = [" << msg + 2 << "]" << std::endl;
    dlog.addText(Logger::SENSOR, "InterceptMessageParser: Failed to decode intercept info [%s]",
                 msg + 2);
    return -1;
  }
  dlog.addText(Logger::SENSOR, "InterceptMessageParser: success! number=%d cycle=%d",
               number->second, cycle->second);
  M_memory->setIntercept(sender, number->second, cycle->second, current);
  return slength();
}

int GoalieMessageParser::parse(int sender, const double&, const char* msg,
                               const GameTime& current) {
  if (msg[0] != sheader()) {
    return 0;
  }
  const std::size_t len = std::strlen(msg);
  if (len < static_cast<std::size_t>(slength())) {
    std::cerr << "GoalieMessageParser::parse()."
              << " Illegal message [" << msg << "] len = " << len << std::endl;
    dlog.addText(Logger::SENSOR, "GoalieMessageParser: Failed to decode Goalie Info [%s]", msg);
    return -1;
  }
  std::int64_t value = 0;
  if (!readInteger(msg, slength(), &value)) {
    std::cerr << "GoalieMessageParser::parse()"
              << " Failed to parse [" << msg + 1 << "]" << std::endl;
    dlog.addText(Logger::SENSOR, "GoalieMessageParser: Failed to decode Goalie Info [%s]", msg + 1);
    return -1;
  }
  const double body = takeField(value, 360) - 180.0;
  Vector2D pos;
  pos.y = takeField(value, 400) * 0.1 - 20.0;
  pos.x = takeField(value, 160) * 0.1 + 37.0;
  dlog.addText(Logger::SENSOR, "GoalieMessageParser: success! goalie pos = (%.2f %.2f) body = %.1f",
               pos.x, pos.y, body);
  M_memory->setOpponentGoalie(sender, pos, AngleDeg(body), current);
  return slength();
}

int OffsideLineMessageParser::parse(int sender, const double&, const char* msg,
                                    const GameTime& current) {
  if (msg[0] != sheader()) {
    return 0;
  }
  if (std::strlen(msg) < static_cast<std::size_t>(slength())) {
    std::cerr << "OffsideLineMessageParser::parse()"
              << " Illegal message [" << msg << "]" << std::endl;
    dlog.addText(Logger::SENSOR,
                 "OffsideLineMessageParser: Failed to decode Offside Line Info [%s]", msg);
    return -1;
  }
  const double rate = AudioCodec::i().decodeCharToPercentage(msg[1]);
  if (rate == AudioCodec::ERROR_VALUE) {
    std::cerr << "OffsideLineMessageParser::parse()"
              << " Failed to read offside line" << std::endl;
    dlog.addText(Logger::SENSOR,
                 "OffsideLineMessageParser: Failed to decode Offside Line Info [%s]", msg + 1);
    return -1;
  }
  // The offside line lies on the attacking half, x from 10 to 52.
  const double x = 10.0 + 42.0 * rate;
  dlog.addText(Logger::SENSOR, "OffsideLineMessageParser: success! x=%.1f rate=%.3f", x, rate);
  M_memory->setOffsideLine(sender, x, current);
  return slength();
}

int DefenseLineMessageParser::parse(int sender, const double&, const char* msg,
                                    const GameTime& current) {
  if (msg[0] != sheader()) {
    return 0;
  }
  if (std::strlen(msg) < static_cast<std::size_t>(slength())) {
    std::cerr << "DefenseLineMessageParser::parse()"
              << " Illegal message [" << msg << "]" << std::endl;
    dlog.addText(Logger::SENSOR,
                 "DefenseLineMessageParser: Failed to decode Defense Line Info [%s]", msg);
    return -1;
  }
  const double rate = AudioCodec::i().decodeCharToPercentage(msg[1]);
  if (rate == AudioCodec::ERROR_VALUE) {
    std::cerr << "DefenseLineMessageParser::parser()"
              << " Failed to read defense line [" << msg + 1 << "]" << std::endl;
    dlog.addText(Logger::SENSOR,
                 "DefenseLineMessageParser: Failed to decode Defense Line Info [%s]", msg + 1);
    return -1;
  }
  // The mirror of the offside line: the defence line lies on the own half,
  // x from -52 to -10.
  const double x = -52.0 + 42.0 * rate;
  dlog.addText(Logger::SENSOR, "DefenseLineMessageParser::parse() success! x=%.1f rate=%.3f", x,
               rate);
  M_memory->setDefenseLine(sender, x, current);
  return slength();
}

int WaitRequestMessageParser::parse(int sender, const double&, const char* msg,
                                    const GameTime& current) {
  if (msg[0] != sheader()) {
    return 0;
  }
  M_memory->setWaitRequest(sender, current);
  return slength();
}

int PassRequestMessageParser::parse(int sender, const double&, const char* msg,
                                    const GameTime& current) {
  if (msg[0] != sheader()) {
    return 0;
  }
  const std::size_t len = std::strlen(msg);
  if (len < static_cast<std::size_t>(slength())) {
    std::cerr << "PassRequestMessageParser::parse()"
              << " Illegal pass request message [" << msg << "] len = " << len << std::endl;
    return -1;
  }
  Vector2D pos;
  if (!AudioCodec::i().decodeStr3ToPos(payload(msg, slength()), &pos)) {
    std::cerr << "PassRequestMessage::parse()"
              << " Failed to decode pass request potiiton. [" << msg + 1 << "]" << std::endl;
    dlog.addText(Logger::SENSOR, "AudioSensor: Failed to decode hey pass potiiton");
    return -1;
  }
  dlog.addText(Logger::SENSOR,
               "PassRequestMessageParser: success! sender = %d  request pos = (%.2f %.2f)", sender,
               pos.x, pos.y);
  M_memory->setPassRequest(sender, pos, current);
  return slength();
}

int StaminaMessageParser::parse(int sender, const double&, const char* msg,
                                const GameTime& current) {
  if (msg[0] != sheader()) {
    return 0;
  }
  if (std::strlen(msg) < static_cast<std::size_t>(slength())) {
    std::cerr << "StaminaMessageParser::parse()"
              << " Illegal message [" << msg << "]" << std::endl;
    dlog.addText(Logger::SENSOR, "StaminaMessageParser: Failed to decode Stamina Rate [%s]", msg);
    return -1;
  }
  const double rate = AudioCodec::i().decodeCharToPercentage(msg[1]);
  if (rate < 0.0 || 1.00001 < rate) {
    std::cerr << "StaminaMessageParser::parser()"
              << " Failed to read stamina rate [" << msg + 1 << "]" << std::endl;
    dlog.addText(Logger::SENSOR, "StaminaMessageParser: Failed to decode Stamina Rate [%s]",
                 msg + 1);
    return -1;
  }
  dlog.addText(Logger::SENSOR, "StaminaMessageParser::parse() success! rate=%f stamina=%.1f", rate,
               ServerParam::i().staminaMax() * rate);
  M_memory->setStamina(sender, rate, current);
  return slength();
}

int RecoveryMessageParser::parse(int sender, const double&, const char* msg,
                                 const GameTime& current) {
  if (msg[0] != sheader()) {
    return 0;
  }
  if (std::strlen(msg) < static_cast<std::size_t>(slength())) {
    std::cerr << "RecoveryMessageParser::parse()"
              << " Illegal message [" << msg << "]" << std::endl;
    dlog.addText(Logger::SENSOR, "RecoveryMessageParser: Failed to decode Recovery Rate [%s]", msg);
    return -1;
  }
  const double rate = AudioCodec::i().decodeCharToPercentage(msg[1]);
  if (rate == AudioCodec::ERROR_VALUE) {
    std::cerr << "RecoveryMessageParser::parser()"
              << " Failed to read recovery rate [" << msg + 1 << "]" << std::endl;
    dlog.addText(Logger::SENSOR, "RecoveryMessageParser: Failed to decode Recovery Rate [%s]",
                 msg + 1);
    return -1;
  }
  const ServerParam& param = ServerParam::i();
  dlog.addText(Logger::SENSOR, "RecoverMessageParser::parse() success! rate=%f recovery=%.3f", rate,
               param.recoverMin() + (param.recoverInit() - param.recoverMin()) * rate);
  M_memory->setRecovery(sender, rate, current);
  return slength();
}

int DribbleMessageParser::parse(int sender, const double&, const char* msg,
                                const GameTime& current) {
  if (msg[0] != sheader()) {
    return 0;
  }
  if (tooShort("DribbleMessageParser", msg, slength())) {
    return -1;
  }
  std::int64_t value = 0;
  if (!readInteger(msg, slength(), &value)) {
    std::cerr << "DribbleMessageParser::parse()"
              << " Failed to parse [" << msg + 1 << "]" << std::endl;
    dlog.addText(Logger::SENSOR, "DribbleMessageParser: Failed to decode Dribble Info [%s]",
                 msg + 1);
    return -1;
  }
  const int count = takeField(value, 10) + 1;
  Vector2D target;
  target.y = takeField(value, 136) * 0.5 - 34.0;
  target.x = value * 0.5 - 52.5;
  dlog.addText(Logger::SENSOR,
               "DribbleMessageParser: success! sender = %d  target_pos=(%.2f %.2f) count=%d",
               sender, target.x, target.y, count);
  M_memory->setDribbleTarget(sender, target, count, current);
  return slength();
}

int BallGoalieMessageParser::parse(int sender, const double&, const char* msg,
                                   const GameTime& current) {
  if (msg[0] != sheader()) {
    return 0;
  }
  if (tooShort("BallGoalieMessageParser", msg, slength())) {
    return -1;
  }
  std::int64_t value = 0;
  if (!readInteger(msg, slength(), &value)) {
    std::cerr << "BallGoalieMessageParser::parse()"
              << " Failed to parse [" << msg + 1 << "]" << std::endl;
    dlog.addText(Logger::SENSOR, "BallGoalieMessageParser: Failed to decode Goalie Info [%s]",
                 msg + 1);
    return -1;
  }
  const double max_speed = ServerParam::i().ballSpeedMax();
  const double speed_step = 2.0 * max_speed / 63.0;

  const double goalie_body = takeField(value, 360) - 180.0;
  Vector2D goalie_pos;
  goalie_pos.y = takeField(value, 400) * 0.1 - 20.0;
  goalie_pos.x = takeField(value, 160) * 0.1 + 36.5;
  Vector2D ball_vel;
  ball_vel.y = takeField(value, 63) * speed_step - max_speed;
  ball_vel.x = takeField(value, 63) * speed_step - max_speed;
  Vector2D ball_pos;
  ball_pos.y = takeField(value, 680) * 0.1 - 34.0;
  ball_pos.x = takeField(value, 1050) * 0.1 - 52.5;

  dlog.addText(Logger::SENSOR,
               "BallGoalieMessageParser: success! sender = %d  bpos(%.1f %.1f) bvel(%.1f %.1f) "
               "gpos(%.1f %.1f) gbody %.1f",
               sender, ball_pos.x, ball_pos.y, ball_vel.x, ball_vel.y, goalie_pos.x, goalie_pos.y,
               goalie_body);
  M_memory->setBall(sender, ball_pos, ball_vel, current);
  M_memory->setOpponentGoalie(sender, goalie_pos, AngleDeg(goalie_body), current);
  return slength();
}

int OnePlayerMessageParser::parse(int sender, const double&, const char* msg,
                                  const GameTime& current) {
  if (msg[0] != sheader()) {
    return 0;
  }
  PlayerField players[1];
  if (tooShort("OnePlayerMessageParser", msg, slength()) ||
      !readPlayers("OnePlayerMessageParser", msg, slength(), players, 1)) {
    return -1;
  }
  dlog.addText(Logger::SENSOR, "OnePlayerMessageParser: success! unum = %d  pos(%.1f %.1f)",
               players[0].unum, players[0].pos.x, players[0].pos.y);
  M_memory->setPlayer(sender, players[0].unum, players[0].pos, current);
  return slength();
}

int TwoPlayerMessageParser::parse(int sender, const double&, const char* msg,
                                  const GameTime& current) {
  if (msg[0] != sheader()) {
    return 0;
  }
  PlayerField players[2];
  if (tooShort("TwoPlayerMessageParser", msg, slength()) ||
      !readPlayers("TwoPlayerMessageParser", msg, slength(), players, 2)) {
    return -1;
  }
  dlog.addText(Logger::SENSOR,
               "TwoPlayerMessageParser: success! (unum=%d (%.2f %.2f)), (unum=%d (%.2f %.2f)) ",
               players[0].unum, players[0].pos.x, players[0].pos.y, players[1].unum,
               players[1].pos.x, players[1].pos.y);
  for (const PlayerField& player : players) {
    M_memory->setPlayer(sender, player.unum, player.pos, current);
  }
  return slength();
}

int ThreePlayerMessageParser::parse(int sender, const double&, const char* msg,
                                    const GameTime& current) {
  if (msg[0] != sheader()) {
    return 0;
  }
  PlayerField players[3];
  if (tooShort("ThreePlayerMessageParser", msg, slength()) ||
      !readPlayers("ThreePlayerMessageParser", msg, slength(), players, 3)) {
    return -1;
  }
  dlog.addText(Logger::SENSOR,
               "ThreePlayerMessageParser: success! (unum=%d (%.2f %.2f)), (unum=%d (%.2f %.2f)), "
               "(unum=%d (%.2f %.2f)) ",
               players[0].unum, players[0].pos.x, players[0].pos.y, players[1].unum,
               players[1].pos.x, players[1].pos.y, players[2].unum, players[2].pos.x,
               players[2].pos.y);
  for (const PlayerField& player : players) {
    M_memory->setPlayer(sender, player.unum, player.pos, current);
  }
  return slength();
}

int SelfMessageParser::parse(int sender, const double&, const char* msg, const GameTime& current) {
  if (msg[0] != sheader()) {
    return 0;
  }
  if (tooShort("SelfMessageParser", msg, slength())) {
    return -1;
  }
  std::int64_t value = 0;
  if (!readInteger(msg, slength(), &value)) {
    std::cerr << "SelfMessageParser::parse()"
              << " Failed to parse [" << msg + 1 << "]" << std::endl;
    dlog.addText(Logger::SENSOR, "SelfMessageParser: Failed to decode Player Info [%s]", msg + 1);
    return -1;
  }
  const double stamina = takeField(value, 11) * ServerParam::i().staminaMax() / 10.0;
  const double body = takeField(value, 60) * 6.0 - 180.0;
  Vector2D pos;
  pos.y = takeField(value, 171) * 0.4 - 34.0;
  pos.x = takeField(value, 264) * 0.4 - 52.5;
  dlog.addText(Logger::SENSOR,
               "SelfMessageParser: success! unum = %d  pos(%.1f %.1f) body=%.1f stamina=%f", sender,
               pos.x, pos.y, body, stamina);
  M_memory->setPlayer(sender, sender, pos, body, stamina, current);
  return slength();
}

namespace {

// The payload shared by the "T" and "O" forms: number, position and body.
struct BodyPlayerField {
  int unum;
  Vector2D pos;
  double body;
};

// Reads a "T" or "O" payload; false after the reports when it cannot be read.
bool readBodyPlayer(const char* name, const char* msg, int length, BodyPlayerField* player) {
  std::int64_t value = 0;
  if (!readInteger(msg, length, &value)) {
    std::cerr << name << "::parse()"
              << " Failed to parse [" << msg + 1 << "]" << std::endl;
    dlog.addText(Logger::SENSOR, "%s: Failed to decode Player Info [%s]", name, msg + 1);
    return false;
  }
  player->body = takeField(value, 180) * 2.0 - 180.0;
  player->pos.y = takeField(value, 98) * 0.7 - 34.0;
  player->pos.x = takeField(value, 151) * 0.7 - 52.5;
  player->unum = takeField(value, 11) + 1;
  return true;
}

}  // namespace

int TeammateMessageParser::parse(int sender, const double&, const char* msg,
                                 const GameTime& current) {
  if (msg[0] != sheader()) {
    return 0;
  }
  BodyPlayerField player;
  if (tooShort("TeammateMessageParser", msg, slength()) ||
      !readBodyPlayer("TeammateMessageParser", msg, slength(), &player)) {
    return -1;
  }
  dlog.addText(Logger::SENSOR,
               "TeammateMessageParser: success! unum = %d  pos(%.1f %.1f) body %.1f", player.unum,
               player.pos.x, player.pos.y, player.body);
  M_memory->setPlayer(sender, player.unum, player.pos, player.body, -1.0, current);
  return slength();
}

int OpponentMessageParser::parse(int sender, const double&, const char* msg,
                                 const GameTime& current) {
  if (msg[0] != sheader()) {
    return 0;
  }
  BodyPlayerField player;
  if (tooShort("OpponentMessageParser", msg, slength()) ||
      !readBodyPlayer("OpponentMessageParser", msg, slength(), &player)) {
    return -1;
  }
  dlog.addText(Logger::SENSOR,
               "OpponentMessageParser: success! unum = %d  pos(%.1f %.1f) body %.1f", player.unum,
               player.pos.x, player.pos.y, player.body);
  M_memory->setPlayer(sender, player.unum + 11, player.pos, player.body, -1.0, current);
  return slength();
}

int BallPlayerMessageParser::parse(int sender, const double&, const char* msg,
                                   const GameTime& current) {
  if (msg[0] != sheader()) {
    return 0;
  }
  if (tooShort("BallPlayerMessageParser", msg, slength())) {
    return -1;
  }
  Vector2D ball_pos, ball_vel;
  if (!AudioCodec::i().decodeStr5ToPosVel(std::string(msg + 1, 5), &ball_pos, &ball_vel)) {
    std::cerr << "***ERROR*** BallPlayerMessageParser::parse()"
              << " Failed to decode ball [" << msg + 1 << "]" << std::endl;
    dlog.addText(Logger::SENSOR, "BallPlayerMessageParser: Failed to decode Ball Info [%s]",
                 msg + 1);
    return -1;
  }
  std::int64_t value = 0;
  if (!AudioCodec::i().decodeStrToInt64(std::string(msg + 6, 4), &value)) {
    std::cerr << "BallPlayerMessageParser::parse()"
              << " Failed to parse [" << msg + 6 << "]" << std::endl;
    dlog.addText(Logger::SENSOR, "BallPlayerMessageParser: Failed to decode Player Info [%s]",
                 msg + 6);
    return -1;
  }
  const double body = takeField(value, 180) * 2.0 - 180.0;
  Vector2D pos;
  pos.y = takeField(value, 69) - 34.0;
  pos.x = takeField(value, 106) - 52.5;
  const int unum = takeField(value, 22) + 1;
  dlog.addText(Logger::SENSOR,
               "BallPlayerMessageParser: success!  bpos(%.1f %.1f) bvel(%.1f %.1f) unum=%d  "
               "pos(%.1f %.1f) body %.1f",
               ball_pos.x, ball_pos.y, ball_vel.x, ball_vel.y, unum, pos.x, pos.y, body);
  M_memory->setBall(sender, ball_pos, ball_vel, current);
  M_memory->setPlayer(sender, unum, pos, body, -1.0, current);
  return slength();
}

}  // namespace vemo
