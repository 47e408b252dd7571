#ifndef VEMO_COMMON_SERVER_PARAM_H
#define VEMO_COMMON_SERVER_PARAM_H

#include <memory>
#include <string>

namespace vemo {

class ParamMap;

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

  // Defaults of the parameters, in the order the parameters are registered.
  static constexpr double DEFAULT_GOAL_WIDTH = 14.02;
  static constexpr double DEFAULT_INERTIA_MOMENT = 5.0;
  static constexpr double DEFAULT_PLAYER_SIZE = 0.3;
  static constexpr double DEFAULT_PLAYER_DECAY = 0.4;
  static constexpr double DEFAULT_PLAYER_RAND = 0.05;
  static constexpr double DEFAULT_PLAYER_WEIGHT = 60.0;
  static constexpr double DEFAULT_PLAYER_SPEED_MAX = 1.2;
  static constexpr double DEFAULT_PLAYER_ACCEL_MAX = 1.0;
  static constexpr double DEFAULT_STAMINA_MAX = 4000.0;
  static constexpr double DEFAULT_STAMINA_INC_MAX = 45.0;
  static constexpr double DEFAULT_RECOVER_INIT = 1.0;
  static constexpr double DEFAULT_RECOVER_DEC_THR = 0.3;
  static constexpr double DEFAULT_RECOVER_MIN = 0.5;
  static constexpr double DEFAULT_RECOVER_DEC = 0.002;
  static constexpr double DEFAULT_EFFORT_INIT = 1.0;
  static constexpr double DEFAULT_EFFORT_DEC_THR = 0.3;
  static constexpr double DEFAULT_EFFORT_MIN = 0.6;
  static constexpr double DEFAULT_EFFORT_DEC = 0.005;
  static constexpr double DEFAULT_EFFORT_INC_THR = 0.6;
  static constexpr double DEFAULT_EFFORT_INC = 0.01;
  static constexpr double DEFAULT_KICK_RAND = 0.0;
  static constexpr bool DEFAULT_TEAM_ACTUATOR_NOISE = false;
  static constexpr double DEFAULT_PLAYER_RAND_FACTOR_L = 1.0;
  static constexpr double DEFAULT_PLAYER_RAND_FACTOR_R = 1.0;
  static constexpr double DEFAULT_KICK_RAND_FACTOR_L = 1.0;
  static constexpr double DEFAULT_KICK_RAND_FACTOR_R = 1.0;
  static constexpr double DEFAULT_BALL_SIZE = 0.085;
  static constexpr double DEFAULT_BALL_DECAY = 0.94;
  static constexpr double DEFAULT_BALL_RAND = 0.05;
  static constexpr double DEFAULT_BALL_WEIGHT = 0.2;
  static constexpr double DEFAULT_BALL_SPEED_MAX = 2.7;
  static constexpr double DEFAULT_BALL_ACCEL_MAX = 2.7;
  static constexpr double DEFAULT_DASH_POWER_RATE = 0.006;
  static constexpr double DEFAULT_KICK_POWER_RATE = 0.027;
  static constexpr double DEFAULT_KICKABLE_MARGIN = 0.7;
  static constexpr double DEFAULT_CONTROL_RADIUS = 2.0;
  static constexpr double DEFAULT_MAX_POWER = 100.0;
  static constexpr double DEFAULT_MIN_POWER = -100.0;
  static constexpr double DEFAULT_MAX_MOMENT = 180.0;
  static constexpr double DEFAULT_MIN_MOMENT = -180.0;
  static constexpr double DEFAULT_MAX_NECK_MOMENT = 180.0;
  static constexpr double DEFAULT_MIN_NECK_MOMENT = -180.0;
  static constexpr double DEFAULT_MAX_NECK_ANGLE = 90.0;
  static constexpr double DEFAULT_MIN_NECK_ANGLE = -90.0;
  static constexpr double DEFAULT_VISIBLE_ANGLE = 90.0;
  static constexpr double DEFAULT_VISIBLE_DISTANCE = 3.0;
  static constexpr double DEFAULT_WIND_DIR = 0.0;
  static constexpr double DEFAULT_WIND_FORCE = 0.0;
  static constexpr double DEFAULT_WIND_ANGLE = 0.0;
  static constexpr double DEFAULT_WIND_RAND = 0.0;
  static constexpr double DEFAULT_CATCH_AREA_L = 2.0;
  static constexpr double DEFAULT_CATCH_AREA_W = 1.0;
  static constexpr double DEFAULT_CATCH_PROBABILITY = 1.0;
  static constexpr int DEFAULT_GOALIE_MAX_MOVES = 2;
  static constexpr double DEFAULT_CORNER_KICK_MARGIN = 1.0;
  static constexpr double DEFAULT_OFFSIDE_ACTIVE_AREA_SIZE = 2.5;
  static constexpr bool DEFAULT_WIND_NONE = false;
  static constexpr bool DEFAULT_USE_WIND_RANDOM = false;
  static constexpr int DEFAULT_COACH_SAY_COUNT_MAX = 128;
  static constexpr int DEFAULT_COACH_SAY_MSG_SIZE = 128;
  static constexpr int DEFAULT_CLANG_WIN_SIZE = 300;
  static constexpr int DEFAULT_CLANG_DEFINE_WIN = 1;
  static constexpr int DEFAULT_CLANG_META_WIN = 1;
  static constexpr int DEFAULT_CLANG_ADVICE_WIN = 1;
  static constexpr int DEFAULT_CLANG_INFO_WIN = 1;
  static constexpr int DEFAULT_CLANG_MESS_DELAY = 50;
  static constexpr int DEFAULT_CLANG_MESS_PER_CYCLE = 1;
  static constexpr int DEFAULT_HALF_TIME = 300;
  static constexpr int DEFAULT_SIMULATOR_STEP = 100;
  static constexpr int DEFAULT_SEND_STEP = 150;
  static constexpr int DEFAULT_RECV_STEP = 10;
  static constexpr int DEFAULT_SENSE_BODY_STEP = 100;
  static constexpr int DEFAULT_PLAYER_SAY_MSG_SIZE = 10;
  static constexpr int DEFAULT_PLAYER_HEAR_MAX = 1;
  static constexpr int DEFAULT_PLAYER_HEAR_INC = 1;
  static constexpr int DEFAULT_PLAYER_HEAR_DECAY = 1;
  static constexpr int DEFAULT_CATCH_BAN_CYCLE = 5;
  static constexpr int DEFAULT_SLOW_DOWN_FACTOR = 1;
  static constexpr bool DEFAULT_USE_OFFSIDE = true;
  static constexpr bool DEFAULT_KICKOFF_OFFSIDE = true;
  static constexpr double DEFAULT_OFFSIDE_KICK_MARGIN = 9.15;
  static constexpr double DEFAULT_AUDIO_CUT_DIST = 50.0;
  static constexpr double DEFAULT_DIST_QUANTIZE_STEP = 0.1;
  static constexpr double DEFAULT_LANDMARK_DIST_QUANTIZE_STEP = 0.01;
  static constexpr bool DEFAULT_COACH_MODE = false;
  static constexpr bool DEFAULT_COACH_WITH_REFEREE_MODE = false;
  static constexpr bool DEFAULT_USE_OLD_COACH_HEAR = false;
  static constexpr double DEFAULT_SLOWNESS_ON_TOP_FOR_LEFT_TEAM = 1.0;
  static constexpr double DEFAULT_SLOWNESS_ON_TOP_FOR_RIGHT_TEAM = 1.0;
  static constexpr int DEFAULT_START_GOAL_L = 0;
  static constexpr int DEFAULT_START_GOAL_R = 0;
  static constexpr bool DEFAULT_FULLSTATE_L = false;
  static constexpr bool DEFAULT_FULLSTATE_R = false;
  static constexpr int DEFAULT_DROP_BALL_TIME = 200;
  static constexpr bool DEFAULT_SYNC_MODE = false;
  static constexpr int DEFAULT_SYNC_OFFSET = 60;
  static constexpr int DEFAULT_SYNC_MICRO_SLEEP = 1;
  static constexpr int DEFAULT_POINT_TO_BAN = 5;
  static constexpr int DEFAULT_POINT_TO_DURATION = 20;
  static constexpr int DEFAULT_PLAYER_PORT = 6000;
  static constexpr int DEFAULT_TRAINER_PORT = 6001;
  static constexpr int DEFAULT_ONLINE_COACH_PORT = 6002;
  static constexpr bool DEFAULT_VERBOSE_MODE = false;
  static constexpr int DEFAULT_COACH_SEND_VI_STEP = 100;
  static const std::string DEFAULT_REPLAY_FILE;
  static const std::string DEFAULT_LANDMARK_FILE;
  static constexpr bool DEFAULT_SEND_COMMS = false;
  static constexpr bool DEFAULT_TEXT_LOGGING = true;
  static constexpr bool DEFAULT_GAME_LOGGING = true;
  static constexpr int DEFAULT_GAME_LOG_VERSION = 3;
  static const std::string DEFAULT_TEXT_LOG_DIR;
  static const std::string DEFAULT_GAME_LOG_DIR;
  static const std::string DEFAULT_TEXT_LOG_FIXED_NAME;
  static const std::string DEFAULT_GAME_LOG_FIXED_NAME;
  static constexpr bool DEFAULT_USE_TEXT_LOG_FIXED = false;
  static constexpr bool DEFAULT_USE_GAME_LOG_FIXED = false;
  static constexpr bool DEFAULT_USE_TEXT_LOG_DATED = true;
  static constexpr bool DEFAULT_USE_GAME_LOG_DATED = true;
  static const std::string DEFAULT_LOG_DATE_FORMAT;
  static constexpr bool DEFAULT_LOG_TIMES = false;
  static constexpr bool DEFAULT_RECORD_MESSAGES = false;
  static constexpr int DEFAULT_TEXT_LOG_COMPRESSION = 0;
  static constexpr int DEFAULT_GAME_LOG_COMPRESSION = 0;
  static constexpr bool DEFAULT_USE_PROFILE = false;
  static constexpr double DEFAULT_TACKLE_DIST = 2.0;
  static constexpr double DEFAULT_TACKLE_BACK_DIST = 0.5;
  static constexpr double DEFAULT_TACKLE_WIDTH = 1.0;
  static constexpr double DEFAULT_TACKLE_EXPONENT = 6.0;
  static constexpr int DEFAULT_TACKLE_CYCLES = 10;
  static constexpr double DEFAULT_TACKLE_POWER_RATE = 0.027;
  static constexpr int DEFAULT_FREEFORM_WAIT_PERIOD = 600;
  static constexpr int DEFAULT_FREEFORM_SEND_PERIOD = 20;
  static constexpr bool DEFAULT_FREE_KICK_FAULTS = true;
  static constexpr bool DEFAULT_BACK_PASSES = true;
  static constexpr bool DEFAULT_PROPER_GOAL_KICKS = false;
  static constexpr double DEFAULT_STOPPED_BALL_VEL = 0.01;
  static constexpr int DEFAULT_MAX_GOAL_KICKS = 3;
  static constexpr int DEFAULT_CLANG_DEL_WIN = 1;
  static constexpr int DEFAULT_CLANG_RULE_WIN = 1;
  static constexpr bool DEFAULT_AUTO_MODE = false;
  static constexpr int DEFAULT_KICK_OFF_WAIT = 100;
  static constexpr int DEFAULT_CONNECT_WAIT = 300;
  static constexpr int DEFAULT_GAME_OVER_WAIT = 100;
  static const std::string DEFAULT_TEAM_L_START;
  static const std::string DEFAULT_TEAM_R_START;
  static constexpr bool DEFAULT_KEEPAWAY_MODE = false;
  static constexpr double DEFAULT_KEEPAWAY_LENGTH = 20.0;
  static constexpr double DEFAULT_KEEPAWAY_WIDTH = 20.0;
  static constexpr bool DEFAULT_KEEPAWAY_LOGGING = true;
  static const std::string DEFAULT_KEEPAWAY_LOG_DIR;
  static const std::string DEFAULT_KEEPAWAY_LOG_FIXED_NAME;
  static constexpr bool DEFAULT_KEEPAWAY_LOG_FIXED = false;
  static constexpr bool DEFAULT_KEEPAWAY_LOG_DATED = true;
  static constexpr int DEFAULT_KEEPAWAY_START = -1;
  static constexpr int DEFAULT_NR_NORMAL_HALFS = 2;
  static constexpr int DEFAULT_NR_EXTRA_HALFS = 2;
  static constexpr bool DEFAULT_PENALTY_SHOOT_OUTS = true;
  static constexpr int DEFAULT_PEN_BEFORE_SETUP_WAIT = 30;
  static constexpr int DEFAULT_PEN_SETUP_WAIT = 100;
  static constexpr int DEFAULT_PEN_READY_WAIT = 50;
  static constexpr int DEFAULT_PEN_TAKEN_WAIT = 200;
  static constexpr int DEFAULT_PEN_NR_KICKS = 5;
  static constexpr int DEFAULT_PEN_MAX_EXTRA_KICKS = 10;
  static constexpr double DEFAULT_PEN_DIST_X = 42.5;
  static constexpr bool DEFAULT_PEN_RANDOM_WINNER = false;
  static constexpr double DEFAULT_PEN_MAX_GOALIE_DIST_X = 14.0;
  static constexpr bool DEFAULT_PEN_ALLOW_MULT_KICKS = true;
  static constexpr bool DEFAULT_PEN_COACH_MOVES_PLAYERS = true;
  static const std::string DEFAULT_MODULE_DIR;
  static constexpr double DEFAULT_BALL_STUCK_AREA = 3.0;
  static constexpr double DEFAULT_MAX_TACKLE_POWER = 100.0;
  static constexpr double DEFAULT_MAX_BACK_TACKLE_POWER = 50.0;
  static constexpr double DEFAULT_PLAYER_SPEED_MAX_MIN = 0.8;
  static constexpr double DEFAULT_EXTRA_STAMINA = 0.0;
  static constexpr int DEFAULT_SYNCH_SEE_OFFSET = 30;
  static constexpr int EXTRA_HALF_TIME = 100;
  static constexpr double STAMINA_CAPACITY = -1.0;
  static constexpr double MAX_DASH_ANGLE = 0.0;
  static constexpr double MIN_DASH_ANGLE = 0.0;
  static constexpr double DASH_ANGLE_STEP = 180.0;
  static constexpr double SIDE_DASH_RATE = 0.25;
  static constexpr double BACK_DASH_RATE = 0.5;
  static constexpr double MAX_DASH_POWER = 100.0;
  static constexpr double MIN_DASH_POWER = -100.0;

