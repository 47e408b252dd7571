/*
 * Applies a text file of option settings to a ParamMap. Each pass of the loop takes one line from
 * a LineReader, drops it if it is a comment or lacks the wanted group prefix, splits it into a
 * name and a value, and gives the value to the option found under that name, which checks and
 * stores it. A refused value or an overlong line lets the loop go on but makes the result false,
 * whereas passing the size bound ends it at once. Values stored before a failure stay stored.
 */
#include "vemo/param/conf_file_parser.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <sstream>

#include "vemo/param/line_reader.h"
#include "vemo/param/param_map.h"

namespace vemo {

namespace {

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string::size_type skipSpaces(const std::string& line, std::string::size_type pos) {
  while (pos < line.length() && isSpace(line[pos])) {
    ++pos;
  }
  return pos;
}

// Looks past spaces and tabs only, so a line holding just a carriage return counts as content
// here; parse() drops it later, for want of a group prefix or a name.
bool isBlankOrComment(const std::string& line) {
  const std::string::size_type pos = line.find_first_not_of(" \t");
  if (pos == std::string::npos) {
    return true;
  }
  return line[pos] == '#' || line[pos] == ';' || line.compare(pos, 2, "//") == 0;
}

// Strips a leading "group::" when its word is group_name. Returns false when
// the line carries no such prefix or one for another group.
bool stripGroupPrefix(const std::string& group_name, std::string& line) {
  static const std::string::size_type S_max_group_length = 255;

  const std::string::size_type begin = skipSpaces(line, 0);
  std::string::size_type end = begin;
  while (end < line.length() && !isSpace(line[end]) && line[end] != ':') {
    ++end;
  }
  if (end == begin || end - begin > S_max_group_length ||
      line.compare(begin, end - begin, group_name) != 0) {
    return false;
  }
  // Blanks may stand on both sides of the colons: with the group "server", "server :: port 6000"
  // becomes "port 6000".
  const std::string::size_type colons = skipSpaces(line, end);
  if (line.compare(colons, 2, "::") != 0) {
    return false;
  }
  line.erase(0, skipSpaces(line, colons + 2));
  return true;
}

}  // namespace

ConfFileParser::ConfFileParser(const std::string& file_path, const std::string& delimiters,
                               const std::string& group_name)
    : M_file_path(file_path), M_delimiters(delimiters), M_group_name(group_name) {}

// Reports of one file carry its path and the line they concern.
std::ostream& ConfFileParser::report(const char* kind, int line_count) const {
  return std::cerr << "***" << kind << "*** ConfFileParser. [" << M_file_path << "] line "
                   << line_count << ": ";
}

bool ConfFileParser::parse(ParamMap& param_map) {
  std::ifstream fin(M_file_path.c_str());
  M_opened = fin.is_open();
  if (!M_opened) {
    std::cerr << "***ERROR*** ConfFileParser. "
              << "Failed to open config file [" << M_file_path << "]" << std::endl;
    return false;
  }

  bool all_read = true;
  LineReader reader(MAX_LINE_LENGTH);
  std::size_t bytes_read = 0;
  int line_count = 0;
  while (reader.read(fin)) {
    ++line_count;
    if (reader.cut()) {
      // The skip stops where the file's bound would be passed.
      const std::size_t room =
          MAX_FILE_BYTES - std::min(MAX_FILE_BYTES, bytes_read + reader.length());
      const bool ended = reader.skipRest(fin, room);
      report("ERROR", line_count) << "a line of " << (ended ? "" : "more than ") << reader.length()
                                  << " characters, longer than " << MAX_LINE_LENGTH
                                  << ", skipped: [" << reader.excerpt() << "]"
                                  << (ended ? "" : "; the file is read no further") << std::endl;
      if (!ended) {
        return false;
      }
      // After the skip length() counts the whole line, the part held and the part passed over; the
      // 1 is for its line feed.
      bytes_read += reader.length() + 1;
      all_read = false;
      continue;
    }
    // The line and its line feed.
    bytes_read += reader.length() + 1;
    if (bytes_read > MAX_FILE_BYTES) {
      report("ERROR", line_count) << "the file is longer than " << MAX_FILE_BYTES
                                  << " bytes; it is read no further" << std::endl;
      return false;
    }
    std::string line = reader.text();
    if (isBlankOrComment(line)) {
      continue;
    }
    if (!M_group_name.empty() && !stripGroupPrefix(M_group_name, line)) {
      continue;
    }

    // The first delimiter is the separator between name and value.
    const std::string::size_type delimiter = line.find_first_of(M_delimiters);
    // This must follow the prefix check: with ':' among the delimiters, the first colon of
    // "group::" would otherwise become a blank. With '=' as delimiter, "name=a=b" gives the value
    // "a=b".
    if (delimiter != std::string::npos) {
      line[delimiter] = ' ';
    }

    std::istringstream words(line);
    std::string name;
    std::string value;
    // Words after the second are ignored, such as a trailing comment. Without a second word value
    // stays empty, which a number or bool option refuses, while a switch turns on.
    words >> name >> value;
    if (name.empty()) {
      continue;
    }

    const ParamMap::ParamPtr param = param_map.findLongName(name);
    if (!param) {
      // Not fatal: the file may be shared with options of another program.
      const std::string nearest = param_map.nearestLongName(name);
      report("WARNING", line_count) << "unknown option [" << excerpt(name) << "]";
      if (!nearest.empty()) {
        std::cerr << ", nearest known [" << nearest << "]";
      }
      std::cerr << std::endl;
      continue;
    }
    std::string refusal;
    // A refused value leaves the variable as it was; when a name comes twice, the last accepted
    // value stands.
    if (!param->analyze(value, &refusal)) {
      report("ERROR", line_count) << "invalid value. name=[" << name << "] value=["
                                  << excerpt(value) << "]: " << refusal << std::endl;
      all_read = false;
    }
  }

  // read() returns false on a read error as well as at the end of the input; the end-of-file flag
  // tells the two apart.
  if (!fin.eof()) {
    std::cerr << "***ERROR*** ConfFileParser. "
              << "Parser did not reach the end of file. [" << M_file_path << "]" << std::endl;
    return false;
  }
  return all_read;
}

}  // namespace vemo
