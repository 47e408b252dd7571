// A coach configuration file: the input is written to a temporary file and
// read into the coach options as the coach reads it (delimiters ":=", no
// group), then once more with a group name.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "vemo/coach/coach_config.h"
#include "vemo/param/conf_file_parser.h"
#include "vemo/param/param_map.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vemo_fuzz::silenceStandardStreams();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vemo::CoachConfig config;
  vemo::ParamMap coach_map("Coach options");
  config.createParamMap(coach_map);

  const std::string& path = vemo_fuzz::writeInputFile(data, size);
  vemo::ConfFileParser plain(path, ":=", "");
  plain.parse(coach_map);

  vemo::ConfFileParser grouped(path, ":=", "coach");
  grouped.parse(coach_map);

  coach_map.printValues(vemo_fuzz::nullStream());
  return 0;
}
