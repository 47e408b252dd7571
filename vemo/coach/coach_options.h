#ifndef VEMO_COACH_COACH_OPTIONS_H
#define VEMO_COACH_COACH_OPTIONS_H

namespace vemo {

class CmdLineParser;
class CoachConfig;
class GameTime;
class ParamMap;

// How the coach's options were read.
enum class OptionsRead { Read, Help, Refused };

// Reads the system options (help, coach-config), then the coach's (into
// config) and the strategy's from the configuration file and the command
// line. The help, when asked for, is printed with the strategy's options
// after the coach's (when there are any). Refused when a value could not be
// read or the protocol version is not supported (each reported).
OptionsRead readCoachOptions(CmdLineParser& cmd_parser, CoachConfig& config, ParamMap& strategy);

// Sets the debug log's levels as config asks, its lines stamped with time.
void setDebugLevels(const CoachConfig& config, const GameTime* time);

}  // namespace vemo

#endif
