/*
 * Ties option names to program variables: text found by a parser is checked, converted and written
 * to the variable, and the same option objects print help and current values. A Registrar call
 * wraps the address of a variable in such an object and passes it to ParamMap::add(), which files
 * it in registration order and by name. Parsers look the object up and call analyze(), which hands
 * the text to the store() of its type; an empty string from store() means success, any other gives
 * the reason for refusal. The variables must outlive the options that write to them.
 */
#include "vemo/param/param_map.h"

#include <algorithm>
#include <boost/lexical_cast.hpp>
#include <cassert>
#include <cctype>
#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>
#include <set>
#include <sstream>

namespace vemo {

namespace {

// Reports carry "param_map.cpp:<line>" so that a message can be traced back
// without the build's directory layout leaking into it.
std::ostream& location(std::ostream& os, int line) {
  const char* file = std::strrchr(__FILE__, '/');
  return os << (file ? file + 1 : __FILE__) << ':' << line;
}

// Matching is exact, so "True" is refused. isOneOf() takes arrays of exactly four words and
// BOOL_REFUSAL repeats both lists, so a new word means changing those as well.
const char* const TRUE_WORDS[] = {"true", "on", "1", "yes"};
const char* const FALSE_WORDS[] = {"false", "off", "0", "no"};

bool isOneOf(const std::string& text, const char* const (&words)[4]) {
  return std::find(std::begin(words), std::end(words), text) != std::end(words);
}

const char* const BOOL_REFUSAL = "not one of true, on, 1, yes, false, off, 0, no";

// Stores the truth of the word value_str, inverted when negate, in *value; a
// word of neither kind is refused and leaves *value alone.
std::string storeBoolWord(const std::string& value_str, bool negate, bool* value) {
  // With negate set, "off" makes word false, and false != true stores true.
  const bool word = isOneOf(value_str, TRUE_WORDS);
  if (!word && !isOneOf(value_str, FALSE_WORDS)) {
    return BOOL_REFUSAL;
  }
  *value = word != negate;
  return std::string();
}

// Matches the options registered under one long name.
struct LongNamePredicate {
  std::string M_long_name;
  bool operator()(const ParamMap::ParamPtr& param) const {
    return param->longName() == M_long_name;
  }
};

}  // namespace

// The length is tested before store() runs, so no option type has to deal with an overlong text.
// refusal may be null; otherwise it is overwritten on success too, with an empty string.
bool ParamEntity::analyze(const std::string& value_str, std::string* refusal) {
  const std::string why = value_str.size() > MAX_VALUE_LENGTH
                              ? "longer than " + std::to_string(MAX_VALUE_LENGTH) + " characters"
                              : store(value_str);
  if (refusal) {
    *refusal = why;
  }
  return why.empty();
}

ParamEntity::ParamEntity(const std::string& long_name, const std::string& short_name,
                         const char* description)
    : M_long_name(long_name),
      M_short_name(short_name),
      M_description(description ? description : "") {}

std::ostream& ParamEntity::printFormat(std::ostream& os) const {
  os << "--" << longName();
  if (!shortName().empty()) {
    os << " [ -" << shortName() << " ]";
  }
  return os << " <Value>";
}

// In a build with assertions a null pointer stops the program here; with NDEBUG it goes on to
// registerParam(), which reports it and registers nothing.
BoolSwitch::BoolSwitch(bool* ptr) : BoolTag(ptr) { assert(ptr); }

template <typename T>
ParamGeneric<T>::ParamGeneric(const std::string& long_name, const std::string& short_name,
                              T* value_ptr, const char* description, const ValueRule<T>& rule)
    : ParamEntity(long_name, short_name, description), M_value_ptr(value_ptr), M_rule(rule) {
  assert(value_ptr);
}

namespace {

// lexical_cast accepts "inf" and "nan"; a number option refuses them like any
// other text that is not a plain number, so no option ever holds a non-finite value.
bool isFiniteNumber(int) { return true; }
bool isFiniteNumber(double value) { return std::isfinite(value); }

const char* typeRefusal(int) { return "not an integer"; }
const char* typeRefusal(double) { return "not a number"; }

// Both ends are allowed values. With the range 1 to 10, 11 gives "outside 1..10"; with 1 and an
// open upper end, 0 gives "less than 1", as only the lower end can have been crossed.
std::string ruleRefusal(int value, const IntRange& range) {
  if (range.min <= value && value <= range.max) {
    return std::string();
  }
  // An end left open is not worth naming.
  if (range.max == std::numeric_limits<int>::max()) {
    return "less than " + std::to_string(range.min);
  }
  if (range.min == std::numeric_limits<int>::min()) {
    return "more than " + std::to_string(range.max);
  }
  return "outside " + std::to_string(range.min) + ".." + std::to_string(range.max);
}

std::string ruleRefusal(double, const ValueRule<double>&) { return std::string(); }

bool isNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
}

}  // namespace