 private:
  // Every parameter registered under its server name, bound to its member.
  std::unique_ptr<ParamMap> M_param_map;

  double M_goal_width;
  double M_inertia_moment;
  double M_player_size;
  double M_player_decay;
  double M_player_rand;
  double M_player_weight;
  double M_player_speed_max;
  double M_player_accel_max;
  double M_stamina_max;
  double M_stamina_inc_max;
  double M_recover_init;
  double M_recover_dec_thr;
  double M_recover_min;
  double M_recover_dec;
  double M_effort_init;
  double M_effort_dec_thr;
  double M_effort_min;
  double M_effort_dec;
  double M_effort_inc_thr;
  double M_effort_inc;
  double M_kick_rand;
  bool M_team_actuator_noise;
  double M_prand_factor_l;
  double M_prand_factor_r;
  double M_kick_rand_factor_l;
  double M_kick_rand_factor_r;
  double M_ball_size;
  double M_ball_decay;
  double M_ball_rand;
  double M_ball_weight;
  double M_ball_speed_max;
  double M_ball_accel_max;
  double M_dash_power_rate;
  double M_kick_power_rate;
  double M_kickable_margin;
  double M_control_radius;
  double M_maxpower;
  double M_minpower;
  double M_maxmoment;
  double M_minmoment;
  double M_maxneckmoment;
  double M_minneckmoment;
  double M_maxneckang;
  double M_minneckang;
  double M_visible_angle;
  double M_visible_distance;
  double M_wind_dir;
  double M_wind_force;
  double M_wind_ang;
  double M_wind_rand;
  double M_catchable_area_l;
  double M_catchable_area_w;
  double M_catch_probability;
  int M_goalie_max_moves;
  double M_ckick_margin;
  double M_offside_active_area_size;
  bool M_wind_none;
  bool M_wind_random;
  int M_say_coach_cnt_max;
  int M_say_coach_msg_size;
  int M_clang_win_size;
  int M_clang_define_win;
  int M_clang_meta_win;
  int M_clang_advice_win;
  int M_clang_info_win;
  int M_clang_mess_delay;
  int M_clang_mess_per_cycle;
  int M_half_time;
  int M_simulator_step;
  int M_send_step;
  int M_recv_step;
  int M_sense_body_step;
  int M_say_msg_size;
  int M_hear_max;
  int M_hear_inc;
  int M_hear_decay;
  int M_catch_ban_cycle;
  int M_slow_down_factor;
  bool M_use_offside;
  bool M_forbid_kick_off_offside;
  double M_offside_kick_margin;
  double M_audio_cut_dist;
  double M_quantize_step;
  double M_quantize_step_l;
  bool M_coach;
  bool M_coach_w_referee;
  bool M_old_coach_hear;
  double M_slowness_on_top_for_left_team;
  double M_slowness_on_top_for_right_team;
  int M_start_goal_l;
  int M_start_goal_r;
  bool M_fullstate_l;
  bool M_fullstate_r;
  int M_drop_ball_time;
  bool M_synch_mode;
  int M_synch_offset;
  int M_synch_micro_sleep;
  int M_point_to_ban;
  int M_point_to_duration;
  int M_port;
  int M_coach_port;
  int M_olcoach_port;
  bool M_verbose;
  int M_send_vi_step;
  std::string M_replay;
  std::string M_landmark_file;
  bool M_send_comms;
  bool M_text_logging;
  bool M_game_logging;
  int M_game_log_version;
  std::string M_text_log_dir;
  std::string M_game_log_dir;
  std::string M_text_log_fixed_name;
  std::string M_game_log_fixed_name;
  bool M_text_log_fixed;
  bool M_game_log_fixed;
  bool M_text_log_dated;
  bool M_game_log_dated;
  std::string M_log_date_format;
  bool M_log_times;
  bool M_record_messages;
  int M_text_log_compression;
  int M_game_log_compression;
  bool M_profile;
  double M_tackle_dist;
  double M_tackle_back_dist;
  double M_tackle_width;
  double M_tackle_exponent;
  int M_tackle_cycles;
  double M_tackle_power_rate;
  int M_freeform_wait_period;
  int M_freeform_send_period;
  bool M_free_kick_faults;
  bool M_back_passes;
  bool M_proper_goal_kicks;
  double M_stopped_ball_vel;
  int M_max_goal_kicks;
  int M_clang_del_win;
  int M_clang_rule_win;
  bool M_auto_mode;
  int M_kick_off_wait;
  int M_connect_wait;
  int M_game_over_wait;
  std::string M_team_l_start;
  std::string M_team_r_start;
  bool M_keepaway;
  double M_keepaway_length;
  double M_keepaway_width;
  bool M_keepaway_logging;
  std::string M_keepaway_log_dir;
  std::string M_keepaway_log_fixed_name;
  bool M_keepaway_log_fixed;
  bool M_keepaway_log_dated;
  int M_keepaway_start;
  int M_nr_normal_halfs;
  int M_nr_extra_halfs;
  bool M_penalty_shoot_outs;
  int M_pen_before_setup_wait;
  int M_pen_setup_wait;
  int M_pen_ready_wait;
  int M_pen_taken_wait;
  int M_pen_nr_kicks;
  int M_pen_max_extra_kicks;
  double M_pen_dist_x;
  bool M_pen_random_winner;
  double M_pen_max_goalie_dist_x;
  bool M_pen_allow_mult_kicks;
  bool M_pen_coach_moves_players;
  std::string M_module_dir;
  double M_ball_stuck_area;
  std::string M_coach_msg_file;
  double M_max_tackle_power;
  double M_max_back_tackle_power;
  double M_player_speed_max_min;
  double M_extra_stamina;
  int M_synch_see_offset;
  int M_extra_half_time;
  double M_stamina_capacity;
  double M_max_dash_angle;
  double M_min_dash_angle;
  double M_dash_angle_step;
  double M_side_dash_rate;
  double M_back_dash_rate;
  double M_max_dash_power;
  double M_min_dash_power;
  int M_max_monitors;
  double M_min_catch_probability;
  double M_reliable_catch_area_l;

