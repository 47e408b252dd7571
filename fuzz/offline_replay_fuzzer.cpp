// The offline replay: the input is an offline client log, replayed through
// the client's own bounded line reader into the whole coach, strategy
// included, as `--offline_client_mode` replays it. Lines of any length, NUL
// bytes, and views whose cycle jumps far ahead all come this way. First the
// line reader alone, with a small bound, is checked against a plain split of
// the input: every byte is a character of a line or one of its line feeds.
// Lines beyond the replay's bound need -max_len above 65536 (scripts/fuzz
// gives it; the seed corpus holds such a line).

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dorvel_coach.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/param_baseline.h"
#include "vemo/common/basic_client.h"
#include "vemo/param/line_reader.h"

namespace {

// The replayed log, in a directory of this process, named as the coach
// names it; both are removed at exit.
class ReplayLog {
 public:
  ReplayLog() : M_dir(vemo_fuzz::makeTemp("vemo-replay", true)) {}
  ~ReplayLog() {
    std::remove((M_dir + "/TeamA-coach.ocl").c_str());
    ::rmdir(M_dir.c_str());
  }
  ReplayLog(const ReplayLog&) = delete;
  ReplayLog& operator=(const ReplayLog&) = delete;

  void write(const uint8_t* data, size_t size) const {
    std::ofstream out(M_dir + "/TeamA-coach.ocl", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::string& dir() const { return M_dir; }

 private:
  std::string M_dir;
};

const ReplayLog& replayLog() {
  static const ReplayLog S_log;
  return S_log;
}

// A reader of 16 characters, skipping in steps of 7 bytes, accounts for
// every byte of the input and keeps each short line whole.
void checkLineReader(const std::string& input) {
  const std::vector<std::string> lines =
      vemo_fuzz::splitLines(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  std::istringstream in(input);
  vemo::LineReader reader(16);
  std::size_t line = 0;
  std::size_t bytes = 0;
  while (reader.read(in)) {
    if (reader.cut()) {
      while (!reader.skipRest(in, 7)) {
      }
    } else if (line >= lines.size() || reader.text() != lines[line]) {
      std::abort();
    }
    if (line >= lines.size() || reader.length() != lines[line].size()) {
      std::abort();
    }
    bytes += reader.length();
    ++line;
  }
  // The line feeds: one after every line but a last one without.
  const std::size_t feeds = input.empty() || input.back() == '\n' ? line : line - 1;
  if (line != lines.size() || bytes + feeds != input.size()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vemo_fuzz::startWithRecordedRealParams();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = vemo_fuzz::toString(data, size);
  checkLineReader(input);

  {
    replayLog().write(data, size);
    vemo::BasicClient client;
    DorvelCoach coach;
    const char* argv[] = {
        "dorvel_coach",          "--team_name", "TeamA", "--log_dir", replayLog().dir().c_str(),
        "--offline_client_mode", nullptr};
    if (coach.init(&client, 6, argv)) {
      client.run(&coach);
    }
  }
  if (vemo_fuzz::changesParams(input)) {
    vemo_fuzz::baseline().restoreAll();
  }
  return 0;
}
