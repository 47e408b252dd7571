#ifndef VEMO_FUZZ_FUZZ_SUPPORT_H
#define VEMO_FUZZ_FUZZ_SUPPORT_H

// Helpers shared by the fuzz targets: quiet standard streams, input split into
// lines, a private temporary file for readers that take a path, the real
// server's parameters.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "vemo/common/player_param.h"
#include "vemo/common/player_type.h"
#include "vemo/common/server_param.h"

namespace vemo_fuzz {

// Swallows everything written to it.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Reports and progress lines would slow the fuzzer down and drown its own
// output, so std::cout, std::cerr and std::clog go nowhere unless
// VEMO_FUZZ_VERBOSE is set (useful when replaying one crashing input).
inline void silenceStandardStreams() {
  if (std::getenv("VEMO_FUZZ_VERBOSE") != nullptr) {
    return;
  }
  static NullBuffer S_null;
  std::cout.rdbuf(&S_null);
  std::cerr.rdbuf(&S_null);
  std::clog.rdbuf(&S_null);
}

// A stream that discards what it is given, for print operations.
inline std::ostream& nullStream() {
  static NullBuffer S_null;
  static std::ostream S_os(&S_null);
  return S_os;
}

inline std::string toString(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// The input cut at line feeds, without them; a last line without a line feed
// counts too. Lines keep any NUL bytes (callers using c_str() see the text up
// to the first one, as a reader of a NUL-terminated message would).
inline std::vector<std::string> splitLines(const uint8_t* data, size_t size) {
  std::vector<std::string> lines;
  std::string line;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(static_cast<char>(data[i]));
    }
  }
  if (!line.empty()) {
    lines.push_back(line);
  }
  return lines;
}

// Makes a new file, or a directory, of this process in the temporary
// directory ($TMPDIR, else /tmp), named stem-XXXXXX; its path. Aborts when
// none can be made.
inline std::string makeTemp(const char* stem, bool directory) {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern =
      std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/" + stem + "-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  bool made = false;
  if (directory) {
    made = ::mkdtemp(buf.data()) != nullptr;
  } else {
    const int fd = ::mkstemp(buf.data());
    made = fd >= 0 && ::close(fd) == 0;
  }
  if (!made) {
    std::perror(directory ? "mkdtemp" : "mkstemp");
    std::abort();
  }
  return buf.data();
}

// A file of this process in the temporary directory, rewritten for every
// input and removed at exit; never inside the source tree.
class TempFile {
 public:
  TempFile() : M_path(makeTemp("vemo-fuzz", false)) {}
  ~TempFile() { std::remove(M_path.c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Replaces the file's content with data[0, size).
  void write(const uint8_t* data, size_t size) const {
    std::ofstream out(M_path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  const std::string& path() const { return M_path; }

 private:
  std::string M_path;
};

// Writes the input to the one temporary file of a target whose reader takes
// a path; the file's path.
inline const std::string& writeInputFile(const uint8_t* data, size_t size) {
  static const TempFile S_file;
  S_file.write(data, size);
  return S_file.path();
}

// The lines of a file under fuzz/data (the real server's parameter messages),
// read once at start-up.
inline std::vector<std::string> readDataLines(const std::string& name) {
  std::ifstream in(std::string(VEMO_FUZZ_DATA_DIR) + "/" + name);
  if (!in) {
    std::fprintf(stderr, "cannot read fuzz data file %s\n", name.c_str());
    std::abort();
  }
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) {
      lines.push_back(line);
    }
  }
  return lines;
}

// The start-up of a target that reads messages against the real server's
// parameters: quiet standard streams, then the process-wide parameters as
// the real server sends them (fuzz/data): its server and player parameters,
// the default type built from them and, with with_types, every player type
// it offers.
inline void startWithRealServerParams(bool with_types) {
  silenceStandardStreams();
  const std::vector<std::string> lines = readDataLines("real_server_params.txt");
  vemo::ServerParam::instance().parse(lines.at(0).c_str(), 13.0);
  vemo::PlayerParam::instance().parse(lines.at(1).c_str(), 13.0);
  vemo::PlayerTypeSet::instance().resetDefaultType(vemo::ServerParam::i());
  for (size_t i = 2; with_types && i < lines.size(); ++i) {
    vemo::PlayerTypeSet::instance().insert(
        vemo::PlayerType(vemo::ServerParam::i(), lines[i].c_str(), 13.0));
  }
}

}  // namespace vemo_fuzz

#endif
