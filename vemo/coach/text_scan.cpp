/*
 * Scans NUL-terminated text through a cursor: a literal or number that does not match leaves the
 * cursor where it was, while a failed token has already moved it past the leading blanks.
 */
#include "vemo/coach/text_scan.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace vemo {

bool isBlank(char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; }

const char* skipBlanks(const char* p) {
  while (isBlank(*p)) {
    ++p;
  }
  return p;
}

bool scanLiteral(const char*& p, const char* text) {
  const std::size_t length = std::strlen(text);
  if (std::strncmp(p, text, length) != 0) {
    return false;
  }
  p += length;
  return true;
}

bool scanToken(const char*& p, std::size_t max_length, std::string_view& token) {
  p = skipBlanks(p);
  const char* const start = p;
  while (*p != '\0' && !isBlank(*p) && static_cast<std::size_t>(p - start) < max_length) {
    ++p;
  }
  token = std::string_view(start, static_cast<std::size_t>(p - start));
  return !token.empty();
}

bool scanLong(const char*& p, long& value) {
  char* end = nullptr;
  value = std::strtol(p, &end, 10);
  // strtol sets end back to p when it finds no digits; value is then 0.
  if (end == p) {
    return false;
  }
  p = end;
  return true;
}

std::string refusalWord(const char* msg) {
  std::string word(msg);
  // For "(error no_team)" this leaves " no_team)"; without a space npos is cut to the size and the
  // word becomes empty.
  word.erase(0, std::min(word.find(' '), word.size()));
  word.erase(std::min(word.find(')'), word.size()));
  word.erase(word.find_last_not_of(" \t\r\n") + 1);
  word.erase(0, word.find_first_not_of(" \t\r\n"));
  return word;
}

}  // namespace vemo
