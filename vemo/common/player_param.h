#ifndef VEMO_COMMON_PLAYER_PARAM_H
#define VEMO_COMMON_PLAYER_PARAM_H

#include <memory>
#include <string>

namespace vemo {

class ParamMap;

namespace rcg {
struct player_params_t;
}

// The process-wide copy of the server's heterogeneous player settings: how
// many types exist, substitution limits and the ranges the types are drawn
// from. Starts with the server's classic defaults.
class PlayerParam {
 public:
  static constexpr int DEFAULT_PLAYER_TYPES = 7;
  static constexpr int DEFAULT_SUBS_MAX = 3;
  static constexpr int DEFAULT_PT_MAX = 3;
  static constexpr bool DEFAULT_ALLOW_MULT_DEFAULT_TYPE = true;
  static constexpr double DEFAULT_PLAYER_SPEED_MAX_DELTA_MIN = 0.0;
  static constexpr double DEFAULT_PLAYER_SPEED_MAX_DELTA_MAX = 0.0;
  static constexpr double DEFAULT_STAMINA_INC_MAX_DELTA_FACTOR = 0.0;
  static constexpr double DEFAULT_PLAYER_DECAY_DELTA_MIN = 0.0;
  static constexpr double DEFAULT_PLAYER_DECAY_DELTA_MAX = 0.2;
  static constexpr double DEFAULT_INERTIA_MOMENT_DELTA_FACTOR = 25.0;
  static constexpr double DEFAULT_DASH_POWER_RATE_DELTA_MIN = 0.0;
  static constexpr double DEFAULT_DASH_POWER_RATE_DELTA_MAX = 0.0;
  static constexpr double DEFAULT_PLAYER_SIZE_DELTA_FACTOR = -100.0;
  static constexpr double DEFAULT_KICKABLE_MARGIN_DELTA_MIN = 0.0;
  static constexpr double DEFAULT_KICKABLE_MARGIN_DELTA_MAX = 0.2;
  static constexpr double DEFAULT_KICK_RAND_DELTA_FACTOR = 0.5;
  static constexpr double DEFAULT_EXTRA_STAMINA_DELTA_MIN = 0.0;
  static constexpr double DEFAULT_EXTRA_STAMINA_DELTA_MAX = 100.0;
  static constexpr double DEFAULT_EFFORT_MAX_DELTA_FACTOR = -0.002;
  static constexpr double DEFAULT_EFFORT_MIN_DELTA_FACTOR = -0.002;
  static constexpr int DEFAULT_RANDOM_SEED = -1;
  static constexpr double DEFAULT_NEW_DASH_POWER_RATE_DELTA_MIN = 0.0;
  static constexpr double DEFAULT_NEW_DASH_POWER_RATE_DELTA_MAX = 0.002;
  static constexpr double DEFAULT_NEW_STAMINA_INC_MAX_DELTA_FACTOR = -10000.0;

 private:
  // Every parameter registered under its server name, bound to its member.
  std::unique_ptr<ParamMap> M_param_map;

  int M_player_types;
  int M_subs_max;
  int M_pt_max;
  bool M_allow_mult_default_type;
  double M_player_speed_max_delta_min;
  double M_player_speed_max_delta_max;
  double M_stamina_inc_max_delta_factor;
  double M_player_decay_delta_min;
  double M_player_decay_delta_max;
  double M_inertia_moment_delta_factor;
  double M_dash_power_rate_delta_min;
  double M_dash_power_rate_delta_max;
  double M_player_size_delta_factor;
  double M_kickable_margin_delta_min;
  double M_kickable_margin_delta_max;
  double M_kick_rand_delta_factor;
  double M_extra_stamina_delta_min;
  double M_extra_stamina_delta_max;
  double M_effort_max_delta_factor;
  double M_effort_min_delta_factor;
  int M_random_seed;
  double M_new_dash_power_rate_delta_min;
  double M_new_dash_power_rate_delta_max;
  double M_new_stamina_inc_max_delta_factor;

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

  int playerTypes() const { return M_player_types; }
  int ptMax() const { return M_pt_max; }
  bool allowMultDefaultType() const { return M_allow_mult_default_type; }

 private:
  bool parseV7(const char* msg);
};

}  // namespace vemo

#endif
