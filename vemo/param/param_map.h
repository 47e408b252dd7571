#ifndef VEMO_PARAM_PARAM_MAP_H
#define VEMO_PARAM_PARAM_MAP_H

#include <cstddef>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace vemo {

// The longest value an option takes, in characters: PATH_MAX, the longest
// file name the system opens, is the longest value of any use.
constexpr std::size_t MAX_VALUE_LENGTH = 4096;

// What an option accepts beyond its type, given beside its registration.
// An option registered without one accepts every value of its type.
template <typename T>
struct ValueRule {};

// The accepted int values, both ends included.
template <>
struct ValueRule<int> {
  int min = std::numeric_limits<int>::min();
  int max = std::numeric_limits<int>::max();
};
using IntRange = ValueRule<int>;

// A name as the server reads it in a registration: 1 to max_length letters,
// digits, '-' or '_'. A max_length of 0 accepts any text.
template <>
struct ValueRule<std::string> {
  std::size_t max_length = 0;
};
using ServerName = ValueRule<std::string>;

// One named option bound to a variable owned by someone else. Parsers find it
// by name and hand it the value as text; the option converts and stores it.
class ParamEntity {
 public:
  virtual ~ParamEntity() = default;

  ParamEntity(const ParamEntity&) = delete;
  ParamEntity& operator=(const ParamEntity&) = delete;

  // Written after "--" on the command line; the key in files and server messages.
  const std::string& longName() const { return M_long_name; }
  // Written after "-" on the command line; empty when the option has none.
  const std::string& shortName() const { return M_short_name; }
  const std::string& description() const { return M_description; }

  // True for options that take no value on the command line.
  virtual bool isSwitch() const { return false; }

  // Converts value_str and stores it in the bound variable. On failure the
  // variable keeps its value, refusal (when given) gets the reason, e.g.
  // "not an integer", and false is returned. Nothing is written: the caller
  // reports, naming where the value came from. A value longer than
  // MAX_VALUE_LENGTH is refused whatever the option.
  bool analyze(const std::string& value_str, std::string* refusal = nullptr);

  // Writes the help form, e.g. "--port [ -p ] <Value>".
  virtual std::ostream& printFormat(std::ostream& os) const;

  // Writes the current value of the bound variable.
  virtual std::ostream& printValue(std::ostream& os) const = 0;

 protected:
  // A null description counts as an empty one.
  ParamEntity(const std::string& long_name, const std::string& short_name, const char* description);

 private:
  // Stores value_str; the reason it is refused, or empty when stored.
  virtual std::string store(const std::string& value_str) = 0;

  std::string M_long_name;
  std::string M_short_name;
  std::string M_description;
};

// What the registration tags of the special bool options carry: the bound
// variable.
class BoolTag {
 public:
  explicit BoolTag(bool* ptr) : M_value_ptr(ptr) {}
  bool* ptr() const { return M_value_ptr; }

 private:
  bool* M_value_ptr;
};

// Registration tag: a bool option that takes no value (given alone it turns on).
struct BoolSwitch : BoolTag {
  // Asserts that ptr is not null.
  explicit BoolSwitch(bool* ptr);
};

// Registration tag: a switch that stores the inverse (given alone it turns off).
struct NegateSwitch : BoolTag {
  using BoolTag::BoolTag;
};

// Registration tag: a valued bool option that stores the inverse of its word.
struct NegateBool : BoolTag {
  using BoolTag::BoolTag;
};

// A valued option of type T (int, double or std::string). The variable is
// not owned and must outlive the option; construction asserts it is not null.
template <typename T>
class ParamGeneric : public ParamEntity {
 public:
  ParamGeneric(const std::string& long_name, const std::string& short_name, T* value_ptr,
               const char* description, const ValueRule<T>& rule = {});

  std::ostream& printValue(std::ostream& os) const override;

 private:
  // int and double must consume the whole text (no blanks, no leftovers)
  // and keep to the rule; a string takes the text as it is.
  std::string store(const std::string& value_str) override;

  T* M_value_ptr;
  ValueRule<T> M_rule;
};

// A valued bool option: "true", "on", "1", "yes" / "false", "off", "0", "no".
template <>
class ParamGeneric<bool> : public ParamEntity {
 public:
  ParamGeneric(const std::string& long_name, const std::string& short_name, bool* value_ptr,
               const char* description);
  // Stores the inverse of the word given.
  ParamGeneric(const std::string& long_name, const std::string& short_name, const NegateBool& value,
               const char* description);

  // "true" or "false", inverted when negated.
  std::ostream& printValue(std::ostream& os) const override;

 private:
  // An empty text or an unknown word is refused.
  std::string store(const std::string& value_str) override;

