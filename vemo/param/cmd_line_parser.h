#ifndef VEMO_PARAM_CMD_LINE_PARSER_H
#define VEMO_PARAM_CMD_LINE_PARSER_H

#include <list>
#include <ostream>
#include <set>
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

  // Consumes the options param_map registers (with their values); a switch
  // takes the word after it as its value when that is true, false, on, off,
  // 1 or 0, and is turned on otherwise. A value the option refuses, or a
  // valued option with no value after it (the end of the list, or another
  // option), gets one report on std::cerr naming the option and the value
  // (shown as excerpt() shows text); the option is then consumed all the
  // same, so it is not reported again as unknown. Returns true when nothing
  // at all is left in the argument list.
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

  // Writes a line, starting with head, for each item left over that the
  // list of print() alone leaves unexplained: an unknown option near the
  // name of one that any parse knew (a slip), and a word that no option
  // takes (the word right after an unknown option is taken for its value).
  void reportLeftovers(std::ostream& os, const std::string& head) const;

  // The remaining items that are not options, found by the last parse.
  const std::vector<std::string>& positionalArgs() const { return M_positional_args; }

 private:
  std::list<std::string> M_args;
  std::vector<std::string> M_positional_args;
  std::vector<std::string> M_parsed_option_names;
  // The long names of every map parsed against.
  std::set<std::string> M_known_names;
  bool M_value_refused;
};

}  // namespace vemo

#endif
