#ifndef VEMO_PARAM_CMD_LINE_PARSER_H
#define VEMO_PARAM_CMD_LINE_PARSER_H

#include <list>
#include <ostream>
#include <string>
#include <vector>

#include "vemo/param/param_parser.h"

namespace vemo {

// Reads options from the process arguments. It can be parsed against several
// maps in turn: each parse consumes the options its map knows and leaves the
// rest in the argument list for the next map.
class CmdLineParser : public ParamParser {
 public:
  // Takes argv[1] .. argv[argc - 1]; "--name=value" is split into the two
  // items "--name" and "value" at its first '='. Null entries are skipped.
  CmdLineParser(int argc, const char* const* argv);

  // Takes the items exactly as given, without splitting.
  explicit CmdLineParser(const std::list<std::string>& args);

  // Consumes the options param_map registers (with their values). A value
  // the option refuses, or a valued option with no value after it (the end
  // of the list, or another option), gets one report on std::cerr naming the
  // option and the value (shown as excerpt() shows text); the option is then
  // consumed all the same, so it is not reported again as unknown. Returns
  // true when nothing at all is left in the argument list.
  bool parse(ParamMap& param_map) override;

  // True once any parse refused a value or found an option without one.
  bool valueRefused() const { return M_value_refused; }

  // How many times an option with this long name has been parsed so far.
  int count(const std::string& long_name) const;

  // True while the argument list holds an item that looks like an option.
  bool failed() const;

  // Writes every item still in the argument list, each followed by a blank
  // (shown as excerpt() shows text).
  std::ostream& print(std::ostream& os) const;

  // The remaining items that are not options, found by the last parse.
  const std::vector<std::string>& positionalArgs() const { return M_positional_args; }

 private:
  std::list<std::string> M_args;
  std::vector<std::string> M_positional_args;
  std::vector<std::string> M_parsed_option_names;
  bool M_value_refused;
};

}  // namespace vemo

#endif