  // Derived values (see updateDerivedValues).
  double M_kickable_area;
  double M_control_radius_width;

  // Values that only the positional message form of old protocol versions
  // and the game-log record carry: a step length and seven quantize steps.
  int M_lcm_step;
  double M_dir_quantize_step;
  double M_dist_quantize_step_l;
  double M_dist_quantize_step_r;
  double M_landmark_dist_quantize_step_l;
  double M_landmark_dist_quantize_step_r;
  double M_dir_quantize_step_l;
  double M_dir_quantize_step_r;

  ServerParam();

 public:
  ~ServerParam();
  ServerParam(const ServerParam&) = delete;
  ServerParam& operator=(const ServerParam&) = delete;

  // The single instance, created with the defaults on first use.
  static ServerParam& instance();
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

  const double& goalWidth() const { return M_goal_width; }
  const double& defaultInertiaMoment() const { return M_inertia_moment; }
  const double& defaultPlayerSize() const { return M_player_size; }
  const double& defaultPlayerDecay() const { return M_player_decay; }
  const double& playerRand() const { return M_player_rand; }
  const double& defaultPlayerSpeedMax() const { return M_player_speed_max; }
  const double& staminaMax() const { return M_stamina_max; }
  const double& defaultStaminaIncMax() const { return M_stamina_inc_max; }
  const double& recoverInit() const { return M_recover_init; }
  const double& recoverDecThr() const { return M_recover_dec_thr; }
  const double& recoverMin() const { return M_recover_min; }
  const double& recoverDec() const { return M_recover_dec; }
  const double& defaultEffortMax() const { return M_effort_init; }
  const double& effortDecThr() const { return M_effort_dec_thr; }
  const double& defaultEffortMin() const { return M_effort_min; }
  const double& effortDec() const { return M_effort_dec; }
  const double& effortIncThr() const { return M_effort_inc_thr; }
  const double& effortInc() const { return M_effort_inc; }
  const double& defaultKickRand() const { return M_kick_rand; }
  const double& ballSize() const { return M_ball_size; }
  const double& ballDecay() const { return M_ball_decay; }
  const double& ballRand() const { return M_ball_rand; }
  const double& ballSpeedMax() const { return M_ball_speed_max; }
  const double& defaultDashPowerRate() const { return M_dash_power_rate; }
  const double& kickPowerRate() const { return M_kick_power_rate; }
  const double& defaultKickableMargin() const { return M_kickable_margin; }
  const double& maxMoment() const { return M_maxmoment; }
  const double& minMoment() const { return M_minmoment; }
  const double& catchAreaLength() const { return M_catchable_area_l; }
  const double& catchAreaWidth() const { return M_catchable_area_w; }
  int coachSayCountMax() const { return M_say_coach_cnt_max; }
  int coachSayMsgSize() const { return M_say_coach_msg_size; }
  int halfTime() const { return M_half_time; }
  int slowDownFactor() const { return M_slow_down_factor; }
  bool synchMode() const { return M_synch_mode; }
  int freeformWaitPeriod() const { return M_freeform_wait_period; }
  int freeformSendPeriod() const { return M_freeform_send_period; }
  int nrNormalHalfs() const { return M_nr_normal_halfs; }
  const double& defaultExtraStamina() const { return M_extra_stamina; }
  const double& maxDashAngle() const { return M_max_dash_angle; }
  const double& minDashAngle() const { return M_min_dash_angle; }
  const double& dashAngleStep() const { return M_dash_angle_step; }
  const double& sideDashRate() const { return M_side_dash_rate; }
  const double& backDashRate() const { return M_back_dash_rate; }
  const double& maxDashPower() const { return M_max_dash_power; }
  const double& defaultKickableArea() const { return M_kickable_area; }
  const double& controlRadiusWidth() const { return M_control_radius_width; }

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
  bool parseV7(const char* msg);
  void updateDerivedValues();
};

}  // namespace vemo

#endif
