#ifndef VEMO_PARAM_CONF_FILE_PARSER_H
#define VEMO_PARAM_CONF_FILE_PARSER_H

#include <string>

#include "vemo/param/param_parser.h"

namespace vemo {

// Reads "name value" lines from a text file. Comment lines start with '#',
// ';' or "//"; the first delimiter character of a line (e.g. ':' or '=')
// counts as a blank; with a group name only lines "group::name value" apply.
class ConfFileParser : public ParamParser {
 public:
  ConfFileParser(const std::string& file_path, const std::string& delimiters,
                 const std::string& group_name);

  // Stores the values of the options param_map knows by long name. Bad lines
  // are reported one by one and skipped. False only when the file cannot be
  // opened.
  bool parse(ParamMap& param_map) override;

 private:
  std::string M_file_path;
  std::string M_delimiters;
  std::string M_group_name;
};

}  // namespace vemo

#endif
