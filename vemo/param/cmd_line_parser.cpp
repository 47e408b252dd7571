#include "vemo/param/cmd_line_parser.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <iterator>

#include "vemo/param/line_reader.h"
#include "vemo/param/param_map.h"

namespace vemo {

namespace {

bool isLongOption(const std::string& item) { return item.compare(0, 2, "--") == 0; }

bool isShortOption(const std::string& item) { return item.length() > 1 && item[0] == '-'; }

// An option, not a value: a dash-led item that is not a negative number
// ("-1", "-.5"). A valued option followed by one has no value.
bool looksLikeOption(const std::string& item) {
  return isShortOption(item) && !std::isdigit(static_cast<unsigned char>(item[1])) &&
         item[1] != '.';
}

// The words a switch takes as its value when one follows it; any other
// item after a switch is left for what comes next.
bool isSwitchValue(const std::string& item) {
  return item == "true" || item == "false" || item == "on" || item == "off" || item == "1" ||
         item == "0";
}

// "--name=value" becomes "--name" and "value", split at the first '=' only,
// so values may hold further equals signs. Items that are not dash-led, and
// items quoted before the '=', stay whole.
void appendPreSplit(const std::string& arg, std::list<std::string>& args) {
  if (arg == "=") {
    return;
  }
  const std::string::size_type pos = arg.find('=');
  if (pos == std::string::npos || pos == 0 || pos == arg.length() - 1 || arg[0] != '-' ||
      arg.find_first_of("\"'") < pos) {
    args.push_back(arg);
    return;
  }
  args.push_back(arg.substr(0, pos));
  args.push_back(arg.substr(pos + 1));
}

}  // namespace

CmdLineParser::CmdLineParser(int argc, const char* const* argv) : M_value_refused(false) {
  if (!argv) {
    return;
  }
  for (int i = 1; i < argc; ++i) {
    if (argv[i]) {
      appendPreSplit(argv[i], M_args);
    }
  }
}

CmdLineParser::CmdLineParser(const std::list<std::string>& args)
    : M_args(args), M_value_refused(false) {}

bool CmdLineParser::parse(ParamMap& param_map) {
  for (const ParamMap::ParamNameMap::value_type& entry : param_map.longNameMap()) {
    M_known_names.insert(entry.first);
  }
  auto it = M_args.begin();
  while (it != M_args.end()) {
    std::string name;
    ParamMap::ParamPtr param;
    if (isLongOption(*it)) {
      name = it->substr(2);
      if (!name.empty()) {
        param = param_map.findLongName(name);
      }
    } else if (isShortOption(*it)) {
      name = it->substr(1);
      param = param_map.findShortName(name);
    } else {
      ++it;
      continue;
    }

    if (name.empty()) {
      std::cerr << "***ERROR*** CmdLineParser. Empty parameter name" << std::endl;
      ++it;
      continue;
    }
    if (!param) {
      // Left for a later map; the caller reports leftovers through failed().
      ++it;
      continue;
    }

    if (param->isSwitch()) {
      const auto value_it = std::next(it);
      if (value_it != M_args.end() && isSwitchValue(*value_it)) {
        param->analyze(*value_it);
        M_args.erase(value_it);
      } else {
        param->analyze("");
      }
      M_parsed_option_names.push_back(param->longName());
      it = M_args.erase(it);
      continue;
    }

    const auto value_it = std::next(it);
    if (value_it == M_args.end() || looksLikeOption(*value_it)) {
      std::cerr << "***ERROR*** CmdLineParser. No value for [--" << excerpt(name) << "]"
                << std::endl;
      M_value_refused = true;
      // Reported: the item is not left over as an unknown option too.
      it = M_args.erase(it);
      continue;
    }
    std::string refusal;
    if (!param->analyze(*value_it, &refusal)) {
      std::cerr << "***ERROR*** CmdLineParser. Invalid value. name=[" << excerpt(name)
                << "] value=[" << excerpt(*value_it) << "]: " << refusal << std::endl;
      M_value_refused = true;
      M_args.erase(value_it);
      it = M_args.erase(it);
      continue;
    }
    M_parsed_option_names.push_back(param->longName());
    M_args.erase(value_it);
    it = M_args.erase(it);
  }

  M_positional_args.clear();
  for (const std::string& item : M_args) {
    if (!isLongOption(item) && !isShortOption(item)) {
      M_positional_args.push_back(item);
    }
  }
  return M_args.empty();
}

int CmdLineParser::count(const std::string& long_name) const {
  return static_cast<int>(
      std::count(M_parsed_option_names.begin(), M_parsed_option_names.end(), long_name));
}

bool CmdLineParser::failed() const { return M_args.size() > M_positional_args.size(); }

void CmdLineParser::reportLeftovers(std::ostream& os, const std::string& head) const {
  bool after_unknown_option = false;
  for (const std::string& item : M_args) {
    const bool option = isLongOption(item) || isShortOption(item);
    if (option) {
      const std::string name = item.substr(isLongOption(item) ? 2 : 1);
      const std::string nearest = nearestName(name, M_known_names);
      if (!nearest.empty()) {
        os << head << "***WARNING*** unknown option [" << excerpt(item) << "], nearest known [--"
           << nearest << "]" << std::endl;
      }
    } else if (!after_unknown_option) {
      // Most often the second word of a value given without quotes.
      const std::string nearest = nearestName(item, M_known_names);
      os << head << "***WARNING*** no option takes the word [" << excerpt(item)
         << "] (a value of several words needs quotes)";
      if (!nearest.empty()) {
        os << ", nearest known [--" << nearest << "]";
      }
      os << std::endl;
    }
    // The word after an unknown option is taken for its value.
    after_unknown_option = option;
  }
}

std::ostream& CmdLineParser::print(std::ostream& os) const {
  for (const std::string& item : M_args) {
    os << excerpt(item) << ' ';
  }
  return os << std::flush;
}

}  // namespace vemo
