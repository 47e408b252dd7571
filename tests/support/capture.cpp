#include "tests/support/capture.h"

#include <fstream>

namespace vemo_test {

std::string testDataPath(const std::string& name) {
  return std::string(VEMO_TEST_DATA_DIR) + "/" + name;
}

std::string testDataLine(const std::string& name) {
  std::ifstream in(testDataPath(name));
  std::string line;
  std::getline(in, line);
  return line;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

}  // namespace vemo_test