// Numbers must fill the whole text: lexical_cast neither skips nor tolerates
// blanks, so " 5", "5 " and "5x" all fail and the variable stays as it was.
template <typename T>
std::string ParamGeneric<T>::store(const std::string& value_str) {
  if (value_str.empty()) {
    return "no value";
  }
  T value{};
  // The text is converted into a local, so a failure leaves the variable untouched. For an int,
  // both "1.5" and a number too large for the type fail here and read "not an integer".
  if (!boost::conversion::try_lexical_convert(value_str, value) || !isFiniteNumber(value)) {
    return typeRefusal(value);
  }
  std::string refusal = ruleRefusal(value, M_rule);
  if (refusal.empty()) {
    *M_value_ptr = value;
  }
  return refusal;
}

// The server reads a name with a scanf set of letters, digits, '-' and '_'
// of at most a fixed width; anything else would end or break the command.
template <>
std::string ParamGeneric<std::string>::store(const std::string& value_str) {
  // A max_length of 0 switches the name check off: any text that analyze() lets through is then
  // stored, the empty one included.
  const std::size_t max_length = M_rule.max_length;
  if (max_length != 0 && (value_str.empty() || value_str.size() > max_length ||
                          !std::all_of(value_str.begin(), value_str.end(), isNameChar))) {
    return "not a name of 1 to " + std::to_string(max_length) + " letters, digits, '-' or '_'";
  }
  *M_value_ptr = value_str;
  return std::string();
}

// Reads the variable at the time of the call, so it shows the default only until a parse or other
// code changes it.
template <typename T>
std::ostream& ParamGeneric<T>::printValue(std::ostream& os) const {
  return os << *M_value_ptr;
}

template <>
std::ostream& ParamGeneric<std::string>::printValue(std::ostream& os) const {
  return os << '"' << *M_value_ptr << '"';
}

// The member templates are defined in this file, so other files link against these instantiations.
// A further number type needs a line here and matching overloads of isFiniteNumber(),
// typeRefusal() and ruleRefusal(). The std::string specializations must stay above its
// instantiation.
template class ParamGeneric<int>;
template class ParamGeneric<double>;
template class ParamGeneric<std::string>;

ParamGeneric<bool>::ParamGeneric(const std::string& long_name, const std::string& short_name,
                                 bool* value_ptr, const char* description)
    : ParamEntity(long_name, short_name, description), M_value_ptr(value_ptr), M_negate(false) {
  assert(value_ptr);
}

ParamGeneric<bool>::ParamGeneric(const std::string& long_name, const std::string& short_name,
                                 const NegateBool& value, const char* description)
    : ParamEntity(long_name, short_name, description), M_value_ptr(value.ptr()), M_negate(true) {
  assert(M_value_ptr);
}

std::string ParamGeneric<bool>::store(const std::string& value_str) {
  if (value_str.empty()) {
    return "no value";
  }
  return storeBoolWord(value_str, M_negate, M_value_ptr);
}

