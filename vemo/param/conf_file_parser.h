#ifndef VEMO_PARAM_CONF_FILE_PARSER_H
#define VEMO_PARAM_CONF_FILE_PARSER_H

#include <cstddef>
#include <ostream>
#include <string>

#include "vemo/param/param_parser.h"

namespace vemo {

// Reads "name value" lines from a text file. Comment lines start with '#',
// ';' or "//"; the first delimiter character of a line (e.g. ':' or '=')
// counts as a blank; with a group name only lines "group::name value" apply.
class ConfFileParser : public ParamParser {
 public:
  // The longest line read, in characters: a name, a delimiter and the
  // longest value (MAX_VALUE_LENGTH), with room to spare for blanks and a
  // comment. A longer line is reported by its start and length and skipped,
  // never held whole.
  static constexpr std::size_t MAX_LINE_LENGTH = 8192;
  // The most of a file read, in bytes: the coach's few dozen options take a
  // few kilobytes, and a device such as /dev/zero never ends.
  static constexpr std::size_t MAX_FILE_BYTES = 1 << 20;

  ConfFileParser(const std::string& file_path, const std::string& delimiters,
                 const std::string& group_name);

  // Stores the values of the options param_map knows by long name. Each
  // refused value and each overlong line gets one report on std::cerr with
  // the file, the line number and the value (shown as excerpt() shows text),
  // and is skipped; an unknown name gets a warning with the nearest known
  // one. False when the file cannot be opened or read to its end, or when any
  // line was refused.
  bool parse(ParamMap& param_map) override;
  // Whether the last parse could open the file: one that cannot be opened
  // leaves the defaults, where a refused line must not.
  bool opened() const { return M_opened; }

 private:
  // Starts a report of kind "ERROR" or "WARNING" about line line_count.
  std::ostream& report(const char* kind, int line_count) const;

  std::string M_file_path;
  std::string M_delimiters;
  std::string M_group_name;
  bool M_opened = false;
};

}  // namespace vemo

#endif
