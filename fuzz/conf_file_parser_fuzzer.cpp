// A coach configuration file: the input is written to a temporary file and
// read into the coach options as the coach reads it (delimiters ":=", no
// group), then once more with a group name.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "vemo/coach/coach_config.h"
#include "vemo/param/conf_file_parser.h"
#include "vemo/param/param_map.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vemo_fuzz::silenceStandardStreams();
  vemo_fuzz::inputFile();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vemo_fuzz::inputFile().write(data, size);

  vemo::CoachConfig config;
  vemo::ParamMap coach_map("Coach options");
  config.createParamMap(coach_map);

  vemo::ConfFileParser plain(vemo_fuzz::inputFile().path(), ":=", "");
  plain.parse(coach_map);

  vemo::ConfFileParser grouped(vemo_fuzz::inputFile().path(), ":=", "coach");
  grouped.parse(coach_map);

  coach_map.printValues(vemo_fuzz::nullStream());
  return 0;
}
