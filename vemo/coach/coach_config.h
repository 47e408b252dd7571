#ifndef VEMO_COACH_COACH_CONFIG_H
#define VEMO_COACH_COACH_CONFIG_H

#include <cstddef>
#include <string>

namespace vemo {

class ParamMap;

// Every setting of the coach client: identity, protocol version, server
// address, timing, feature switches, team graphic, log files and debug
// levels. A plain value object; the owner fills it from the configuration
// file and the command line through the options of createParamMap().
class CoachConfig {
 public:
  // The longest team name the server reads in a registration.
  static constexpr std::size_t TEAM_NAME_MAX_LENGTH = 15;
  // The longest coach name the server reads in a registration.
  static constexpr std::size_t COACH_NAME_MAX_LENGTH = 127;

  // Sets every default (setDefaultParam()).
  CoachConfig();

  // Restores every setting to its default.
  void setDefaultParam();

  // Registers every setting as an option of param_map, bound to this object,
  // which must outlive every parse through the map.
  void createParamMap(ParamMap& param_map);

  const std::string& teamName() const { return M_team_name; }
  const std::string& coachName() const { return M_coach_name; }
  // Protocol version written into the registration command.
  double version() const { return M_version; }
  bool useCoachName() const { return M_use_coach_name; }

  // Wait interval of the receive loop, in milliseconds.
  int intervalMSec() const { return M_interval_msec; }
  // Silence of the server, in seconds, after which the coach gives up.
  int serverWaitSeconds() const { return M_server_wait_seconds; }
  // Seconds to go on registering, every half second, while the server
  // answers that the team has no players yet; 0 gives up at once.
  int waitForTeam() const { return M_wait_for_team; }
  // The exit status when the server goes silent (stopped or killed) before
  // the match's end; 0 ends such a run as a whole match does.
  int unfinishedMatchStatus() const { return M_unfinished_match_status; }

  const std::string& host() const { return M_host; }
  int port() const { return M_port; }
  // Compression level to request (1 to 9); anything else requests none.
  int compression() const { return M_compression; }

  bool useEye() const { return M_use_eye; }
  bool hearSay() const { return M_hear_say; }
  // Whether every say message of our players that cannot be decoded gets
  // the decoders' report on standard error; off, one line per player at the
  // end counts them.
  bool sayReports() const { return M_say_reports; }
  // Whether the type analyzer also reads the opponents' decay from their
  // motion; off, it rules types out as it did before that check.
  bool analyzeMotion() const { return M_analyze_motion; }
  bool useFreeform() const { return M_use_freeform; }
  bool useHetero() const { return M_use_hetero; }
  // Whether the strategy gives worn-out field players a fresh start with
  // substitutions after kick-off (with use_hetero); off, it substitutes only
  // before kick-off.
  bool refreshSubstitutions() const { return M_refresh_substitutions; }

  bool useTeamGraphic() const { return M_use_team_graphic; }
  // XPM file of the team graphic; empty means the built-in picture.
  const std::string& teamGraphicFile() const { return M_team_graphic_file; }
  int maxTeamGraphicPerCycle() const { return M_max_team_graphic_per_cycle; }

  bool debug() const { return M_debug; }
  const std::string& logDir() const { return M_log_dir; }
  bool offlineLogging() const { return M_offline_logging; }
  const std::string& offlineLogExt() const { return M_offline_log_ext; }
  bool offlineClientMode() const { return M_offline_client_mode; }
  const std::string& debugLogExt() const { return M_debug_log_ext; }
  // Record the coach's events, one JSON object per line.
  bool eventLogging() const { return M_event_logging; }
  // Cycles between two records of the players' estimated condition in the
  // event log: 1 records every cycle, 0 or less none.
  int conditionLogInterval() const { return M_condition_log_interval; }
  // Whether the log names start with the date and time of the run's start
  // (YYYYMMDDhhmmss-, as the server dates its own logs), so that no run
  // writes over another's; a replay then reads the newest dated offline log.
  bool logDated() const { return M_log_dated; }
  // Whether the end of the run prints what the coach did.
  bool summary() const { return M_summary; }

  // Debug level switches; they take effect only when debug() is on.
  bool debugSystem() const { return M_debug_system; }
  bool debugSensor() const { return M_debug_sensor; }
  bool debugWorld() const { return M_debug_world; }
  bool debugAction() const { return M_debug_action; }
  bool debugIntercept() const { return M_debug_intercept; }
  bool debugKick() const { return M_debug_kick; }
  bool debugDribble() const { return M_debug_dribble; }
  bool debugPass() const { return M_debug_pass; }
  bool debugCross() const { return M_debug_cross; }
  bool debugShoot() const { return M_debug_shoot; }
  bool debugClear() const { return M_debug_clear; }
  bool debugTeam() const { return M_debug_team; }
  bool debugRole() const { return M_debug_role; }
  bool debugAnalyzer() const { return M_debug_analyzer; }
  bool debugRecursive() const { return M_debug_recursive; }

 private:
  std::string M_team_name;
  std::string M_coach_name;
  double M_version;
  bool M_use_coach_name;

  int M_interval_msec;
  int M_server_wait_seconds;
  int M_wait_for_team;
  int M_unfinished_match_status;

  std::string M_host;
  int M_port;
  int M_compression;

  bool M_use_eye;
  bool M_hear_say;
  bool M_say_reports;
  bool M_analyze_player_type;
  bool M_analyze_motion;
  bool M_use_advise;
  bool M_use_freeform;
  bool M_use_hetero;
  bool M_refresh_substitutions;

  bool M_use_team_graphic;
  std::string M_team_graphic_file;
  int M_max_team_graphic_per_cycle;

  bool M_debug;
  std::string M_log_dir;
  bool M_offline_logging;
  std::string M_offline_log_ext;
  bool M_offline_client_mode;
  std::string M_debug_log_ext;
  bool M_event_logging;
  int M_condition_log_interval;
  bool M_log_dated;
  bool M_summary;

  bool M_debug_system;
  bool M_debug_sensor;
  bool M_debug_world;
  bool M_debug_action;
  bool M_debug_intercept;
  bool M_debug_kick;
  bool M_debug_dribble;
  bool M_debug_pass;
  bool M_debug_cross;
  bool M_debug_shoot;
  bool M_debug_clear;
  bool M_debug_team;
  bool M_debug_role;
  bool M_debug_analyzer;
  bool M_debug_recursive;
};

}  // namespace vemo

#endif
