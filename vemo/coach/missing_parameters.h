#ifndef VEMO_COACH_MISSING_PARAMETERS_H
#define VEMO_COACH_MISSING_PARAMETERS_H

#include <climits>
#include <string>
#include <vector>

namespace vemo {

class EventLog;
class GameTime;
class ParameterReceipt;

// Says, once per change, which parameter messages are still missing (a
// warning and the event log), and once which player types have no record.
// The server sends its parameter messages in one burst before the first
// view: by a view, what has not come was lost.
class MissingParameters {
 public:
  // Looks at receipt at a view at now (the first view looks even when no
  // message came). Each line written starts with team, " coach: " and
  // world_time.
  void report(const ParameterReceipt& receipt, const GameTime& now, const std::string& team,
              const GameTime& world_time, EventLog& log);

 private:
  // The receipt's revision looked at, the names missing then, and whether
  // the missing player types were reported.
  unsigned long M_revision = ULONG_MAX;
  std::vector<std::string> M_missing;
  bool M_player_types_said = false;
};

}  // namespace vemo

#endif
