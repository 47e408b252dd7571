#ifndef VEMO_COMMON_PARAM_TABLE_H
#define VEMO_COMMON_PARAM_TABLE_H

#include <istream>
#include <sstream>
#include <string>

#include "vemo/param/param_map.h"

// The server parameter set and the player parameter set, one row per value
// (the tables server_params.def and player_params.def, included at the end of
// the macros). ServerParam and PlayerParam derive everything from these rows: the members
// M_<name> and their defaults, the DEFAULT constants, the accessors, the
// options of the named message form, the positional form of old protocol
// versions and the fields of the game-log records.
//
// Columns:
//   name      the name in the server's messages; the member is M_<name>
//   kind      double, int, string; bool (an option that takes a value word);
//             switch (a bool option that may also stand alone)
//   default   the server's default
//   pos       the field number in the positional form; 0: that form lacks it
//   log       yes: the game-log record has a field of that name; no: it has
//             none; out: the field is written but not read back
//   constant  the public constant holding the default ("-": none)
//   accessor  the public accessor (rows G only)
// Rows:
//   P  a parameter: an option of the named form, with its default constant
//   G  the same, with an accessor
//   N  a parameter without a default constant
//   V  not a parameter: only the positional form and the game-log record
//      carry it (or it is derived from the parameters)
//
// A list is expanded by passing one macro per row letter; each receives the
// columns of its rows.

// clang-format off

// What each kind is: the member's type, the accessor's result, the option
// registered, and the default constant's declaration in the class and its
// definition in the unit (only strings need one: they cannot be constexpr).
#define VEMO_PARAM_TYPE_double double
#define VEMO_PARAM_TYPE_int int
#define VEMO_PARAM_TYPE_bool bool
#define VEMO_PARAM_TYPE_switch bool
#define VEMO_PARAM_TYPE_string std::string
#define VEMO_PARAM_GET_double const double&
#define VEMO_PARAM_GET_int int
#define VEMO_PARAM_GET_bool bool
#define VEMO_PARAM_GET_switch bool
#define VEMO_PARAM_GET_string const std::string&
#define VEMO_PARAM_OPTION_double(member) &member
#define VEMO_PARAM_OPTION_int(member) &member
#define VEMO_PARAM_OPTION_bool(member) &member
#define VEMO_PARAM_OPTION_switch(member) BoolSwitch(&member)
#define VEMO_PARAM_OPTION_string(member) &member
#define VEMO_PARAM_DECLARE_double(constant, value) static constexpr double constant = value;
#define VEMO_PARAM_DECLARE_int(constant, value) static constexpr int constant = value;
#define VEMO_PARAM_DECLARE_bool(constant, value) static constexpr bool constant = value;
#define VEMO_PARAM_DECLARE_switch(constant, value) static constexpr bool constant = value;
#define VEMO_PARAM_DECLARE_string(constant, value) static const std::string constant;
#define VEMO_PARAM_DEFINE_double(owner, constant, value)
#define VEMO_PARAM_DEFINE_int(owner, constant, value)
#define VEMO_PARAM_DEFINE_bool(owner, constant, value)
#define VEMO_PARAM_DEFINE_switch(owner, constant, value)
#define VEMO_PARAM_DEFINE_string(owner, constant, value) const std::string owner::constant = value;

// What each value of the log column does with the record.
#define VEMO_PARAM_TO_RECORD_yes(field, member) rcg::store(field, member);
#define VEMO_PARAM_TO_RECORD_out(field, member) rcg::store(field, member);
#define VEMO_PARAM_TO_RECORD_no(field, member)
#define VEMO_PARAM_FROM_RECORD_yes(field, member) rcg::load(field, member);
#define VEMO_PARAM_FROM_RECORD_out(field, member)
#define VEMO_PARAM_FROM_RECORD_no(field, member)

// What a row becomes in each place. The last four are used inside
// convertTo(to), convertFrom(from), the registration chain and
// readPositionalForm's field reader (is, field, carried).
#define VEMO_PARAM_IGNORE(...)
#define VEMO_PARAM_MEMBER(name, kind, value, ...) VEMO_PARAM_TYPE_##kind M_##name = value;
#define VEMO_PARAM_CONSTANT(name, kind, value, pos, log, constant, ...) \
  VEMO_PARAM_DECLARE_##kind(constant, value)
#define VEMO_PARAM_ACCESSOR(name, kind, value, pos, log, constant, accessor) \
  VEMO_PARAM_GET_##kind accessor() const { return M_##name; }
#define VEMO_PARAM_TO_RECORD(name, kind, value, pos, log, ...) \
  VEMO_PARAM_TO_RECORD_##log(to.name, M_##name)
#define VEMO_PARAM_FROM_RECORD(name, kind, value, pos, log, ...) \
  VEMO_PARAM_FROM_RECORD_##log(from.name, M_##name)
#define VEMO_PARAM_OPTION(name, kind, ...) (#name, "", VEMO_PARAM_OPTION_##kind(M_##name), "")
#define VEMO_PARAM_READ(name, kind, value, pos, ...) \
  if (pos == field) { readPositionalField(is, M_##name); carried = true; }

// clang-format on

#include "vemo/common/player_params.def"
#include "vemo/common/server_params.def"

namespace vemo {

// Reads one field of the positional form into value. A field that does not
// convert leaves value alone (and fails the stream, so all later fields are
// left too); flags travel as the integers 0 or 1.
template <typename T>
void readPositionalField(std::istream& is, T& value) {
  T tmp;
  if (is >> tmp) value = tmp;
}

inline void readPositionalField(std::istream& is, bool& value) {
  int tmp;
  if (is >> tmp) value = (tmp != 0);
}

// Reads a message in the positional form: the head word, then field after
// field. read_field(is, n) reads field n and answers false when the set has
// no field n. True when the stream is still good after the last field.
template <typename ReadField>
bool readPositionalForm(const char* msg, ReadField read_field) {
  std::istringstream is(msg ? msg : "");
  std::string head;
  is >> head;
  for (int field = 1; read_field(is, field); ++field) {
  }
  return static_cast<bool>(is);
}

// The named message form of a whole set: "(head (name value)...)", names in
// alphabetical order, values as the options print them.
inline std::string namedForm(const char* head, const ParamMap& param_map) {
  std::ostringstream os;
  os << '(' << head << ' ';
  for (const ParamMap::ParamNameMap::value_type& entry : param_map.longNameMap()) {
    os << '(' << entry.first << ' ';
    entry.second->printValue(os);
    os << ')';
  }
  os << ')';
  return os.str();
}

}  // namespace vemo

#endif
