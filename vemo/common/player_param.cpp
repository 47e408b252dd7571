/*
 * Expands the single table VEMO_PLAYER_PARAMS with a different macro pair for each job, namely
 * registration, positional reading and record conversion, so a parameter is listed only once.
 * Named messages and text output go through M_param_map instead.
 */
#include "vemo/common/player_param.h"

#include "vemo/param/param_map.h"
#include "vemo/param/rcss_param_parser.h"
#include "vemo/rcg/types.h"
#include "vemo/rcg/util.h"

namespace vemo {

PlayerParam::PlayerParam() : M_param_map(new ParamMap("player_param")) {
  M_param_map->add() VEMO_PLAYER_PARAMS(VEMO_PARAM_OPTION, VEMO_PARAM_OPTION);
}

PlayerParam::~PlayerParam() = default;

PlayerParam& PlayerParam::instance() {
  static PlayerParam s_instance;
  return s_instance;
}

bool PlayerParam::parse(const char* msg, const double& version) {
  if (version >= 8.0) {
    RCSSParamParser parser(msg);
    return parser.parse(*M_param_map);
  }
  // Version 7 and older messages take this path, where place instead of name identifies a value,
  // so the table's order is part of the format.
  return readPositionalForm(msg, [this](std::istream& is, int field) {
    bool carried = false;
    VEMO_PLAYER_PARAMS(VEMO_PARAM_READ, VEMO_PARAM_READ)
    return carried;
  });
}

std::string PlayerParam::toStr() const { return namedForm("player_param", *M_param_map); }

void PlayerParam::convertTo(rcg::player_params_t& to) const {
  VEMO_PLAYER_PARAMS(VEMO_PARAM_TO_RECORD, VEMO_PARAM_TO_RECORD)
}

void PlayerParam::convertFrom(const rcg::player_params_t& from) {
  VEMO_PLAYER_PARAMS(VEMO_PARAM_FROM_RECORD, VEMO_PARAM_FROM_RECORD)
}

}  // namespace vemo