  bool* M_value_ptr;
  bool M_negate;
};

// A string option takes the whole text and prints it between double quotes.
template <>
std::string ParamGeneric<std::string>::store(const std::string& value_str);
template <>
std::ostream& ParamGeneric<std::string>::printValue(std::ostream& os) const;

extern template class ParamGeneric<int>;
extern template class ParamGeneric<double>;
extern template class ParamGeneric<std::string>;

// An option that takes no value on the command line. The variable is not
// owned; construction asserts it is not null.
class ParamSwitch : public ParamEntity {
 public:
  ParamSwitch(const std::string& long_name, const std::string& short_name, bool* value_ptr,
              const char* description);
  ParamSwitch(const std::string& long_name, const std::string& short_name,
              const NegateSwitch& value, const char* description);

  bool isSwitch() const override { return true; }
  // Like a valued option, without " <Value>".
  std::ostream& printFormat(std::ostream& os) const override;
  // "on" or "off", inverted when negated.
  std::ostream& printValue(std::ostream& os) const override;

 private:
  // Empty text or a true word stores true, a false word false (inverted when
  // negated); any other word is refused.
  std::string store(const std::string& value_str) override;

  bool M_negate;
  bool* M_value_ptr;
};

// The name among names nearest to name by edit distance (a letter added,
// dropped, changed or two swapped), when it is near enough to be a slip of
// the hand: at most a third of name's letters, at least one. Empty
// otherwise.
std::string nearestName(const std::string& name, const std::set<std::string>& names);

// A named group of options, filled once by a chained registration:
//   map.add()("port", "p", &port, "server port")("host", "h", &host, "");
// Not copyable: the registrar refers back to its map.
class ParamMap {
 public:
  using ParamPtr = std::shared_ptr<ParamEntity>;
  using ParamCont = std::vector<ParamPtr>;
  using ParamNameMap = std::map<std::string, ParamPtr>;

  // Creates options and adds them to its map. Every call returns the
  // registrar again. A null target is reported and registers nothing.
  class Registrar {
   public:
    explicit Registrar(ParamMap& param_map) : M_param_map(param_map) {}

    Registrar& operator()(const std::string& long_name, const std::string& short_name,
                          bool* value_ptr, const char* description = "");
    Registrar& operator()(const std::string& long_name, const std::string& short_name,
                          int* value_ptr, const char* description = "", const IntRange& range = {});
    Registrar& operator()(const std::string& long_name, const std::string& short_name,
                          double* value_ptr, const char* description = "");
    Registrar& operator()(const std::string& long_name, const std::string& short_name,
                          std::string* value_ptr, const char* description = "",
                          const ServerName& name = {});
    Registrar& operator()(const std::string& long_name, const std::string& short_name,
                          const BoolSwitch& value, const char* description = "");
    Registrar& operator()(const std::string& long_name, const std::string& short_name,
                          const NegateSwitch& value, const char* description = "");
    Registrar& operator()(const std::string& long_name, const std::string& short_name,
                          const NegateBool& value, const char* description = "");

   private:
    ParamMap& M_param_map;
  };

  ParamMap();
  // option_name is the caption printed above the help listing.
  explicit ParamMap(const std::string& option_name);

  ParamMap(const ParamMap&) = delete;
  ParamMap& operator=(const ParamMap&) = delete;

  // Start of a chained registration.
  Registrar& add() { return M_registrar; }

  // Inserts one option. A null option, an empty long name, a name holding
  // '=', a name "-" or a name already registered is reported on std::cerr
  // and leaves the map unchanged.
  ParamMap& add(ParamPtr param);

  // Exact, case-sensitive lookup; an empty pointer when not registered.
  ParamPtr findLongName(const std::string& long_name) const;
  ParamPtr findShortName(const std::string& short_name) const;

  // Options ordered by long name.
  const ParamNameMap& longNameMap() const { return M_long_name_map; }

  // The registered long name nearest to name, as nearestName() finds it.
  std::string nearestLongName(const std::string& name) const;

  // Removes the option with this long name (and its short name); silent when absent.
  void remove(const std::string& long_name);

  // Writes the help listing: caption, then one entry per option with its
  // description wrapped at column 80; with_default adds the current values.
  std::ostream& printHelp(std::ostream& os, bool with_default = true) const;

  // Writes "name<TAB>value" per option, in registration order.
  std::ostream& printValues(std::ostream& os) const;

 private:
  Registrar M_registrar;
  std::string M_option_name;
  ParamCont M_parameters;
  ParamNameMap M_long_name_map;
  ParamNameMap M_short_name_map;
};

}  // namespace vemo

#endif