// Undoes the inversion made by store(): a negated option whose variable is false prints "true",
// the word that would set it so.
std::ostream& ParamGeneric<bool>::printValue(std::ostream& os) const {
  return os << ((*M_value_ptr != M_negate) ? "true" : "false");
}

ParamSwitch::ParamSwitch(const std::string& long_name, const std::string& short_name,
                         bool* value_ptr, const char* description)
    : ParamEntity(long_name, short_name, description), M_negate(false), M_value_ptr(value_ptr) {
  assert(value_ptr);
}

ParamSwitch::ParamSwitch(const std::string& long_name, const std::string& short_name,
                         const NegateSwitch& value, const char* description)
    : ParamEntity(long_name, short_name, description), M_negate(true), M_value_ptr(value.ptr()) {
  assert(M_value_ptr);
}

// The text is empty when no switch word follows the option on the command line, or when a config
// line holds a name alone. A negated switch then writes false, since true != true is false.
std::string ParamSwitch::store(const std::string& value_str) {
  // Given alone, a switch turns on.
  return storeBoolWord(value_str.empty() ? "true" : value_str, M_negate, M_value_ptr);
}

// No <Value> is shown, since the word after a switch is optional.
std::ostream& ParamSwitch::printFormat(std::ostream& os) const {
  os << "--" << longName();
  if (!shortName().empty()) {
    os << " [ -" << shortName() << " ]";
  }
  return os;
}

std::ostream& ParamSwitch::printValue(std::ostream& os) const {
  return os << ((*M_value_ptr != M_negate) ? "on" : "off");
}

namespace {

// Shared by every registrar overload: refuses a null target, otherwise
// builds the option and hands it to the map.
template <typename Param, typename Target, typename... Rule>
void registerParam(ParamMap& param_map, const std::string& long_name, const std::string& short_name,
                   bool target_is_null, const Target& target, const char* description,
                   const Rule&... rule) {
  // The flag comes separately because target may be a wrapper instead of a bare pointer. A refused
  // option is missing from the map, so parsers treat its name as unknown.
  if (target_is_null) {
    std::cerr << "***ERROR*** detected null pointer for the option " << long_name << std::endl;
    return;
  }
  param_map.add(std::make_shared<Param>(long_name, short_name, target, description, rule...));
}

}  // namespace

ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name,
                                                     const std::string& short_name, bool* value_ptr,
                                                     const char* description) {
  registerParam<ParamGeneric<bool>>(M_param_map, long_name, short_name, !value_ptr, value_ptr,
                                    description);
  return *this;
}

ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name,
                                                     const std::string& short_name, int* value_ptr,
                                                     const char* description,
                                                     const IntRange& range) {
  // The range is applied to each value parsed; what the variable holds at registration is not
  // tested against it.
  registerParam<ParamGeneric<int>>(M_param_map, long_name, short_name, !value_ptr, value_ptr,
                                   description, range);
  return *this;
}

ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name,
                                                     const std::string& short_name,
                                                     double* value_ptr, const char* description) {
  registerParam<ParamGeneric<double>>(M_param_map, long_name, short_name, !value_ptr, value_ptr,
                                      description);
  return *this;
}

ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name,
                                                     const std::string& short_name,
                                                     std::string* value_ptr,
                                                     const char* description,
                                                     const ServerName& name) {
  registerParam<ParamGeneric<std::string>>(M_param_map, long_name, short_name, !value_ptr,
                                           value_ptr, description, name);
  return *this;
}

// Wrapped in BoolSwitch, a bool becomes an option that may stand alone, where the plain bool*
// overload makes one that needs a word. Only the pointer is passed on, which selects the
// constructor without negation; the NegateSwitch overload passes its whole wrapper to select the
// other.
ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name,
                                                     const std::string& short_name,
                                                     const BoolSwitch& value,
                                                     const char* description) {
  registerParam<ParamSwitch>(M_param_map, long_name, short_name, !value.ptr(), value.ptr(),
                             description);
  return *this;
}

ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name,
                                                     const std::string& short_name,
                                                     const NegateSwitch& value,
                                                     const char* description) {
  registerParam<ParamSwitch>(M_param_map, long_name, short_name, !value.ptr(), value, description);
  return *this;
}

