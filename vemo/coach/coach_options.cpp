#include "vemo/coach/coach_options.h"

#include <iostream>
#include <string>

#include "vemo/coach/coach_config.h"
#include "vemo/common/logger.h"
#include "vemo/common/soccer_agent.h"
#include "vemo/param/cmd_line_parser.h"
#include "vemo/param/conf_file_parser.h"
#include "vemo/param/param_map.h"

namespace vemo {

OptionsRead readCoachOptions(CmdLineParser& cmd_parser, CoachConfig& config,
                             ParamMap& strategy_param_map) {
  bool help = false;
  std::string coach_config_file;
  ParamMap system_param_map("System options");
  system_param_map.add()("help", "", BoolSwitch(&help), "print help message.")(
      "coach-config", "", &coach_config_file, "specifies coach config file.");

  ParamMap coach_param_map("Coach options");
  config.createParamMap(coach_param_map);

  cmd_parser.parse(system_param_map);

  if (help) {
    SoccerAgent::printCreditBanner(std::cout);
    std::cout << std::endl;
    system_param_map.printHelp(std::cout, true);
    coach_param_map.printHelp(std::cout, true);
    if (!strategy_param_map.longNameMap().empty()) {
      strategy_param_map.printHelp(std::cout, true);
    }
    return OptionsRead::Help;
  }

  // Every source is read to its end, so that each bad value is reported
  // before the start fails; a value that could not be read would otherwise
  // leave a default in force that nobody asked for.
  bool values_read = true;
  if (!coach_config_file.empty()) {
    // One file holds the coach's options and the strategy's.
    ParamMap file_param_map;
    for (const ParamMap* map : {&coach_param_map, &strategy_param_map}) {
      for (const ParamMap::ParamNameMap::value_type& entry : map->longNameMap()) {
        file_param_map.add(entry.second);
      }
    }
    ConfFileParser conf_parser(coach_config_file, ":=", "");
    // A file that cannot be opened is reported and the defaults stand.
    values_read = conf_parser.parse(file_param_map) || !conf_parser.opened();
  }

  cmd_parser.parse(coach_param_map);
  cmd_parser.parse(strategy_param_map);
  if (!values_read || cmd_parser.valueRefused()) {
    return OptionsRead::Refused;
  }

  if (config.version() < 1.0 || config.version() >= 14.0) {
    std::cerr << "Unsupported client version: " << config.version() << std::endl;
    return OptionsRead::Refused;
  }
  return OptionsRead::Read;
}

void setDebugLevels(const CoachConfig& config, const GameTime* t) {
  dlog.setLogFlag(t, Logger::SYSTEM, config.debugSystem());
  dlog.setLogFlag(t, Logger::SENSOR, config.debugSensor());
  dlog.setLogFlag(t, Logger::WORLD, config.debugWorld());
  dlog.setLogFlag(t, Logger::ACTION, config.debugAction());
  dlog.setLogFlag(t, Logger::INTERCEPT, config.debugIntercept());
  dlog.setLogFlag(t, Logger::KICK, config.debugKick());
  dlog.setLogFlag(t, Logger::DRIBBLE, config.debugDribble());
  dlog.setLogFlag(t, Logger::PASS, config.debugPass());
  dlog.setLogFlag(t, Logger::CROSS, config.debugCross());
  dlog.setLogFlag(t, Logger::SHOOT, config.debugShoot());
  dlog.setLogFlag(t, Logger::CLEAR, config.debugClear());
  dlog.setLogFlag(t, Logger::TEAM, config.debugTeam());
  dlog.setLogFlag(t, Logger::ROLE, config.debugRole());
  dlog.setLogFlag(t, Logger::ANALYZER, config.debugAnalyzer());
  dlog.setLogFlag(t, Logger::RECURSIVE, config.debugRecursive());
}

}  // namespace vemo
