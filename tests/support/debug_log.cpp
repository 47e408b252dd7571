#include "tests/support/debug_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "tests/support/capture.h"
#include "vemo/common/game_time.h"
#include "vemo/common/logger.h"

namespace vemo_test {

namespace {

// The logger keeps a pointer to the time: one that outlives every capture.
const vemo::GameTime S_time(7, 0);

}  // namespace

// Tests of one program may run side by side, each in its own process.
DebugLogCapture::DebugLogCapture(int levels)
    : M_path(::testing::TempDir() + "vemo_debug_log_" + std::to_string(::getpid()) + ".log") {
  vemo::dlog.open(M_path);
  vemo::dlog.setLogFlag(&S_time, levels, true);
}

DebugLogCapture::~DebugLogCapture() {
  vemo::dlog.setLogFlag(&S_time, -1, false);
  vemo::dlog.clear();
  std::remove(M_path.c_str());
}

std::string DebugLogCapture::take() {
  vemo::dlog.flush();
  const std::string text = readFile(M_path);
  vemo::dlog.open(M_path);
  return text;
}

}  // namespace vemo_test
