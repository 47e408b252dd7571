#ifndef VEMO_PARAM_RCSS_PARAM_PARSER_H
#define VEMO_PARAM_RCSS_PARAM_PARSER_H

#include <string>
#include <utility>
#include <vector>

#include "vemo/param/param_parser.h"

namespace vemo {

class ParamMap;

// Reads one parameter message of the soccer server in its named form,
// "(set_name (name value)(name value)...)", and stores the values into the
// matching options of a ParamMap.
class RCSSParamParser : public ParamParser {
 public:
  typedef std::pair<std::string, std::string> StrPair;

 private:
  std::string M_param_name;          // the set name of the message head
  std::vector<StrPair> M_str_pairs;  // (name, value) in message order

 public:
  // Tokenizes msg at once. When the message cannot be tokenized it is
  // reported on standard error and no pair is kept. msg must be a NUL
  // terminated text; a null pointer counts as an empty text.
  explicit RCSSParamParser(const char* msg);

  // Stores every pair into the option of the same long name; an unknown name
  // or a value the option refuses is reported and skipped. False only when
  // there is no pair at all.
  bool parse(ParamMap& param_map) override;

  // The pairs read from the message (for inspection).
  const std::vector<StrPair>& pairs() const { return M_str_pairs; }

 private:
  bool init(const char* msg);
  static std::string cleanString(std::string str);
};

}  // namespace vemo

#endif
