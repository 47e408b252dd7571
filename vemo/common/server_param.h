#ifndef VEMO_COMMON_SERVER_PARAM_H
#define VEMO_COMMON_SERVER_PARAM_H

#include <memory>
#include <string>

#include "vemo/common/param_table.h"

namespace vemo {

namespace rcg {
struct server_params_t;
}

// The process-wide copy of the soccer server's parameter set. It starts with
// the server's classic defaults and takes whatever the server's parameter
// message carries; a few derived values are recomputed after every update.
class ServerParam {
 public:
  // Field and object constants that are not parameters of the server.
  static constexpr int DEFAULT_MAX_PLAYER = 11;
  static constexpr double DEFAULT_PITCH_LENGTH = 105.0;
  static constexpr double DEFAULT_PITCH_WIDTH = 68.0;
  static constexpr double DEFAULT_PITCH_MARGIN = 5.0;
  static constexpr double DEFAULT_CENTER_CIRCLE_R = 9.15;
  static constexpr double DEFAULT_PENALTY_AREA_LENGTH = 16.5;
  static constexpr double DEFAULT_PENALTY_AREA_WIDTH = 40.32;
  static constexpr double DEFAULT_PENALTY_CIRCLE_R = 9.15;
  static constexpr double DEFAULT_PENALTY_SPOT_DIST = 11.0;
  static constexpr double DEFAULT_GOAL_AREA_LENGTH = 5.5;
  static constexpr double DEFAULT_GOAL_AREA_WIDTH = 18.32;
  static constexpr double DEFAULT_GOAL_DEPTH = 2.44;
  static constexpr double DEFAULT_CORNER_ARC_R = 1.0;
  static constexpr double DEFAULT_GOAL_POST_RADIUS = 0.06;
  static constexpr double DEFAULT_WIND_WEIGHT = 10000.0;
  static constexpr double DEFAULT_DIR_QUANTIZE_STEP = 0.1;

  // The defaults of the parameters, in registration order.
  VEMO_SERVER_PARAMS(VEMO_PARAM_CONSTANT, VEMO_PARAM_CONSTANT, VEMO_PARAM_IGNORE, VEMO_PARAM_IGNORE)

 private:
  // Every parameter registered under its server name, bound to its member.
  std::unique_ptr<ParamMap> M_param_map;

  // One member per row, with its default. The rows that are not parameters
  // hold the two derived values (see updateDerivedValues) and what only the
  // positional form of old protocol versions and the game-log record carry:
  // a step length and seven quantize steps.
  VEMO_SERVER_PARAMS(VEMO_PARAM_MEMBER, VEMO_PARAM_MEMBER, VEMO_PARAM_MEMBER, VEMO_PARAM_MEMBER)
  int M_half_cycles = 0;

  ServerParam();

 public:
  ~ServerParam();
  ServerParam(const ServerParam&) = delete;
  ServerParam& operator=(const ServerParam&) = delete;

  // The single instance, created with the defaults on first use. Inline:
  // every step of the per-cycle work reads it.
  static ServerParam& instance() {
    static ServerParam s_instance;
    return s_instance;
  }
  // The same instance, read-only.
  static const ServerParam& i() { return instance(); }

  // Reads a "(server_param ...)" message: the named form for version 8 or
  // more, the positional form below. Unreadable values keep their previous
  // value; returns false when the message could not be read (the positional
  // form keeps what was read before the failure). Derived values are always
  // recomputed.
  bool parse(const char* msg, const double& version);

  // The whole set in the named message form, parameters in name order.
  std::string toStr() const;

  // Writes the set into a game-log record (network byte order).
  void convertTo(rcg::server_params_t& to) const;
  // Reads the set from a game-log record, then recomputes the derived values.
  void convertFrom(const rcg::server_params_t& from);

  // The accessors of the parameters that have one, and of the derived values.
  VEMO_SERVER_PARAMS(VEMO_PARAM_IGNORE, VEMO_PARAM_ACCESSOR, VEMO_PARAM_IGNORE, VEMO_PARAM_IGNORE)
  const double& defaultKickableArea() const { return M_kickable_area; }
  const double& controlRadiusWidth() const { return M_control_radius_width; }
  // Cycles of one normal half, as the server counts them: its half_time is
  // in seconds and a cycle lasts simulator_step milliseconds (3000 with the
  // defaults). Every count of cycles per half in the library is this one.
  int halfCycles() const { return M_half_cycles; }

  double recoverDecThrValue() const { return M_recover_dec_thr * M_stamina_max; }
  double effortDecThrValue() const { return M_effort_dec_thr * M_stamina_max; }
  double effortIncThrValue() const { return M_effort_inc_thr * M_stamina_max; }
  double goalHalfWidth() const { return M_goal_width * 0.5; }

  // The field size is fixed, whatever the server sends.
  double pitchLength() const { return DEFAULT_PITCH_LENGTH; }
  double pitchWidth() const { return DEFAULT_PITCH_WIDTH; }
  double pitchHalfLength() const { return pitchLength() * 0.5; }
  double pitchHalfWidth() const { return pitchWidth() * 0.5; }
  double penaltyAreaLength() const { return DEFAULT_PENALTY_AREA_LENGTH; }
  double penaltyAreaWidth() const { return DEFAULT_PENALTY_AREA_WIDTH; }
  double goalPostRadius() const { return DEFAULT_GOAL_POST_RADIUS; }

  // Dash direction dir (degrees) clamped to [min_dash_angle, max_dash_angle].
  double normalizeDashAngle(const double& dir) const;
  // dir rounded to a multiple of dash_angle_step (unchanged for a zero step).
  double discretizeDashAngle(const double& dir) const;
  // Share of the dash power that takes effect in direction dir, in
  // [0.00001, 1]; 1 for every direction with the default parameters.
  double dashDirRate(const double& dir) const;

 private:
  // How the set was last written: each form gives half_time in its own unit.
  enum class Form { NAMED, POSITIONAL, GAME_LOG };

  bool parseV7(const char* msg);
  void updateDerivedValues(Form form);
};

}  // namespace vemo

#endif
