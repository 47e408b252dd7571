#ifndef VEMO_PARAM_LINE_READER_H
#define VEMO_PARAM_LINE_READER_H

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace vemo {

// Characters of an overlong or odd text that a report shows.
constexpr std::size_t EXCERPT_LENGTH = 80;

// text as a report shows it: its first 80 characters, "..." when it is
// longer, and every byte outside printable ASCII written as \xHH, so that a
// report is one line of plain text whatever it quotes.
std::string excerpt(const std::string& text);
std::string excerpt(const char* text, std::size_t length);

// Reads lines of at most a fixed length from a stream, holding no more than
// that length in memory however long a line is. The line feed ends a line
// and is not part of it; a last line without one counts too.
class LineReader {
 public:
  // max_length: the longest line read whole, in characters. The buffer of
  // that size is allocated here, once.
  explicit LineReader(std::size_t max_length);

  // Reads the next line of in. False at the end of the input (nothing left)
  // or on a read error (the stream is then left failed).
  // A line longer than maxLength() is cut: cut() is true, excerpt() shows its
  // start and the rest is left unread for skipRest().
  bool read(std::istream& in);

  // Skips at most max_bytes more of a cut line; true once its end (a line
  // feed or the end of the input) has been passed, the line feed included.
  // Each call adds the characters skipped to length().
  bool skipRest(std::istream& in, std::size_t max_bytes);

  std::size_t maxLength() const { return M_buffer.size() - 1; }
  // The line read whole (not cut): its characters, NUL bytes included.
  const char* data() const { return M_buffer.data(); }
  std::size_t size() const { return M_length; }
  std::string text() const { return std::string(M_buffer.data(), M_length); }

  // Whether the line was longer than maxLength().
  bool cut() const { return M_cut; }
  // The characters of the line counted so far: all of them for a line read
  // whole, or skipped to its end.
  std::size_t length() const { return M_length; }
  // The start of a cut line as a report shows it (excerpt() above).
  const std::string& excerpt() const { return M_excerpt; }

 private:
  std::vector<char> M_buffer;
  std::size_t M_length;
  bool M_cut;
  std::string M_excerpt;
};

}  // namespace vemo

#endif