ParamMap::Registrar& ParamMap::Registrar::operator()(const std::string& long_name,
                                                     const std::string& short_name,
                                                     const NegateBool& value,
                                                     const char* description) {
  registerParam<ParamGeneric<bool>>(M_param_map, long_name, short_name, !value.ptr(), value,
                                    description);
  return *this;
}

ParamMap::ParamMap() : M_registrar(*this) {}

ParamMap::ParamMap(const std::string& option_name)
    : M_registrar(*this), M_option_name(option_name) {}

// Every check comes before the first insertion, so a refused option leaves the list and both maps
// in agreement. Refusals are written to std::cerr only: the return value is the map either way.
ParamMap& ParamMap::add(ParamPtr param) {
  if (!param) {
    location(std::cerr, __LINE__) << " ***ERROR*** ParamMap::add(). detected null ParamPtr."
                                  << std::endl;
    return *this;
  }
  const std::string& long_name = param->longName();
  const std::string& short_name = param->shortName();
  if (long_name.empty()) {
    location(std::cerr, __LINE__)
        << " ***ERROR*** ParamMap::add(). Empty parameter name! parameter was not registered."
        << std::endl;
    return *this;
  }
  // CmdLineParser splits "--name=value" at the first '=', so a name holding one could not be
  // matched in that form.
  if (long_name.find('=') != std::string::npos || short_name.find('=') != std::string::npos) {
    std::cerr << " ***ERROR***  the option name [" << long_name << "] or [" << short_name
              << "] contains an illegal character '='." << std::endl;
    return *this;
  }
  // A short name "-" would be typed as "--", which CmdLineParser takes for a long option with an
  // empty name.
  if (long_name == "-" || short_name == "-") {
    std::cerr << " ***ERROR***  '-' cannot be used as the option name." << std::endl;
    return *this;
  }
  // One clash refuses the whole option, even if only the short name is taken, and the earlier
  // option stays. Empty short names are exempt, as several options may lack one.
  if (M_long_name_map.count(long_name) != 0 ||
      (!short_name.empty() && M_short_name_map.count(short_name) != 0)) {
    std::cerr << " ***ERROR***  the option name [" << long_name << "] or [" << short_name
              << "] has already been registered." << std::endl;
    return *this;
  }
  // The list keeps the registration order for printing and the maps serve the lookups; all of them
  // share one object.
  M_parameters.push_back(param);
  M_long_name_map[long_name] = param;
  if (!short_name.empty()) {
    M_short_name_map[short_name] = param;
  }
  return *this;
}

ParamMap::ParamPtr ParamMap::findLongName(const std::string& long_name) const {
  const auto it = M_long_name_map.find(long_name);
  return it == M_long_name_map.end() ? ParamPtr() : it->second;
}

ParamMap::ParamPtr ParamMap::findShortName(const std::string& short_name) const {
  const auto it = M_short_name_map.find(short_name);
  return it == M_short_name_map.end() ? ParamPtr() : it->second;
}

