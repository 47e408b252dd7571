#ifndef VEMO_TESTS_SUPPORT_CAPTURE_H
#define VEMO_TESTS_SUPPORT_CAPTURE_H

#include <cstddef>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace vemo_test {

// Captures what the code under test writes to a C++ standard stream
// (std::cout or std::cerr) for the lifetime of the object.
class CaptureStream {
 public:
  explicit CaptureStream(std::ostream& stream)
      : M_stream(stream), M_old(stream.rdbuf(M_buffer.rdbuf())) {}
  ~CaptureStream() { M_stream.rdbuf(M_old); }
  CaptureStream(const CaptureStream&) = delete;
  CaptureStream& operator=(const CaptureStream&) = delete;

  std::string str() const { return M_buffer.str(); }

 private:
  std::ostream& M_stream;
  std::ostringstream M_buffer;
  std::streambuf* M_old;
};

struct CaptureStdout : CaptureStream {
  CaptureStdout() : CaptureStream(std::cout) {}
};

struct CaptureStderr : CaptureStream {
  CaptureStderr() : CaptureStream(std::cerr) {}
};

// Absolute path of a file under tests/data.
std::string testDataPath(const std::string& name);

// The first line of a file under tests/data, without its line feed (empty
// when it cannot be read).
std::string testDataLine(const std::string& name);

// The whole content of a file (empty when it cannot be read).
std::string readFile(const std::string& path);

// The whole inflated content of a gzip file (empty when it cannot be read).
std::string readGzipFile(const std::string& path);

// The lines of text, without their line feeds.
std::vector<std::string> splitLines(const std::string& text);

// How many times part stands in text, overlaps included.
std::size_t occurrences(const std::string& text, const std::string& part);

// A path in the test temporary directory named after name and this process
// (tests of one program may run side by side), removed with the object.
class TempFile {
 public:
  explicit TempFile(const std::string& name);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return M_path; }
  std::string contents() const { return readFile(M_path); }

 private:
  const std::string M_path;
};

}  // namespace vemo_test

#endif
