#include "vemo/coach/event_log.h"

#include <nlohmann/json.hpp>

#include "vemo/coach/global_object.h"
#include "vemo/coach/global_world_model.h"
#include "vemo/coach/player_type_analyzer.h"
#include "vemo/common/game_time.h"
#include "vemo/common/player_param.h"
#include "vemo/common/player_type.h"
#include "vemo/common/server_param.h"

namespace vemo {

namespace {

// Keys stay in the order written, so that every line starts with the event
// name and its time.
using Event = nlohmann::ordered_json;

Event stamped(const char* name, const GameTime& time) {
  Event event;
  event["event"] = name;
  event["cycle"] = time.cycle();
  event["stopped"] = time.stopped();
  return event;
}

void writeLine(std::ofstream& out, const Event& event) {
  // Texts from the network need not be UTF-8; a bad byte must not stop
  // the log.
  out << event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
}

bool isUnum(int unum) { return 1 <= unum && unum <= 11; }

}  // namespace

EventLog::EventLog() : M_end_reason(nullptr), M_end_status(0) { M_opponent_types.fill(0); }

bool EventLog::open(const std::string& path) {
  M_out.open(path, std::ios::out | std::ios::trunc);
  return M_out.is_open();
}

void EventLog::registered(const GameTime& time, const std::string& team_name, char side,
                          double version) {
  if (!isOpen()) {
    return;
  }
  Event event = stamped("registered", time);
  event["team"] = team_name;
  event["side"] = std::string(1, side);
  event["version"] = version;
  writeLine(M_out, event);
}

void EventLog::serverParam(const GameTime& time, const ServerParam& param) {
  if (!isOpen()) {
    return;
  }
  Event event = stamped("parameters", time);
  event["kind"] = "server_param";
  event["synch_mode"] = param.synchMode();
  event["slow_down_factor"] = param.slowDownFactor();
  event["half_time"] = param.halfTime();
  event["say_coach_cnt_max"] = param.coachSayCountMax();
  writeLine(M_out, event);
}

void EventLog::playerParam(const GameTime& time, const PlayerParam& param) {
  if (!isOpen()) {
    return;
  }
  Event event = stamped("parameters", time);
  event["kind"] = "player_param";
  event["player_types"] = param.playerTypes();
  event["pt_max"] = param.ptMax();
  event["allow_mult_default_type"] = param.allowMultDefaultType();
  writeLine(M_out, event);
}

void EventLog::playerTypesOffered(const GameTime& time, const PlayerTypeSet& types,
                                  const ServerParam& param) {
  if (!isOpen()) {
    return;
  }
  // Named as the columns of the table the strategy prints.
  Event rows = Event::array();
  for (const PlayerTypeSet::PlayerTypeMap::value_type& entry : types.playerTypeMap()) {
    const PlayerType& type = entry.second;
    Event row;
    row["id"] = type.id();
    row["speed"] = type.realSpeedMax();
    row["step"] = type.cyclesToReachMaxSpeed();
    row["inc"] = type.staminaIncMax();
    row["power"] = type.getDashPowerToKeepMaxSpeed(param);
    row["stam"] = type.getOneStepStaminaComsumption(param);
    row["decay"] = type.playerDecay();
    row["moment"] = type.inertiaMoment();
    row["dprate"] = type.dashPowerRate();
    row["karea"] = type.kickableArea();
    row["krand"] = type.kickRand();
    row["effmax"] = type.effortMax();
    row["effmin"] = type.effortMin();
    rows.push_back(row);
  }
  Event event = stamped("player_types", time);
  event["types"] = rows;
  writeLine(M_out, event);
}

void EventLog::substitution(const GameTime& time, int unum, int type, bool sent) {
  if (!isOpen()) {
    return;
  }
  Event event = stamped("substitution", time);
  event["unum"] = unum;
  event["type"] = type;
  event["sent"] = sent;
  writeLine(M_out, event);
}

void EventLog::substitutionAccepted(const GameTime& time, int unum, int type) {
  if (!isOpen()) {
    return;
  }
  Event event = stamped("substitution_ok", time);
  event["unum"] = unum;
  event["type"] = type;
  writeLine(M_out, event);
}

void EventLog::opponentSubstitution(const GameTime& time, int unum) {
  if (!isOpen() || !isUnum(unum)) {
    return;
  }
  M_opponent_types[unum - 1] = -1;
  Event event = stamped("opponent_substitution", time);
  event["unum"] = unum;
  writeLine(M_out, event);
}

void EventLog::determinations(const GlobalWorldModel& world) {
  if (!isOpen()) {
    return;
  }
  for (int unum = 1; unum <= 11; ++unum) {
    const int type = world.heteroID(world.theirSide(), unum);
    int& known = M_opponent_types[unum - 1];
    const GlobalPlayerObject* player = world.opponent(unum);
    // Without the motion check a substituted goalie is taken for the default
    // type, silently: that is no determination.
    const bool goalie_taken_for_default = player && player->goalie() && !world.analyzeMotion();
    if (known == -1 && type != -1 && !goalie_taken_for_default) {
      Event event = stamped("determined", world.time());
      event["unum"] = unum;
      event["type"] = type;
      const char* check = world.analyzer().settledBy(unum);
      event["check"] = check && *check ? Event(check) : Event();
      writeLine(M_out, event);
    }
    known = type;
  }
}

void EventLog::announcement(const GameTime& time, const std::string& text, bool sent) {
  if (!isOpen()) {
    return;
  }
  Event event = stamped("announcement", time);
  event["text"] = text;
  event["sent"] = sent;
  writeLine(M_out, event);
}

void EventLog::announcementAccepted(const GameTime& time) {
  if (!isOpen()) {
    return;
  }
  writeLine(M_out, stamped("announcement_ok", time));
}

void EventLog::refusal(const GameTime& time, const char* reply) {
  if (!isOpen()) {
    return;
  }
  Event event = stamped("refusal", time);
  event["text"] = reply;
  writeLine(M_out, event);
}

void EventLog::playMode(const GameTime& time, const char* mode) {
  if (!isOpen()) {
    return;
  }
  Event event = stamped("play_mode", time);
  event["mode"] = mode;
  writeLine(M_out, event);
}

void EventLog::noteEnd(const char* reason, int status) {
  if (M_end_reason == nullptr) {
    M_end_reason = reason;
    M_end_status = status;
  }
}

void EventLog::end(const GameTime& time, bool killed) {
  if (!isOpen()) {
    return;
  }
  Event event = stamped("end", time);
  event["reason"] = killed ? "signal" : M_end_reason ? M_end_reason : "stopped";
  event["status"] = killed ? 1 : M_end_status;
  writeLine(M_out, event);
  M_out.close();
}

}  // namespace vemo
