#ifndef VEMO_PARAM_PARAM_PARSER_H
#define VEMO_PARAM_PARAM_PARSER_H

namespace vemo {

class ParamMap;

// A source of option values (command line, file, server message) that feeds
// them into the options of a map.
class ParamParser {
 public:
  virtual ~ParamParser() = default;

  // Stores every value this source holds for an option of param_map. Problems
  // are reported on std::cerr; the meaning of the result is the parser's own.
  virtual bool parse(ParamMap& param_map) = 0;
};

}  // namespace vemo

#endif
