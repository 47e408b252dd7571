// The three readers of a team graphic on one input: as an XPM file, as the
// in-memory array of XPM strings (one line per string), and as a sequence of
// the server's tile broadcasts (one per line).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "vemo/common/team_graphic.h"

namespace {

// The memory reader relies on its caller for an array as long as the header
// announces; null entries after the input's lines keep every read within
// the array (header + up to MAX_COLOR colours + up to MAX_HEIGHT rows).
const size_t ARRAY_SIZE = 1 + vemo::TeamGraphic::MAX_COLOR + vemo::TeamGraphic::MAX_HEIGHT + 1;

void readMemory(const std::vector<std::string>& lines) {
  std::vector<const char*> xpm;
  for (const std::string& line : lines) {
    xpm.push_back(line.c_str());
  }
  if (xpm.size() < ARRAY_SIZE) {
    xpm.resize(ARRAY_SIZE, nullptr);
  }
  vemo::TeamGraphic graphic;
  if (graphic.createXpmTiles(xpm.data())) {
    graphic.print(vemo_fuzz::nullStream());
    graphic.isValid();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vemo_fuzz::silenceStandardStreams();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vemo::TeamGraphic from_file;
  if (from_file.readXpmFile(vemo_fuzz::writeInputFile(data, size).c_str())) {
    from_file.print(vemo_fuzz::nullStream());
  }

  const std::vector<std::string> lines = vemo_fuzz::splitLines(data, size);
  readMemory(lines);

  vemo::TeamGraphic broadcast;
  for (const std::string& line : lines) {
    broadcast.parse(line.c_str());
  }
  broadcast.isValid();
  broadcast.print(vemo_fuzz::nullStream());
  broadcast.clear();
  return 0;
}
