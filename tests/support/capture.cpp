#include "tests/support/capture.h"

namespace vemo_test {

std::string testDataPath(const std::string& name) {
  return std::string(VEMO_TEST_DATA_DIR) + "/" + name;
}

}  // namespace vemo_test
