/*
 * Checks the coach's options from registration to the refusal of bad values. createParamMap() ties
 * the members of a CoachConfig to a ParamMap; the parsers write through that map and the accessors
 * read the same members, so configuration and map are always used as a pair. A listing of all
 * values serves as the expected state after registration and again after a reset. Further tests
 * cover switches against options that need a value, the order of file and command line, and the
 * limits of single options.
 */
#include "vemo/coach/coach_config.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/capture.h"
#include "vemo/param/cmd_line_parser.h"
#include "vemo/param/conf_file_parser.h"
#include "vemo/param/param_map.h"

namespace {

using vemo::CmdLineParser;
using vemo::CoachConfig;
using vemo::ConfFileParser;
using vemo::ParamMap;

// One line per option: the name, a tab and the value, in order of registration. An empty string
// still shows its quotes, and version 13.0 prints as 13. Two tests compare against this text, so
// adding, moving or renaming an option, or changing a default, needs a matching change here.
const char* const DEFAULT_VALUES =
    "team_name\t\"KORVAN_base\"\n"
    "version\t13\n"
    "coach_name\t\"Coach_base\"\n"
    "use_coach_name\tfalse\n"
    "interval_msec\t50\n"
    "server_wait_seconds\t5\n"
    "wait_for_team\t0\n"
    "unfinished_match_status\t2\n"
    "host\t\"localhost\"\n"
    "port\t6002\n"
    "compression\t-1\n"
    "use_eye\ttrue\n"
    "hear_say\ttrue\n"
    "say_reports\tfalse\n"
    "analyze_player_type\ttrue\n"
    "analyze_motion\ttrue\n"
    "use_advise\ttrue\n"
    "use_freeform\ttrue\n"
    "use_hetero\ttrue\n"
    "refresh_substitutions\tfalse\n"
    "use_team_graphic\tfalse\n"
    "team_graphic_file\t\"\"\n"
    "max_team_graphic_per_cycle\t32\n"
    "debug\toff\n"
    "log_dir\t\"/tmp\"\n"
    "offline_logging\toff\n"
    "offline_log_ext\t\".ocl\"\n"
    "offline_client_mode\toff\n"
    "debug_log_ext\t\".log\"\n"
    "event_logging\toff\n"
    "condition_log_interval\t10\n"
    "log_dated\ttrue\n"
    "summary\ttrue\n"
    "debug_system\toff\n"
    "debug_sensor\toff\n"
    "debug_world\toff\n"
    "debug_action\toff\n"
    "debug_intercept\toff\n"
    "debug_kick\toff\n"
    "debug_dribble\toff\n"
    "debug_pass\toff\n"
    "debug_cross\toff\n"
    "debug_shoot\toff\n"
    "debug_clear\toff\n"
    "debug_team\toff\n"
    "debug_role\toff\n"
    "debug_analyzer\toff\n"
    "debug_recursive\toff\n";

// The listing reads the current values through the map and not the stored defaults, which is why
// it can also be used after parsing to see what changed.
std::string values(const ParamMap& map) {
  std::ostringstream os;
  map.printValues(os);
  return os.str();
}

// The first element is already an option: no program name goes in front, unlike in the arguments
// of main().
CmdLineParser commandLine(const std::vector<std::string>& args) {
  return CmdLineParser(std::list<std::string>(args.begin(), args.end()));
}

TEST(CoachConfig, RegistersEveryOptionInOrderWithItsDefault) {
  CoachConfig config;
  ParamMap map("Coach options");
  // Registration itself has to be silent, so the capture starts before createParamMap() and is
  // checked right after it.
  vemo_test::CaptureStderr err;
  config.createParamMap(map);
  EXPECT_EQ(err.str(), "");
  // Names, order, kinds (quotes for strings, true/false for bools, on/off
  // for switches) and defaults in one listing.
  EXPECT_EQ(values(map), DEFAULT_VALUES);

  // The count catches a short name that was added by accident. The table further down checks just
  // the four it knows and would miss a fifth.
  int with_short_name = 0;
  for (const auto& entry : map.longNameMap()) {
    with_short_name += entry.second->shortName().empty() ? 0 : 1;
    EXPECT_EQ(entry.second->description(), "") << entry.first;
  }
  EXPECT_EQ(with_short_name, 4);
  const std::vector<std::pair<std::string, std::string>> short_names = {
      {"t", "team_name"}, {"v", "version"}, {"h", "host"}, {"p", "port"}};
  for (const auto& names : short_names) {
    // Fatal on failure, because the next line dereferences the same lookup.
    ASSERT_TRUE(map.findShortName(names.first)) << names.first;
    EXPECT_EQ(map.findShortName(names.first)->longName(), names.second);
  }
}

TEST(CoachConfig, DefaultsAreVisibleThroughTheAccessors) {
  // No map is created here, so the defaults must already be in place after construction, without
  // any call to createParamMap() or setDefaultParam().
  const CoachConfig config;
  EXPECT_EQ(config.teamName(), "KORVAN_base");
  EXPECT_EQ(config.coachName(), "Coach_base");
  EXPECT_EQ(config.host(), "localhost");
  EXPECT_EQ(config.port(), 6002);
  EXPECT_EQ(config.version(), 13.0);
  EXPECT_EQ(config.intervalMSec(), 50);
  EXPECT_EQ(config.compression(), -1);
  EXPECT_TRUE(config.useEye());
  EXPECT_TRUE(config.analyzeMotion());
  EXPECT_FALSE(config.debug());
  EXPECT_EQ(config.teamGraphicFile(), "");
}

// Every accessor must read the member its option writes.
TEST(CoachConfig, EveryOptionReachesItsAccessor) {
  CoachConfig config;
  ParamMap map;
  config.createParamMap(map);
  // The order matters: switch_values further down lists the accessors in the same order and the
  // two are compared by index. A new switch goes to the same position in both.
  const std::vector<std::string> switches = {
      "debug",       "offline_logging", "offline_client_mode", "debug_system", "debug_sensor",
      "debug_world", "debug_action",    "debug_intercept",     "debug_kick",   "debug_dribble",
      "debug_pass",  "debug_cross",     "debug_shoot",         "debug_clear",  "debug_team",
      "debug_role",  "debug_analyzer",  "debug_recursive",     "event_logging"};
  // Each value differs from the default of its option, so an option that is never written shows up
  // as a failure. The numbers also differ among themselves, which exposes an accessor that reads
  // the member of another numeric option. Booleans take on and off as well as true and false.
  std::vector<std::string> args = {"-t",
                                   "team",
                                   "-v",
                                   "9.5",
                                   "--coach_name",
                                   "trainer",
                                   "--use_coach_name",
                                   "on",
                                   "--interval_msec",
                                   "20",
                                   "--server_wait_seconds",
                                   "9",
                                   "--wait_for_team",
                                   "12",
                                   "--unfinished_match_status",
                                   "7",
                                   "-h",
                                   "server",
                                   "-p",
                                   "7000",
                                   "--compression",
                                   "6",
                                   "--use_eye",
                                   "off",
                                   "--hear_say",
                                   "off",
                                   "--say_reports",
                                   "true",
                                   "--analyze_player_type",
                                   "off",
                                   "--analyze_motion",
                                   "off",
                                   "--use_advise",
                                   "off",
                                   "--use_freeform",
                                   "off",
                                   "--use_hetero",
                                   "off",
                                   "--refresh_substitutions",
                                   "on",
                                   "--use_team_graphic",
                                   "on",
                                   "--team_graphic_file",
                                   "logo.xpm",
                                   "--max_team_graphic_per_cycle",
                                   "4",
                                   "--log_dir",
                                   "/var/log",
                                   "--offline_log_ext",
                                   ".x",
                                   "--debug_log_ext",
                                   ".y",
                                   "--condition_log_interval",
                                   "3",
                                   "--log_dated",
                                   "off",
                                   "--summary",
                                   "off"};
  for (const std::string& name : switches) {
    // Switches get no value; naming one turns it on. They stand at the end, after the options that
    // take a value.
    args.push_back("--" + name);
  }
  CmdLineParser parser = commandLine(args);
  vemo_test::CaptureStderr err;
  EXPECT_TRUE(parser.parse(map));
  EXPECT_EQ(err.str(), "");

  EXPECT_EQ(config.teamName(), "team");
  // Comparing doubles exactly is fine here, since 9.5 has an exact binary form.
  EXPECT_EQ(config.version(), 9.5);
  EXPECT_EQ(config.coachName(), "trainer");
  EXPECT_TRUE(config.useCoachName());
  EXPECT_EQ(config.intervalMSec(), 20);
  EXPECT_EQ(config.serverWaitSeconds(), 9);
  EXPECT_EQ(config.waitForTeam(), 12);
  EXPECT_EQ(config.unfinishedMatchStatus(), 7);
  EXPECT_EQ(config.host(), "server");
  EXPECT_EQ(config.port(), 7000);
  EXPECT_EQ(config.compression(), 6);
  EXPECT_FALSE(config.useEye());
  EXPECT_FALSE(config.hearSay());
  EXPECT_TRUE(config.sayReports());
  EXPECT_FALSE(config.analyzeMotion());
  EXPECT_FALSE(config.useFreeform());
  EXPECT_FALSE(config.useHetero());
  EXPECT_TRUE(config.refreshSubstitutions());
  EXPECT_EQ(config.conditionLogInterval(), 3);
  EXPECT_FALSE(config.logDated());
  EXPECT_FALSE(config.summary());
  EXPECT_TRUE(config.useTeamGraphic());
  EXPECT_EQ(config.teamGraphicFile(), "logo.xpm");
  EXPECT_EQ(config.maxTeamGraphicPerCycle(), 4);
  EXPECT_EQ(config.logDir(), "/var/log");
  EXPECT_EQ(config.offlineLogExt(), ".x");
  EXPECT_EQ(config.debugLogExt(), ".y");
  const std::vector<bool> switch_values = {
      config.debug(),        config.offlineLogging(), config.offlineClientMode(),
      config.debugSystem(),  config.debugSensor(),    config.debugWorld(),
      config.debugAction(),  config.debugIntercept(), config.debugKick(),
      config.debugDribble(), config.debugPass(),      config.debugCross(),
      config.debugShoot(),   config.debugClear(),     config.debugTeam(),
      config.debugRole(),    config.debugAnalyzer(),  config.debugRecursive(),
      config.eventLogging()};
  // The switch's name is added to the message because the index alone would not tell which
  // accessor failed.
  for (std::size_t i = 0; i < switches.size(); ++i) {
    EXPECT_TRUE(switch_values[i]) << switches[i];
  }
  // The two options without accessor are still bound.
  EXPECT_NE(values(map).find("analyze_player_type\tfalse\n"), std::string::npos);
  EXPECT_NE(values(map).find("use_advise\tfalse\n"), std::string::npos);

  // Writes the defaults back through the same bindings. As every option was changed above, the
  // listing matches the default text again only if all of them were reset.
  config.setDefaultParam();
  EXPECT_EQ(values(map), DEFAULT_VALUES);
}

TEST(CoachConfig, BoolOptionsNeedAValueSwitchesDoNot) {
  CoachConfig config;
  ParamMap map;
  config.createParamMap(map);
  // "--debug" and "--debug_world" are each followed by another option and must not swallow it as
  // their value. "--use_eye" ends the list with nothing left to take, so it is reported and keeps
  // its default, true.
  CmdLineParser parser = commandLine({"--debug", "--port", "7000", "--debug_world", "--use_eye"});
  vemo_test::CaptureStderr err;
  parser.parse(map);
  EXPECT_TRUE(config.debug());
  EXPECT_TRUE(config.debugWorld());
  EXPECT_EQ(config.port(), 7000);
  EXPECT_TRUE(config.useEye());
  // The refusal can be asked for after parsing. The values read before it, such as port 7000, stay
  // in force.
  EXPECT_TRUE(parser.valueRefused());
  EXPECT_EQ(err.str(), "***ERROR*** CmdLineParser. No value for [--use_eye]\n");
}

TEST(CoachConfig, CommandLineOverridesTheFile) {
  const std::string path = testing::TempDir() + "coach_config_test.conf";
  {
    // The stream lives in a block of its own so that the file is flushed and closed before the
    // parser opens it.
    std::ofstream out(path);
    out << "# coach\nport : 7000\nhost = fileserver\nuse_eye off\ndebug\nversion 5x\n";
  }
  CoachConfig config;
  ParamMap map("Coach options");
  config.createParamMap(map);
  std::string report;
  {
    vemo_test::CaptureStderr err;
    // The order of the two parsers decides who wins, as both write the same members: port becomes
    // 7000 from the file and then 8000 from the command line. The host is set in the file alone
    // and stays.
    ConfFileParser(path, ":=", "").parse(map);
    CmdLineParser parser = commandLine({"-p", "8000"});
    parser.parse(map);
    // Copied out because the capture ends with this block, while the text is compared after it.
    report = err.str();
  }
  // Removed before the checks, so the file is gone whatever they find.
  std::remove(path.c_str());
  EXPECT_EQ(config.port(), 8000);
  EXPECT_EQ(config.host(), "fileserver");
  EXPECT_FALSE(config.useEye());
  EXPECT_TRUE(config.debug());
  EXPECT_EQ(config.version(), 13.0);  // a bad value keeps the default
  EXPECT_EQ(report, "***ERROR*** ConfFileParser. [" + path +
                        "] line 6: invalid value. name=[version] value=[5x]: not a number\n");
}

// The values each option accepts stand beside its registration; these are
// the ones a start script gets wrong.
TEST(CoachConfig, RefusesValuesOutsideTheirRules) {
  // One attempt to set an option, with the exact wording expected if it is refused.
  struct Case {
    const char* name;
    std::string value;
    std::string refusal;  // empty when accepted
  };
  const std::string team_rule = "not a name of 1 to 15 letters, digits, '-' or '_'";
  // Ranges are tried on both sides of a limit: ports 1 and 65535 pass, 0 and 65536 do not. The
  // long team name has 16 letters, one more than allowed, and the coach name passes with 127
  // characters and fails with 128. The name with a null byte is built with an explicit length of
  // 7; from the plain literal the string would end at "Dor", which is a valid name and would be
  // accepted.
  const std::vector<Case> cases = {
      {"port", "1", ""},
      {"port", "65535", ""},
      {"port", "0", "outside 1..65535"},
      {"port", "65536", "outside 1..65535"},
      {"compression", "-1", ""},
      {"compression", "9", ""},
      {"compression", "-2", "outside -1..9"},
      {"compression", "10", "outside -1..9"},
      {"interval_msec", "10", ""},
      {"interval_msec", "9", "less than 10"},
      {"interval_msec", "-50", "less than 10"},
      {"server_wait_seconds", "0", ""},
      {"server_wait_seconds", "-1", "less than 0"},
      {"max_team_graphic_per_cycle", "-1", "less than 0"},
      {"team_name", "Dorvel_2-b", ""},
      {"team_name", "((((", team_rule},
      {"team_name", "Dor)(vel", team_rule},
      {"team_name", "Dor vel", team_rule},
      {"team_name", std::string("Dor\0vel", 7), team_rule},
      {"team_name", "", team_rule},
      {"team_name", "ABCDEFGHIJKLMNOP", team_rule},
      {"coach_name", std::string(127, 'c'), ""},
      {"coach_name", std::string(128, 'c'), "not a name of 1 to 127 letters, digits, '-' or '_'"},
  };
  for (const Case& c : cases) {
    // A new configuration for each row, so that a value accepted earlier cannot influence the next
    // one.
    CoachConfig config;
    ParamMap map;
    config.createParamMap(map);
    std::string refusal;
    // analyze() returns true exactly when the row expects no refusal. The name must be a
    // registered one, since the lookup result is used directly.
    EXPECT_EQ(map.findLongName(c.name)->analyze(c.value, &refusal), c.refusal.empty())
        << c.name << " " << c.value;
    // Also checks the accepted rows: there the refusal text has to stay empty.
    EXPECT_EQ(refusal, c.refusal) << c.name << " " << c.value;
  }
}

}  // namespace
