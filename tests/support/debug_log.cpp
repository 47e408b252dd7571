#include "tests/support/debug_log.h"

#include "vemo/common/game_time.h"
#include "vemo/common/logger.h"

namespace vemo_test {

namespace {

// The logger keeps a pointer to the time: one that outlives every capture.
const vemo::GameTime S_time(7, 0);

}  // namespace

DebugLogCapture::DebugLogCapture(int levels) : M_file("vemo_debug_log") {
  vemo::dlog.open(M_file.path());
  vemo::dlog.setLogFlag(&S_time, levels, true);
}

DebugLogCapture::~DebugLogCapture() {
  vemo::dlog.setLogFlag(&S_time, -1, false);
  vemo::dlog.clear();
}

std::string DebugLogCapture::take() {
  vemo::dlog.flush();
  const std::string text = M_file.contents();
  vemo::dlog.open(M_file.path());
  return text;
}

}  // namespace vemo_test
