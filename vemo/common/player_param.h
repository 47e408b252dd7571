#ifndef VEMO_COMMON_PLAYER_PARAM_H
#define VEMO_COMMON_PLAYER_PARAM_H

#include <memory>
#include <string>

#include "vemo/common/param_table.h"

namespace vemo {

namespace rcg {
struct player_params_t;
}

// The process-wide copy of the server's heterogeneous player settings: how
// many types exist, substitution limits and the ranges the types are drawn
// from. Starts with the server's classic defaults.
class PlayerParam {
 public:
  // The defaults of the parameters, in registration order.
  VEMO_PLAYER_PARAMS(VEMO_PARAM_CONSTANT, VEMO_PARAM_CONSTANT)

 private:
  // Every parameter registered under its server name, bound to its member.
  std::unique_ptr<ParamMap> M_param_map;

  // One member per parameter, with its default.
  VEMO_PLAYER_PARAMS(VEMO_PARAM_MEMBER, VEMO_PARAM_MEMBER)

  PlayerParam();

 public:
  ~PlayerParam();
  PlayerParam(const PlayerParam&) = delete;
  PlayerParam& operator=(const PlayerParam&) = delete;

  // The single instance, created with the defaults on first use.
  static PlayerParam& instance();
  // The same instance, read-only.
  static const PlayerParam& i() { return instance(); }

  // Reads a "(player_param ...)" message: the named form for version 8 or
  // more, the positional form below. Unreadable values keep their previous
  // value; returns false when the message could not be read.
  bool parse(const char* msg, const double& version);

  // The whole set in the named message form, parameters in name order.
  std::string toStr() const;

  // Writes the set into a game-log record (network byte order).
  void convertTo(rcg::player_params_t& to) const;
  // Reads the set from a game-log record; allow_mult_default_type, which the
  // record does not restore, keeps its value.
  void convertFrom(const rcg::player_params_t& from);

  // The accessors of the parameters that have one.
  VEMO_PLAYER_PARAMS(VEMO_PARAM_IGNORE, VEMO_PARAM_ACCESSOR)
};

}  // namespace vemo

#endif
