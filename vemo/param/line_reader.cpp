#include "vemo/param/line_reader.h"

#include <algorithm>
#include <cstdio>

namespace vemo {

std::string excerpt(const char* text, std::size_t length) {
  std::string shown;
  const std::size_t end = length < EXCERPT_LENGTH ? length : EXCERPT_LENGTH;
  for (std::size_t i = 0; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c > 0x7e) {
      char hex[5];
      std::snprintf(hex, sizeof(hex), "\\x%02x", c);
      shown += hex;
    } else {
      shown += static_cast<char>(c);
    }
  }
  if (length > EXCERPT_LENGTH) {
    shown += "...";
  }
  return shown;
}

std::string excerpt(const std::string& text) { return excerpt(text.data(), text.size()); }

LineReader::LineReader(std::size_t max_length)
    : M_buffer(max_length + 1), M_length(0), M_cut(false) {}

bool LineReader::read(std::istream& in) {
  M_length = 0;
  M_cut = false;
  // getline stores at most size - 1 characters; when no line feed comes by
  // then it stops there and sets failbit, leaving the rest of the line unread.
  in.getline(M_buffer.data(), static_cast<std::streamsize>(M_buffer.size()));
  const std::size_t extracted = static_cast<std::size_t>(in.gcount());
  if (in.eof()) {
    // A last line without a line feed.
    M_length = extracted;
    return extracted > 0;
  }
  if (in.fail()) {
    if (extracted != maxLength()) {
      // A read error, not a long line: the stream is left failed.
      return false;
    }
    in.clear();
    M_length = maxLength();
    M_cut = true;
    // Taken now: skipRest() reuses the buffer.
    M_excerpt = vemo::excerpt(M_buffer.data(), std::min(maxLength(), EXCERPT_LENGTH)) + "...";
    return true;
  }
  // The line feed was extracted and counted, not stored.
  M_length = extracted - 1;
  return true;
}

bool LineReader::skipRest(std::istream& in, std::size_t max_bytes) {
  // The buffer serves as scratch: getline says without doubt whether it met
  // the line feed, which a bare count of ignored characters would not.
  std::size_t skipped = 0;
  while (skipped < max_bytes) {
    const std::size_t room = std::min(M_buffer.size(), max_bytes - skipped + 1);
    in.getline(M_buffer.data(), static_cast<std::streamsize>(room));
    const std::size_t extracted = static_cast<std::size_t>(in.gcount());
    if (in.eof()) {
      M_length += extracted;
      return true;
    }
    if (!in.fail()) {
      M_length += extracted - 1;
      return true;
    }
    if (extracted + 1 != room) {
      // A read error: the end of the line is never reached.
      return false;
    }
    in.clear();
    skipped += extracted;
    M_length += extracted;
  }
  return false;
}

}  // namespace vemo
