/*
 * Gives the coach's settings their starting values and offers each of them as a named option. The
 * constructor fills the fields with defaults, then createParamMap() hands out their addresses, so
 * that parsing writes into this object. readCoachOptions() builds the map, parses the
 * configuration file if one is named and the command line last, and only then checks the protocol
 * version. Defaults are assigned directly, so they do not pass the rules set on the options.
 */
#include "vemo/coach/coach_config.h"

#include <climits>

#include "vemo/param/param_map.h"

namespace vemo {

CoachConfig::CoachConfig() { setDefaultParam(); }

// The class gives its fields no initializers, so a number or flag left out here would be read
// uninitialized. Calling this after a parse discards the values that were read.
void CoachConfig::setDefaultParam() {
  M_team_name = "KORVAN_base";
  M_coach_name = "Coach_base";
  // Must stay at least 1.0 and below 14.0, the range readCoachOptions() accepts.
  M_version = 13.0;
  M_use_coach_name = false;

  M_interval_msec = 50;
  // With a wait interval of 50 ms, 5 seconds of silence are about 100 waits.
  M_server_wait_seconds = 5;
  M_wait_for_team = 0;
  // Differs from 0, so that a calling script can tell a match cut short from a whole one.
  M_unfinished_match_status = 2;

  M_host = "localhost";
  M_port = 6002;
  // Lies outside 1 to 9, so no compression is requested; the option's rule admits -1 and 0 for
  // this.
  M_compression = -1;

  M_use_eye = true;
  M_hear_say = true;
  M_say_reports = false;
  M_analyze_player_type = true;
  M_analyze_motion = true;
  M_use_advise = true;
  M_use_freeform = true;
  M_use_hetero = true;
  M_refresh_substitutions = false;

  M_use_team_graphic = false;
  M_team_graphic_file = "";
  M_max_team_graphic_per_cycle = 32;

  M_debug = false;
  M_log_dir = "/tmp";
  M_offline_logging = false;
  M_offline_log_ext = ".ocl";
  M_offline_client_mode = false;
  M_debug_log_ext = ".log";
  M_event_logging = false;
  // At 10, a stretch of 3000 cycles gives about 300 records.
  M_condition_log_interval = 10;
  M_log_dated = true;
  M_summary = true;

  M_debug_system = false;
  M_debug_sensor = false;
  M_debug_world = false;
  M_debug_action = false;
  M_debug_intercept = false;
  M_debug_kick = false;
  M_debug_dribble = false;
  M_debug_pass = false;
  M_debug_cross = false;
  M_debug_shoot = false;
  M_debug_clear = false;
  M_debug_team = false;
  M_debug_role = false;
  M_debug_analyzer = false;
  M_debug_recursive = false;
}

// An entry holds the long name, the short name (may be empty), the target, the help text and, for
// some, a rule. The long names are also the keys of the configuration file, because
// readCoachOptions() builds that file's map from them; renaming one breaks existing files. A new
// setting needs a field, a default and an entry here.
void CoachConfig::createParamMap(ParamMap& param_map) {
  // A value outside its rule is refused at the start: a port of another
  // match, an interval the client would not take, a name the server would
  // not read.
  // clang-format off
  param_map.add()
      ("team_name", "t", &M_team_name, "", ServerName{TEAM_NAME_MAX_LENGTH})
      ("version", "v", &M_version, "")
      ("coach_name", "", &M_coach_name, "", ServerName{COACH_NAME_MAX_LENGTH})
      ("use_coach_name", "", &M_use_coach_name, "")
      ("interval_msec", "", &M_interval_msec, "", IntRange{10, INT_MAX})
      ("server_wait_seconds", "", &M_server_wait_seconds, "", IntRange{0, INT_MAX})
      ("wait_for_team", "", &M_wait_for_team, "", IntRange{0, INT_MAX})
      ("unfinished_match_status", "", &M_unfinished_match_status, "", IntRange{0, 255})
      ("host", "h", &M_host, "")
      ("port", "p", &M_port, "", IntRange{1, 65535})
      ("compression", "", &M_compression, "", IntRange{-1, 9})
      ("use_eye", "", &M_use_eye, "")
      ("hear_say", "", &M_hear_say, "")
      ("say_reports", "", &M_say_reports, "")
      ("analyze_player_type", "", &M_analyze_player_type, "")
      ("analyze_motion", "", &M_analyze_motion, "")
      ("use_advise", "", &M_use_advise, "")
      ("use_freeform", "", &M_use_freeform, "")
      ("use_hetero", "", &M_use_hetero, "")
      ("refresh_substitutions", "", &M_refresh_substitutions, "")
      ("use_team_graphic", "", &M_use_team_graphic, "")
      ("team_graphic_file", "", &M_team_graphic_file, "")
      ("max_team_graphic_per_cycle", "", &M_max_team_graphic_per_cycle, "", IntRange{0, INT_MAX})
      ("debug", "", BoolSwitch(&M_debug), "")
      ("log_dir", "", &M_log_dir, "")
      ("offline_logging", "", BoolSwitch(&M_offline_logging), "")
      ("offline_log_ext", "", &M_offline_log_ext, "")
      ("offline_client_mode", "", BoolSwitch(&M_offline_client_mode), "")
      ("debug_log_ext", "", &M_debug_log_ext, "")
      ("event_logging", "", BoolSwitch(&M_event_logging), "")
      ("condition_log_interval", "", &M_condition_log_interval, "")
      ("log_dated", "", &M_log_dated, "")
      ("summary", "", &M_summary, "")
      ("debug_system", "", BoolSwitch(&M_debug_system), "")
      ("debug_sensor", "", BoolSwitch(&M_debug_sensor), "")
      ("debug_world", "", BoolSwitch(&M_debug_world), "")
      ("debug_action", "", BoolSwitch(&M_debug_action), "")
      ("debug_intercept", "", BoolSwitch(&M_debug_intercept), "")
      ("debug_kick", "", BoolSwitch(&M_debug_kick), "")
      ("debug_dribble", "", BoolSwitch(&M_debug_dribble), "")
      ("debug_pass", "", BoolSwitch(&M_debug_pass), "")
      ("debug_cross", "", BoolSwitch(&M_debug_cross), "")
      ("debug_shoot", "", BoolSwitch(&M_debug_shoot), "")
      ("debug_clear", "", BoolSwitch(&M_debug_clear), "")
      ("debug_team", "", BoolSwitch(&M_debug_team), "")
      ("debug_role", "", BoolSwitch(&M_debug_role), "")
      ("debug_analyzer", "", BoolSwitch(&M_debug_analyzer), "")
      ("debug_recursive", "", BoolSwitch(&M_debug_recursive), "");
  // clang-format on
}

}  // namespace vemo
