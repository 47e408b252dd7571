/*
 * Records what happens to the coach as one JSON object per line, and passes many of the same
 * events to a summary of the run. Methods that feed the summary do so before they ask whether the
 * log is open, so its counts do not depend on logging. The opponents' types are remembered between
 * calls: opponentSubstitution() marks one unknown, and determinations() reports when it becomes
 * known again. At the end, noteEnd() keeps the reason and end() writes it and closes the file.
 */
#include "vemo/coach/event_log.h"

#include <initializer_list>
#include <nlohmann/json.hpp>
#include <utility>

#include "vemo/coach/global_object.h"
#include "vemo/coach/global_world_model.h"
#include "vemo/coach/parameter_receipt.h"
#include "vemo/coach/player_condition.h"
#include "vemo/coach/player_type_analyzer.h"
#include "vemo/coach/text_scan.h"
#include "vemo/common/game_time.h"
#include "vemo/common/player_param.h"
#include "vemo/common/player_type.h"
#include "vemo/common/server_param.h"

namespace vemo {

namespace {

// Keys stay in the order written, so that every line starts with the event
// name and its time.
using Event = nlohmann::ordered_json;

// One field of an event: its key and value.
using Field = std::pair<const char*, Event>;

// Writes the event name at time with its fields, in order, as one line.
// Callers check first that the log is open: building the fields allocates,
// and the coach reports play modes and more every cycle without a log.
void writeEvent(std::ofstream& out, const char* name, const GameTime& time,
                std::initializer_list<Field> fields) {
  // The three common keys go in first to lead the line; a field with one of these names would
  // overwrite its value. Line breaks inside texts are escaped by the dump, so an event stays on
  // one line, and the flush hands it to the system at once, so that a process killed later loses
  // no finished line.
  Event event;
  event["event"] = name;
  event["cycle"] = time.cycle();
  event["stopped"] = time.stopped();
  for (const Field& field : fields) {
    event[field.first] = field.second;
  }
  // Texts from the network need not be UTF-8; a bad byte must not stop
  // the log.
  out << event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n' << std::flush;
}

}  // namespace

// Starting at 0 rather than -1 keeps the first determinations() from reporting types that were
// known from the beginning.
EventLog::EventLog() : M_end_reason(nullptr), M_end_status(0) { M_opponent_types.fill(0); }

// An existing file at path is emptied. On false the coach can go on: the events still reach the
// summary.
bool EventLog::open(const std::string& path) {
  M_out.open(path, std::ios::out | std::ios::trunc);
  return M_out.is_open();
}

void EventLog::registered(const GameTime& time, const std::string& team_name, char side,
                          double version) {
  if (!isOpen()) {
    return;
  }
  // The side is made a string because a bare char would become a number in JSON, 'l' turning into
  // 108.
  writeEvent(M_out, "registered", time,
             {{"team", team_name}, {"side", std::string(1, side)}, {"version", version}});
}

// Each attempt adds a warning, so two attempts at the same command pass the same warning text
// twice.
void EventLog::resent(const GameTime& time, const char* what, int attempt) {
  M_summary.warning(std::string("resent ") + what);
  if (!isOpen()) {
    return;
  }
  writeEvent(M_out, "resent", time, {{"what", what}, {"attempt", attempt}});
}

void EventLog::lateRegistration(const GameTime& time, const std::vector<const char*>& skipped) {
  M_summary.warning("late registration");
  if (!isOpen()) {
    return;
  }
  writeEvent(M_out, "late_registration", time, {{"skipped", skipped}});
}

void EventLog::compressionDetected(const GameTime& time, bool on) {
  M_summary.warning("compression switched");
  if (!isOpen()) {
    return;
  }
  writeEvent(M_out, "compression_detected", time, {{"on", on}});
}

void EventLog::serverParam(const GameTime& time, const ServerParam& param) {
  if (!isOpen()) {
    return;
  }
  // Shares its event name with playerParam(); a reader tells the two apart by kind.
  writeEvent(M_out, "parameters", time,
             {{"kind", "server_param"},
              {"synch_mode", param.synchMode()},
              {"slow_down_factor", param.slowDownFactor()},
              {"half_time", param.halfTime()},
              {"say_coach_cnt_max", param.coachSayCountMax()}});
}

void EventLog::playerParam(const GameTime& time, const PlayerParam& param) {
  if (!isOpen()) {
    return;
  }
  writeEvent(M_out, "parameters", time,
             {{"kind", "player_param"},
              {"player_types", param.playerTypes()},
              {"pt_max", param.ptMax()},
              {"allow_mult_default_type", param.allowMultDefaultType()}});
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
    // This value and stam depend on the server's parameters as well as the type, so param must be
    // filled before the types are logged.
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
  writeEvent(M_out, "player_types", time, {{"types", rows}});
}

// An attempt that was not sent is recorded too, with sent false. The acceptance is a separate
// event, written by substitutionAccepted().
void EventLog::substitution(const GameTime& time, int unum, int type, bool sent) {
  M_summary.substitution(time.cycle(), unum, type, sent);
  if (!isOpen()) {
    return;
  }
  writeEvent(M_out, "substitution", time, {{"unum", unum}, {"type", type}, {"sent", sent}});
}

void EventLog::refresh(const GameTime& time, int unum, int type, const char* reason, long saving,
                       bool sent) {
  M_summary.refresh(unum, type);
  if (!isOpen()) {
    return;
  }
  writeEvent(
      M_out, "refresh", time,
      {{"unum", unum}, {"type", type}, {"reason", reason}, {"saving", saving}, {"sent", sent}});
}

void EventLog::parametersMissing(const GameTime& time, const ParameterReceipt& receipt) {
  // A complete receipt adds no warning, but its line is still written.
  if (!receipt.complete()) {
    M_summary.warning("parameters missing");
  }
  if (!isOpen()) {
    return;
  }
  writeEvent(M_out, "parameters_missing", time, {{"missing", receipt.missing()}});
}

void EventLog::playerTypesMissing(const GameTime& time, const ParameterReceipt& receipt) {
  if (!isOpen()) {
    return;
  }
  writeEvent(M_out, "player_types_missing", time,
             {{"ids", receipt.missingPlayerTypes()}, {"count", receipt.missingPlayerTypeCount()}});
}

void EventLog::refreshForgotten(const GameTime& time, int unum, int type) {
  M_summary.refreshForgotten(unum, type);
  if (!isOpen()) {
    return;
  }
  writeEvent(M_out, "refresh_forgotten", time, {{"unum", unum}, {"type", type}});
}

void EventLog::substitutionAccepted(const GameTime& time, int unum, int type) {
  M_summary.substitutionAccepted(unum, type);
  if (!isOpen()) {
    return;
  }
  writeEvent(M_out, "substitution_ok", time, {{"unum", unum}, {"type", type}});
}

void EventLog::opponentSubstitution(const GameTime& time, int unum) {
  // The number is used as an index below, so one out of range is dropped before it touches the
  // summary or the array.
  if (!isUnum(unum)) {
    return;
  }
  M_summary.opponentSubstitution();
  // Marks the type unknown, so that finding it counts again even if it is the same as before. The
  // world must already give -1 for this player, or the next determinations() takes the old type
  // for a new finding.
  M_opponent_types[unum] = -1;
  if (!isOpen()) {
    return;
  }
  writeEvent(M_out, "opponent_substitution", time, {{"unum", unum}});
}

// Compares each opponent's type with the one seen at the last call and reports only a change from
// -1 to a type. If successive calls see 0, -1, 5, 5, only the third reports, with type 5. A direct
// change from one known type to another is stored silently.
void EventLog::determinations(const GlobalWorldModel& world) {
  for (int unum = 1; unum <= TEAM_SIZE; ++unum) {
    const int type = world.heteroID(world.theirSide(), unum);
    int& known = M_opponent_types[unum];
    // May be null; such a player is not treated as a goalie, and its type still counts as
    // determined.
    const GlobalPlayerObject* player = world.opponent(unum);
    // Without the motion check a substituted goalie is taken for the default
    // type, silently: that is no determination.
    const bool goalie_taken_for_default = player && player->goalie() && !world.analyzeMotion();
    if (known == -1 && type != -1 && !goalie_taken_for_default) {
      M_summary.determined();
      if (isOpen()) {
        const char* check = world.analyzer().settledBy(unum);
        // A missing or empty check name is written as JSON null.
        writeEvent(
            M_out, "determined", world.time(),
            {{"unum", unum}, {"type", type}, {"check", check && *check ? Event(check) : Event()}});
      }
    }
    // Stored even when a goalie's type was passed over above, so that later calls see no change
    // and stay silent too.
    known = type;
  }
}

void EventLog::announcement(const GameTime& time, const std::string& text, bool sent) {
  M_summary.announcement(sent);
  if (!isOpen()) {
    return;
  }
  writeEvent(M_out, "announcement", time, {{"text", text}, {"sent", sent}});
}

void EventLog::announcementAccepted(const GameTime& time) {
  M_summary.announcementAccepted();
  if (!isOpen()) {
    return;
  }
  writeEvent(M_out, "announcement_ok", time, {});
}

void EventLog::refusal(const GameTime& time, const char* reply) {
  // The summary gets only the word taken from the reply, while the log keeps the full text. The
  // reply must not be null, since the JSON string is built from it.
  M_summary.warning("refusal " + refusalWord(reply));
  if (!isOpen()) {
    return;
  }
  writeEvent(M_out, "refusal", time, {{"text", reply}});
}

void EventLog::playMode(const GameTime& time, const char* mode) {
  if (!isOpen()) {
    return;
  }
  writeEvent(M_out, "play_mode", time, {{"mode", mode}});
}

void EventLog::condition(const GameTime& time, const GlobalWorldModel& world,
                         const PlayerConditionEstimator& estimator) {
  if (!isOpen()) {
    return;
  }
  const auto players = [&](SideID side) {
    // Made an array explicitly, because a default value would print as null instead of [] when no
    // player of the side has an estimate.
    Event list = Event::array();
    for (int unum = 1; unum <= TEAM_SIZE; ++unum) {
      const PlayerCondition& c = estimator.condition(side, unum);
      // Players without an estimate are left out, so a reader must go by unum and not by position
      // in the list.
      if (c.estimated) {
        Event player = {{"unum", unum},           {"type", world.heteroID(side, unum)},
                        {"stamina", c.stamina},   {"effort", c.effort},
                        {"recovery", c.recovery}, {"capacity", c.capacity}};
        const ConditionBounds& b = estimator.bounds(side, unum);
        // The four bound keys appear only when bounds exist; readers must treat them as optional.
        if (b.low.estimated) {
          player["stamina_low"] = b.low.stamina;
          player["stamina_high"] = b.high.stamina;
          player["capacity_low"] = b.capacityLow();
          player["capacity_high"] = b.capacityHigh();
        }
        list.push_back(player);
      }
    }
    return list;
  };
  writeEvent(M_out, "condition", time,
             {{"own", players(world.ourSide())}, {"opponent", players(world.theirSide())}});
}

void EventLog::cycleJump(const GameTime& time, const GameTime& from) {
  M_summary.warning("cycle jump");
  if (isOpen()) {
    // A jump from cycle 100 to 103 gives cycle 103, from 100 and to 103.
    writeEvent(M_out, "cycle_jump", time, {{"from", from.cycle()}, {"to", time.cycle()}});
  }
}

// ConditionHearing::hear() calls this when a message holds a condition block but does not decode
// whole; unum is its sender.
void EventLog::foreignSpeaker(const GameTime& time, int unum) {
  M_summary.warning("own say protocol");
  if (isOpen()) {
    writeEvent(M_out, "foreign_speaker", time, {{"unum", unum}});
  }
}

void EventLog::noteEnd(const char* reason, int status) {
  // The first reason wins, so what follows from the first cause cannot hide it. Only the pointer
  // is kept: the text must live until end(), as a string literal does.
  if (M_end_reason == nullptr) {
    M_end_reason = reason;
    M_end_status = status;
  }
}

void EventLog::end(const GameTime& time, bool killed) {
  if (!isOpen()) {
    return;
  }
  // A kill outranks any noted reason and gives status 1. Otherwise the noted pair is written, or
  // "stopped" with status 0 when noteEnd() was not called.
  writeEvent(M_out, "end", time,
             {{"reason", killed         ? "signal"
                         : M_end_reason ? M_end_reason
                                        : "stopped"},
              {"status", killed ? 1 : M_end_status}});
  M_out.close();
}

}  // namespace vemo
