#include "vemo/common/server_param.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "vemo/param/param_map.h"
#include "vemo/param/rcss_param_parser.h"
#include "vemo/rcg/types.h"
#include "vemo/rcg/util.h"

namespace vemo {

// The string defaults; the other constants are constexpr in the class.
#define VEMO_SERVER_PARAM_DEFINE(name, kind, value, pos, log, constant, ...) \
  VEMO_PARAM_DEFINE_##kind(ServerParam, constant, value)
VEMO_SERVER_PARAMS(VEMO_SERVER_PARAM_DEFINE, VEMO_SERVER_PARAM_DEFINE, VEMO_PARAM_IGNORE,
                   VEMO_PARAM_IGNORE)
#undef VEMO_SERVER_PARAM_DEFINE

ServerParam::ServerParam() : M_param_map(new ParamMap("server_param")) {
  updateDerivedValues(Form::NAMED);
  M_param_map->add() VEMO_SERVER_PARAMS(VEMO_PARAM_OPTION, VEMO_PARAM_OPTION, VEMO_PARAM_OPTION,
                                        VEMO_PARAM_IGNORE);
}

ServerParam::~ServerParam() = default;

bool ServerParam::parse(const char* msg, const double& version) {
  bool result = false;
  const Form form = version >= 8.0 ? Form::NAMED : Form::POSITIONAL;
  if (form == Form::NAMED) {
    RCSSParamParser parser(msg);
    result = parser.parse(*M_param_map);
  } else {
    result = parseV7(msg);
  }
  updateDerivedValues(form);
  return result;
}

bool ServerParam::parseV7(const char* msg) {
  return readPositionalForm(msg, [this](std::istream& is, int field) {
    bool carried = false;
    VEMO_SERVER_PARAMS(VEMO_PARAM_READ, VEMO_PARAM_READ, VEMO_PARAM_READ, VEMO_PARAM_READ)
    return carried;
  });
}

namespace {

// half_time seconds in cycles of step_msec milliseconds, rounded as the
// server rounds them (it adds one half and truncates), held within an int as
// the server holds it. A step of no length gives halves of no length.
int cyclesOfSeconds(int half_time, int step_msec) {
  if (step_msec <= 0) {
    return 0;
  }
  const double cycles = half_time * (1000.0 / step_msec) + 0.5;
  return static_cast<int>(std::max<double>(INT_MIN, std::min<double>(INT_MAX, cycles)));
}

}  // namespace

void ServerParam::updateDerivedValues(Form form) {
  M_kickable_area = M_kickable_margin + M_ball_size + M_player_size;
  M_control_radius_width = M_control_radius - M_player_size;
  // The named form sends the server's own step; the positional form and the
  // game-log record send it slowed down by slow_down_factor. The positional
  // form alone sends the half in cycles.
  switch (form) {
    case Form::NAMED:
      M_half_cycles = cyclesOfSeconds(M_half_time, M_simulator_step);
      break;
    case Form::POSITIONAL:
      M_half_cycles = M_half_time;
      break;
    case Form::GAME_LOG:
      M_half_cycles =
          cyclesOfSeconds(M_half_time, M_simulator_step / std::max(1, M_slow_down_factor));
      break;
  }
}

std::string ServerParam::toStr() const { return namedForm("server_param", *M_param_map); }

void ServerParam::convertTo(rcg::server_params_t& to) const {
  VEMO_SERVER_PARAMS(VEMO_PARAM_TO_RECORD, VEMO_PARAM_TO_RECORD, VEMO_PARAM_TO_RECORD,
                     VEMO_PARAM_TO_RECORD)
}

void ServerParam::convertFrom(const rcg::server_params_t& from) {
  VEMO_SERVER_PARAMS(VEMO_PARAM_FROM_RECORD, VEMO_PARAM_FROM_RECORD, VEMO_PARAM_FROM_RECORD,
                     VEMO_PARAM_FROM_RECORD)
  updateDerivedValues(Form::GAME_LOG);
}

double ServerParam::normalizeDashAngle(const double& dir) const {
  if (dir < M_min_dash_angle) return M_min_dash_angle;
  if (dir > M_max_dash_angle) return M_max_dash_angle;
  return dir;
}

double ServerParam::discretizeDashAngle(const double& dir) const {
  if (M_dash_angle_step < 1.0e-10) return dir;
  return M_dash_angle_step * std::nearbyint(dir / M_dash_angle_step);
}

double ServerParam::dashDirRate(const double& dir) const {
  const double abs_dir = std::fabs(discretizeDashAngle(normalizeDashAngle(dir)));
  const double rate = abs_dir > 90.0
                          ? M_back_dash_rate - (M_back_dash_rate - M_side_dash_rate) *
                                                   (1.0 - (abs_dir - 90.0) / 90.0)
                          : M_side_dash_rate + (1.0 - M_side_dash_rate) * (1.0 - abs_dir / 90.0);
  return std::min(std::max(rate, 1.0e-5), 1.0);
}

}  // namespace vemo