namespace {

// Optimal string alignment distance: insertions, deletions, substitutions
// and swaps of neighbours, each costing one. Option names are short, so the
// full table is cheap.
std::size_t editDistance(const std::string& a, const std::string& b) {
  // d[i][j] is the cost of turning the first i characters of a into the first j of b. The extra
  // row and column stand for empty prefixes, reached by insertions or deletions alone.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      // For "prot" against "port" the swap costs d[1][1] + 1 = 1, where two substitutions would
      // cost 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::string nearestName(const std::string& name, const std::set<std::string>& names) {
  // A name longer than any option is no slip of the hand; the bound also
  // keeps the table small whatever a file holds.
  static const std::string::size_type S_max_name_length = 64;
  if (name.size() > S_max_name_length) {
    return std::string();
  }
  // One more than the largest distance accepted, which is a third of the length but at least 1: a
  // name of 4 characters allows 1 edit, one of 9 allows 3.
  std::size_t best = std::max<std::size_t>(1, name.size() / 3) + 1;
  std::string nearest;
  for (const std::string& known : names) {
    const std::size_t distance = editDistance(name, known);
    // The strict comparison keeps the first of equally near names in the sorted order of the set.
    // When none is near enough, the result stays empty.
    if (distance < best) {
      best = distance;
      nearest = known;
    }
  }
  return nearest;
}

std::string ParamMap::nearestLongName(const std::string& name) const {
  std::set<std::string> names;
  for (const auto& entry : M_long_name_map) {
    names.insert(entry.first);
  }
  return nearestName(name, names);
}

void ParamMap::remove(const std::string& long_name) {
  M_parameters.erase(
      std::remove_if(M_parameters.begin(), M_parameters.end(), LongNamePredicate{long_name}),
      M_parameters.end());
  const auto it = M_long_name_map.find(long_name);
  if (it == M_long_name_map.end()) {
    return;
  }
  // The short name is read from the object that the long name map still holds, so the long name
  // entry must go last.
  if (!it->second->shortName().empty()) {
    M_short_name_map.erase(it->second->shortName());
  }
  M_long_name_map.erase(it);
}

// Works in two passes, because the description column depends on the longest head: the first
// builds the heads, the second prints them. with_default shows what the variables hold now, so the
// defaults appear only if this runs before parsing.
std::ostream& ParamMap::printHelp(std::ostream& os, bool with_default) const {
  static const std::string::size_type S_min_width = 22;
  static const std::string::size_type S_max_column = 80;
  static const std::string::size_type S_max_padding = 74;

  os << '\n';
  if (!M_option_name.empty()) {
    os << ' ' << M_option_name << ":\n";
  }

  std::vector<std::string> heads;
  heads.reserve(M_parameters.size());
  std::string::size_type width = S_min_width;
  for (const ParamPtr& param : M_parameters) {
    std::ostringstream head;
    head.copyfmt(os);
    head << "  ";
    param->printFormat(head);
    if (with_default) {
      head << " (=";
      param->printValue(head);
      head << ")";
    }
    heads.push_back(head.str());
    width = std::max(width, heads.back().length());
  }
  // Leaves at least one blank after the longest head, so the padding computed below cannot wrap
  // below zero. Heads of 18 and 30 characters give a width of 31 and paddings of 13 and 1.
  width += 1;

  for (std::size_t i = 0; i < M_parameters.size(); ++i) {
    const std::string& head = heads[i];
    os << head;
    const std::string& description = M_parameters[i]->description();
    if (!description.empty()) {
      const std::string::size_type padding = width - head.length();
      os << std::string(padding, ' ');
      if (padding > S_max_padding) {
        os << '\n';
      }
      std::istringstream words(description);
      std::string word;
      std::string::size_type column = width;
      while (words >> word) {
        // The first word of a line is written however long it is; breaking before it would only
        // leave an empty line. At column 75 a word of 6 characters breaks the line, as 81 exceeds
        // 80.
        if (column > width && column + word.length() > S_max_column) {
          os << '\n' << std::string(width, ' ');
          column = width;
        }
        os << word << ' ';
        column += word.length() + 1;
      }
    }
    os << '\n';
  }
  return os << std::flush;
}

// Values come from printValue(), so strings appear in quotes and a negated option shows its own
// sense, not that of its variable.
std::ostream& ParamMap::printValues(std::ostream& os) const {
  for (const ParamPtr& param : M_parameters) {
    os << param->longName() << '\t';
    param->printValue(os);
    os << '\n';
  }
  return os << std::flush;
}

}  // namespace vemo
