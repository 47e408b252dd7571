#ifndef VEMO_TESTS_SUPPORT_DEBUG_LOG_H
#define VEMO_TESTS_SUPPORT_DEBUG_LOG_H

#include <string>

#include "tests/support/capture.h"

namespace vemo_test {

// Sends the process-wide debug log, with the given levels on and stamped
// [7, 0], to a file of this process for the lifetime of the object; the
// levels go off again afterwards.
class DebugLogCapture {
 public:
  explicit DebugLogCapture(int levels);
  ~DebugLogCapture();
  DebugLogCapture(const DebugLogCapture&) = delete;
  DebugLogCapture& operator=(const DebugLogCapture&) = delete;

  // The lines written since the last call.
  std::string take();

 private:
  const TempFile M_file;
};

}  // namespace vemo_test

#endif
