/*
 * Turns one parameter message into name and value texts, then hands them to registered options.
 * The constructor does the tokenizing through init(), which collects pairs from left to right and
 * passes each value through cleanString() to strip its quotes. parse() walks the collected pairs
 * and leaves converting the text to the option each name finds.
 */
#include "vemo/param/rcss_param_parser.h"

#include <cctype>
#include <iostream>

#include "vemo/param/param_map.h"

namespace vemo {

namespace {

// Longest set name the message head may carry; a longer word is cut there.
constexpr std::size_t MAX_SET_NAME_LENGTH = 31;

// The cast matters: isspace() is undefined for a negative char other than EOF.
bool isBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Replaces every occurrence of from by to, searching again from the start
// after each replacement.
void replaceAll(std::string& str, const std::string& from, const std::string& to) {
  std::string::size_type pos;
  while ((pos = str.find(from)) != std::string::npos) {
    // The loop ends because the callers pass a to shorter than from, so str shrinks each time.
    str.replace(pos, from.length(), to);
  }
}

}  // namespace

RCSSParamParser::RCSSParamParser(const char* msg) {
  // A failure can come after some pairs were collected, so they are dropped here: a message counts
  // whole or not at all.
  if (!init(msg ? msg : "")) {
    M_str_pairs.clear();
  }
}

bool RCSSParamParser::init(const char* msg) {
  const std::string str(msg);

  // The head: "(" and the set name, blanks allowed around the parenthesis.
  std::string::size_type pos = 0;
  while (pos < str.size() && isBlank(str[pos])) ++pos;
  if (pos < str.size() && str[pos] == '(')
    ++pos;
  else
    pos = std::string::npos;
  if (pos != std::string::npos) {
    while (pos < str.size() && isBlank(str[pos])) ++pos;
    const std::string::size_type name_begin = pos;
    while (pos < str.size() && !isBlank(str[pos]) && pos - name_begin < MAX_SET_NAME_LENGTH) ++pos;
    if (pos == name_begin) {
      pos = std::string::npos;
    } else {
      M_param_name = str.substr(name_begin, pos - name_begin);
      while (pos < str.size() && isBlank(str[pos])) ++pos;
    }
  }
  if (pos == std::string::npos) {
    std::cerr << "***ERROR*** RCSSParamParser. "
              << "Failed to parse parameter type name. " << str << std::endl;
    return false;
  }

  // Skips whatever is left of a cut set name. With no further parenthesis the loop is not entered
  // and init() succeeds without pairs.
  pos = str.find('(', pos);
  while (pos != std::string::npos) {
    const std::string::size_type blank = str.find(' ', pos + 1);
    if (blank == std::string::npos) {
      std::cerr << "***ERROR*** RCSSParamParser. "
                << "Failed to parse parameter name. " << str << std::endl;
      return false;
    }
    // For "(a 1)" at position 0, blank is 2 and end is 4, so the name is one character from 1 and
    // the value one character from 3.
    const std::string name = str.substr(pos + 1, blank - pos - 1);

    const std::string::size_type end = str.find_first_of(")\"", blank);
    if (end == std::string::npos) {
      std::cerr << "***ERROR*** RCSSParamParser. "
                << "Failed to parse parameter value for [" << name << "] in " << str << std::endl;
      return false;
    }

    std::string value;
    if (str[end] == '"') {
      const std::string::size_type close = str.find('"', end + 1);
      if (close == std::string::npos) {
        std::cerr << "***ERROR*** RCSSParamParser. "
                  << "Failed to parse string parameter value for [" << name << "] in " << str
                  << std::endl;
        return false;
      }
      value = str.substr(end, close - end + 1);
      // Going on after the closing quote keeps a '(' inside the quoted text from starting a pair.
      pos = close + 1;
    } else {
      value = str.substr(blank + 1, end - blank - 1);
      pos = end;
    }

    M_str_pairs.emplace_back(name, cleanString(value));
    pos = str.find('(', pos);
  }
  return true;
}

std::string RCSSParamParser::cleanString(std::string str) {
  if (str.empty()) return str;

  if (str.front() == '\'' && str.back() == '\'') {
    str = str.size() > 1 ? str.substr(1, str.size() - 2) : std::string();
    replaceAll(str, "\\'", "'");
  } else if (str.front() == '"' && str.back() == '"') {
    str = str.size() > 1 ? str.substr(1, str.size() - 2) : std::string();
    replaceAll(str, "\\\"", "\"");
  }
  return str;
}

bool RCSSParamParser::parse(ParamMap& param_map) {
  if (M_str_pairs.empty()) return false;

  // Pairs go in message order, so for a repeated name the last accepted value stays.
  for (const StrPair& pair : M_str_pairs) {
    ParamMap::ParamPtr param = param_map.findLongName(pair.first);
    if (!param || !param->analyze(pair.second)) {
      std::cerr << "***ERROR*** RCSSParamParser. "
                << "unknown parameter name or invalid value. name=[" << pair.first << "] value=["
                << pair.second << "]" << std::endl;
    }
  }
  return true;
}

}  // namespace vemo
