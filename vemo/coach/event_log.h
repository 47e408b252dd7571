#ifndef VEMO_COACH_EVENT_LOG_H
#define VEMO_COACH_EVENT_LOG_H

#include <fstream>
#include <string>
#include <vector>

#include "vemo/coach/run_summary.h"
#include "vemo/common/uniform_number.h"

namespace vemo {

class GameTime;
class GlobalWorldModel;
class ParameterReceipt;
class PlayerConditionEstimator;
class PlayerParam;
class PlayerTypeSet;
class ServerParam;

// What the coach learned and did, for people and tools: one JSON object per
// line, each with its "event" name and the server time ("cycle",
// "stopped"), written and flushed as it happens so that the file is whole
// however the process ends. Every call writes nothing while the log is
// closed, but tells the run's summary all the same; texts from the network
// are written with invalid bytes replaced.
class EventLog {
 public:
  EventLog();

  // Opens path for writing, truncated; false when it cannot be opened.
  bool open(const std::string& path);
  bool isOpen() const { return M_out.is_open(); }

  // The server accepted the coach on side 'l' or 'r'.
  void registered(const GameTime& time, const std::string& team_name, char side, double version);
  // A request whose answer did not come was sent again: what ("init",
  // "team_names", "eye") and the count of sends, this one included.
  void resent(const GameTime& time, const char* what, int attempt);
  // The first view or play mode after the registration showed the match
  // past its kick-off: what the coach does only before kick-off and missed.
  void lateRegistration(const GameTime& time, const std::vector<const char*>& skipped);
  // A datagram showed the server compressing (on) or plain (off) against
  // what the coach had agreed, and the coach followed it.
  void compressionDetected(const GameTime& time, bool on);
  // A server or player parameter set arrived: the figures the coach's
  // decisions depend on.
  void serverParam(const GameTime& time, const ServerParam& param);
  void playerParam(const GameTime& time, const PlayerParam& param);
  // What the coach still lacks of the server's parameter messages, by name
  // ("server_param", "player_param", "player_type ID"); an empty list once
  // all have come.
  void parametersMissing(const GameTime& time, const ParameterReceipt& receipt);
  // The ids of the player types without a record (at most
  // ParameterReceipt::LISTED of them) and how many there are.
  void playerTypesMissing(const GameTime& time, const ParameterReceipt& receipt);
  // The types on offer with the figures the strategy rates them by.
  void playerTypesOffered(const GameTime& time, const PlayerTypeSet& types,
                          const ServerParam& param);
  // A type change of our player unum; sent is false when it could not leave.
  void substitution(const GameTime& time, int unum, int type, bool sent);
  // A substitution after kick-off to give our worn-out player unum a fresh
  // start: the reason, the cycles of worn-out play it saves before the half
  // ends, and whether it could leave.
  void refresh(const GameTime& time, int unum, int type, const char* reason, long saving,
               bool sent);
  // The substitution of our player unum to the type got no answer in time
  // and is given up.
  void refreshForgotten(const GameTime& time, int unum, int type);
  // The server confirmed that our player unum has the type.
  void substitutionAccepted(const GameTime& time, int unum, int type);
  // The server reported that opponent unum changed its type.
  void opponentSubstitution(const GameTime& time, int unum);
  // One "determined" event for each substituted opponent whose type the
  // world model has learned since the last call (a goalie's type is taken
  // for granted, not determined).
  void determinations(const GlobalWorldModel& world);
  // A freeform message to our players; sent is false when it was held back
  // or could not leave.
  void announcement(const GameTime& time, const std::string& text, bool sent);
  // The server confirmed a freeform message.
  void announcementAccepted(const GameTime& time);
  // An "(error ...)" or "(warning ...)" answer of the server.
  void refusal(const GameTime& time, const char* reply);
  // The referee announced a new play mode, as the referee worded it.
  void playMode(const GameTime& time, const char* mode);
  // The estimated condition of every own player ("own") and of every
  // opponent whose type is known ("opponent"): unum, type, stamina,
  // effort, recovery and capacity of each, and for our players the bounds
  // of the stamina and the capacity that the motion allows (stamina_low,
  // stamina_high, capacity_low, capacity_high).
  void condition(const GameTime& time, const GlobalWorldModel& world,
                 const PlayerConditionEstimator& estimator);
  // A view far ahead of the one before ("from", "to": their cycles)
  // started the condition estimate again.
  void cycleJump(const GameTime& time, const GameTime& from);
  // Own player unum said a message with a condition block of ours that does
  // not decode whole: its team speaks a protocol of its own, and nothing it
  // says counts any more.
  void foreignSpeaker(const GameTime& time, int unum);

  // Notes why the run is ending and the exit status that goes with it; the
  // first note stands.
  void noteEnd(const char* reason, int status);
  // What the run did, as the calls above told it, log or no log.
  const RunSummary& summary() const { return M_summary; }

  // Writes the end event and closes the log: the noted reason and status,
  // or "signal" and 1 when killed.
  void end(const GameTime& time, bool killed);

 private:
  std::ofstream M_out;
  // Each opponent's type as the world model had it at the last look.
  PerUnum<int> M_opponent_types;
  const char* M_end_reason;
  int M_end_status;
  RunSummary M_summary;
};

}  // namespace vemo

#endif
