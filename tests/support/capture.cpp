/*
 * Gives tests their file and text plumbing: files, plain or gzip, are read whole into strings,
 * which can then be cut into lines or searched, and temporary paths are made that are removed with
 * their owner. A file that cannot be opened reads as empty text and raises no error, so a caller
 * that needs the data has to check for that itself.
 */
#include "tests/support/capture.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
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

std::string readGzipFile(const std::string& path) {
  std::string text;
  gzFile file = gzopen(path.c_str(), "rb");
  if (!file) {
    return text;
  }
  char buf[16384];
  // gzread gives 0 at the end and -1 on an error; both end the loop, and the text inflated until
  // then is kept.
  for (int n; (n = gzread(file, buf, sizeof(buf))) > 0;) {
    text.append(buf, static_cast<std::size_t>(n));
  }
  gzclose(file);
  return text;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A closing line feed adds no empty line: "a\nb\n" gives two lines.
  for (std::string line; std::getline(in, line);) {
    lines.push_back(line);
  }
  return lines;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  // Goes on one character after each find, so "aa" counts twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

TempFile::TempFile(const std::string& name)
    : M_path(::testing::TempDir() + name + "_" + std::to_string(::getpid())) {}

TempFile::~TempFile() { std::remove(M_path.c_str()); }

}  // namespace vemo_test
