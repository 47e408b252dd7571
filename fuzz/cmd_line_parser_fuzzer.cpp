// The command line as the coach reads it: the arguments are the input's
// lines, pre-split by the parser, then parsed against the system options,
// the coach options and a map of the negated option kinds, in that order.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "vemo/coach/coach_config.h"
#include "vemo/param/cmd_line_parser.h"
#include "vemo/param/param_map.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vemo_fuzz::silenceStandardStreams();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> args = vemo_fuzz::splitLines(data, size);
  std::vector<const char*> argv;
  argv.push_back("dorvel_coach");
  for (const std::string& arg : args) {
    argv.push_back(arg.c_str());
  }
  argv.push_back(nullptr);

  vemo::CmdLineParser parser(static_cast<int>(argv.size() - 1), argv.data());

  bool help = false;
  std::string coach_config_file;
  vemo::ParamMap system_map("System options");
  system_map.add()("help", "", vemo::BoolSwitch(&help), "print help message.")(
      "coach-config", "", &coach_config_file, "specifies coach config file.");

  vemo::CoachConfig config;
  vemo::ParamMap coach_map("Coach options");
  config.createParamMap(coach_map);

  bool negated_switch = false;
  bool negated_bool = false;
  vemo::ParamMap negated_map("Negated options");
  negated_map.add()("no_eye", "n", vemo::NegateSwitch(&negated_switch), "negated switch")(
      "quiet", "q", vemo::NegateBool(&negated_bool), "negated bool");

  parser.parse(system_map);
  parser.parse(coach_map);
  parser.parse(negated_map);

  parser.count("help");
  parser.count("port");
  parser.failed();
  parser.print(vemo_fuzz::nullStream());
  system_map.printHelp(vemo_fuzz::nullStream(), true);
  coach_map.printHelp(vemo_fuzz::nullStream(), true);
  coach_map.printValues(vemo_fuzz::nullStream());
  negated_map.printValues(vemo_fuzz::nullStream());
  return 0;
}
