#ifndef VEMO_COMMON_PARAM_TABLE_H
#define VEMO_COMMON_PARAM_TABLE_H

#include <istream>
#include <sstream>
#include <string>

#include "vemo/param/param_map.h"

// The server parameter set and the player parameter set, one row per value.
// ServerParam and PlayerParam derive everything from these rows: the members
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

// The server parameters, in registration order.
#define VEMO_SERVER_PARAMS(P, G, N, V) \
  /*name                            kind    default   pos  log  constant                                accessor */ \
  G(goal_width,                     double, 14.02,      1, yes, DEFAULT_GOAL_WIDTH,                     goalWidth) \
  G(inertia_moment,                 double, 5.0,        2, yes, DEFAULT_INERTIA_MOMENT,                 defaultInertiaMoment) \
  G(player_size,                    double, 0.3,        3, yes, DEFAULT_PLAYER_SIZE,                    defaultPlayerSize) \
  G(player_decay,                   double, 0.4,        4, yes, DEFAULT_PLAYER_DECAY,                   defaultPlayerDecay) \
  G(player_rand,                    double, 0.05,       5, yes, DEFAULT_PLAYER_RAND,                    playerRand) \
  P(player_weight,                  double, 60.0,       6, yes, DEFAULT_PLAYER_WEIGHT) \
  G(player_speed_max,               double, 1.2,        7, yes, DEFAULT_PLAYER_SPEED_MAX,               defaultPlayerSpeedMax) \
  P(player_accel_max,               double, 1.0,        8, yes, DEFAULT_PLAYER_ACCEL_MAX) \
  G(stamina_max,                    double, 4000.0,     9, yes, DEFAULT_STAMINA_MAX,                    staminaMax) \
  G(stamina_inc_max,                double, 45.0,      10, yes, DEFAULT_STAMINA_INC_MAX,                defaultStaminaIncMax) \
  G(recover_init,                   double, 1.0,       11, yes, DEFAULT_RECOVER_INIT,                   recoverInit) \
  G(recover_dec_thr,                double, 0.3,       12, yes, DEFAULT_RECOVER_DEC_THR,                recoverDecThr) \
  G(recover_min,                    double, 0.5,       13, yes, DEFAULT_RECOVER_MIN,                    recoverMin) \
  G(recover_dec,                    double, 0.002,     14, yes, DEFAULT_RECOVER_DEC,                    recoverDec) \
  G(effort_init,                    double, 1.0,       15, yes, DEFAULT_EFFORT_INIT,                    defaultEffortMax) \
  G(effort_dec_thr,                 double, 0.3,       16, yes, DEFAULT_EFFORT_DEC_THR,                 effortDecThr) \
  G(effort_min,                     double, 0.6,       17, yes, DEFAULT_EFFORT_MIN,                     defaultEffortMin) \
  G(effort_dec,                     double, 0.005,     18, yes, DEFAULT_EFFORT_DEC,                     effortDec) \
  G(effort_inc_thr,                 double, 0.6,       19, yes, DEFAULT_EFFORT_INC_THR,                 effortIncThr) \
  G(effort_inc,                     double, 0.01,      20, yes, DEFAULT_EFFORT_INC,                     effortInc) \
  G(kick_rand,                      double, 0.0,       21, yes, DEFAULT_KICK_RAND,                      defaultKickRand) \
  P(team_actuator_noise,            bool,   false,     22, yes, DEFAULT_TEAM_ACTUATOR_NOISE) \
  P(prand_factor_l,                 double, 1.0,       23, yes, DEFAULT_PLAYER_RAND_FACTOR_L) \
  P(prand_factor_r,                 double, 1.0,       24, yes, DEFAULT_PLAYER_RAND_FACTOR_R) \
  P(kick_rand_factor_l,             double, 1.0,       25, yes, DEFAULT_KICK_RAND_FACTOR_L) \
  P(kick_rand_factor_r,             double, 1.0,       26, yes, DEFAULT_KICK_RAND_FACTOR_R) \
  G(ball_size,                      double, 0.085,     27, yes, DEFAULT_BALL_SIZE,                      ballSize) \
  G(ball_decay,                     double, 0.94,      28, yes, DEFAULT_BALL_DECAY,                     ballDecay) \
  G(ball_rand,                      double, 0.05,      29, yes, DEFAULT_BALL_RAND,                      ballRand) \
  P(ball_weight,                    double, 0.2,       30, yes, DEFAULT_BALL_WEIGHT) \
  G(ball_speed_max,                 double, 2.7,       31, yes, DEFAULT_BALL_SPEED_MAX,                 ballSpeedMax) \
  P(ball_accel_max,                 double, 2.7,       32, yes, DEFAULT_BALL_ACCEL_MAX) \
  G(dash_power_rate,                double, 0.006,     33, yes, DEFAULT_DASH_POWER_RATE,                defaultDashPowerRate) \
  G(kick_power_rate,                double, 0.027,     34, yes, DEFAULT_KICK_POWER_RATE,                kickPowerRate) \
  G(kickable_margin,                double, 0.7,       35, yes, DEFAULT_KICKABLE_MARGIN,                defaultKickableMargin) \
  P(control_radius,                 double, 2.0,       36, yes, DEFAULT_CONTROL_RADIUS) \
  P(maxpower,                       double, 100.0,     38, yes, DEFAULT_MAX_POWER) \
  P(minpower,                       double, -100.0,    39, yes, DEFAULT_MIN_POWER) \
  G(maxmoment,                      double, 180.0,     40, yes, DEFAULT_MAX_MOMENT,                     maxMoment) \
  G(minmoment,                      double, -180.0,    41, yes, DEFAULT_MIN_MOMENT,                     minMoment) \
  P(maxneckmoment,                  double, 180.0,     42, yes, DEFAULT_MAX_NECK_MOMENT) \
  P(minneckmoment,                  double, -180.0,    43, yes, DEFAULT_MIN_NECK_MOMENT) \
  P(maxneckang,                     double, 90.0,      44, yes, DEFAULT_MAX_NECK_ANGLE) \
  P(minneckang,                     double, -90.0,     45, yes, DEFAULT_MIN_NECK_ANGLE) \
  P(visible_angle,                  double, 90.0,      46, yes, DEFAULT_VISIBLE_ANGLE) \
  P(visible_distance,               double, 3.0,       47, yes, DEFAULT_VISIBLE_DISTANCE) \
  P(wind_dir,                       double, 0.0,       48, yes, DEFAULT_WIND_DIR) \
  P(wind_force,                     double, 0.0,       49, yes, DEFAULT_WIND_FORCE) \
  P(wind_ang,                       double, 0.0,       50, yes, DEFAULT_WIND_ANGLE) \
  P(wind_rand,                      double, 0.0,       51, yes, DEFAULT_WIND_RAND) \
  G(catchable_area_l,               double, 2.0,       53, yes, DEFAULT_CATCH_AREA_L,                   catchAreaLength) \
  G(catchable_area_w,               double, 1.0,       54, yes, DEFAULT_CATCH_AREA_W,                   catchAreaWidth) \
  P(catch_probability,              double, 1.0,       55, yes, DEFAULT_CATCH_PROBABILITY) \
  P(goalie_max_moves,               int,    2,         56, yes, DEFAULT_GOALIE_MAX_MOVES) \
  P(ckick_margin,                   double, 1.0,       57, yes, DEFAULT_CORNER_KICK_MARGIN) \
  P(offside_active_area_size,       double, 2.5,       58, yes, DEFAULT_OFFSIDE_ACTIVE_AREA_SIZE) \
  P(wind_none,                      switch, false,     59, yes, DEFAULT_WIND_NONE) \
  P(wind_random,                    switch, false,     60, yes, DEFAULT_USE_WIND_RANDOM) \
  G(say_coach_cnt_max,              int,    128,       61, yes, DEFAULT_COACH_SAY_COUNT_MAX,            coachSayCountMax) \
  G(say_coach_msg_size,             int,    128,       62, yes, DEFAULT_COACH_SAY_MSG_SIZE,             coachSayMsgSize) \
  P(clang_win_size,                 int,    300,       63, yes, DEFAULT_CLANG_WIN_SIZE) \
  P(clang_define_win,               int,    1,         64, yes, DEFAULT_CLANG_DEFINE_WIN) \
  P(clang_meta_win,                 int,    1,         65, yes, DEFAULT_CLANG_META_WIN) \
  P(clang_advice_win,               int,    1,         66, yes, DEFAULT_CLANG_ADVICE_WIN) \
  P(clang_info_win,                 int,    1,         67, yes, DEFAULT_CLANG_INFO_WIN) \
  P(clang_mess_delay,               int,    50,        68, yes, DEFAULT_CLANG_MESS_DELAY) \
  P(clang_mess_per_cycle,           int,    1,         69, yes, DEFAULT_CLANG_MESS_PER_CYCLE) \
  G(half_time,                      int,    300,       70, yes, DEFAULT_HALF_TIME,                      halfTime) \
  P(simulator_step,                 int,    100,       71, yes, DEFAULT_SIMULATOR_STEP) \
  P(send_step,                      int,    150,       72, yes, DEFAULT_SEND_STEP) \
  P(recv_step,                      int,    10,        73, yes, DEFAULT_RECV_STEP) \
  P(sense_body_step,                int,    100,       74, yes, DEFAULT_SENSE_BODY_STEP) \
  P(say_msg_size,                   int,    10,        76, yes, DEFAULT_PLAYER_SAY_MSG_SIZE) \
  P(hear_max,                       int,    1,         77, yes, DEFAULT_PLAYER_HEAR_MAX) \
  P(hear_inc,                       int,    1,         78, yes, DEFAULT_PLAYER_HEAR_INC) \
  P(hear_decay,                     int,    1,         79, yes, DEFAULT_PLAYER_HEAR_DECAY) \
  P(catch_ban_cycle,                int,    5,         80, yes, DEFAULT_CATCH_BAN_CYCLE) \
  G(slow_down_factor,               int,    1,         81, yes, DEFAULT_SLOW_DOWN_FACTOR,               slowDownFactor) \
  P(use_offside,                    bool,   true,      82, yes, DEFAULT_USE_OFFSIDE) \
  P(forbid_kick_off_offside,        bool,   true,      83, yes, DEFAULT_KICKOFF_OFFSIDE) \
  P(offside_kick_margin,            double, 9.15,      84, yes, DEFAULT_OFFSIDE_KICK_MARGIN) \
  P(audio_cut_dist,                 double, 50.0,      85, yes, DEFAULT_AUDIO_CUT_DIST) \
  P(quantize_step,                  double, 0.1,       86, yes, DEFAULT_DIST_QUANTIZE_STEP) \
  P(quantize_step_l,                double, 0.01,      87, yes, DEFAULT_LANDMARK_DIST_QUANTIZE_STEP) \
  P(coach,                          switch, false,     95, yes, DEFAULT_COACH_MODE) \
  P(coach_w_referee,                switch, false,     96, yes, DEFAULT_COACH_WITH_REFEREE_MODE) \
  P(old_coach_hear,                 switch, false,     97, yes, DEFAULT_USE_OLD_COACH_HEAR) \
  P(slowness_on_top_for_left_team,  double, 1.0,        0, yes, DEFAULT_SLOWNESS_ON_TOP_FOR_LEFT_TEAM) \
  P(slowness_on_top_for_right_team, double, 1.0,        0, yes, DEFAULT_SLOWNESS_ON_TOP_FOR_RIGHT_TEAM) \
  P(start_goal_l,                   int,    0,         99, yes, DEFAULT_START_GOAL_L) \
  P(start_goal_r,                   int,    0,        100, yes, DEFAULT_START_GOAL_R) \
  P(fullstate_l,                    bool,   false,    101, yes, DEFAULT_FULLSTATE_L) \
  P(fullstate_r,                    bool,   false,    102, yes, DEFAULT_FULLSTATE_R) \
  P(drop_ball_time,                 int,    200,      103, yes, DEFAULT_DROP_BALL_TIME) \
  G(synch_mode,                     bool,   false,      0, yes, DEFAULT_SYNC_MODE,                      synchMode) \
  P(synch_offset,                   int,    60,         0, yes, DEFAULT_SYNC_OFFSET) \
  P(synch_micro_sleep,              int,    1,          0, yes, DEFAULT_SYNC_MICRO_SLEEP) \
  P(point_to_ban,                   int,    5,          0, yes, DEFAULT_POINT_TO_BAN) \
  P(point_to_duration,              int,    20,         0, yes, DEFAULT_POINT_TO_DURATION) \
  P(port,                           int,    6000,       0, no,  DEFAULT_PLAYER_PORT) \
  P(coach_port,                     int,    6001,       0, no,  DEFAULT_TRAINER_PORT) \
  P(olcoach_port,                   int,    6002,       0, no,  DEFAULT_ONLINE_COACH_PORT) \
  P(verbose,                        bool,   false,      0, no,  DEFAULT_VERBOSE_MODE) \
  P(send_vi_step,                   int,    100,       98, yes, DEFAULT_COACH_SEND_VI_STEP) \
  P(replay,                         string, "",         0, no,  DEFAULT_REPLAY_FILE) \
  P(landmark_file,                  string, "~/.rcssserver-landmark.xml",   0, no,  DEFAULT_LANDMARK_FILE) \
  P(send_comms,                     bool,   false,      0, no,  DEFAULT_SEND_COMMS) \
  P(text_logging,                   bool,   true,       0, no,  DEFAULT_TEXT_LOGGING) \
  P(game_logging,                   bool,   true,       0, no,  DEFAULT_GAME_LOGGING) \
  P(game_log_version,               int,    3,          0, no,  DEFAULT_GAME_LOG_VERSION) \
  P(text_log_dir,                   string, "./",       0, no,  DEFAULT_TEXT_LOG_DIR) \
  P(game_log_dir,                   string, "./",       0, no,  DEFAULT_GAME_LOG_DIR) \
  P(text_log_fixed_name,            string, "rcssserver",   0, no,  DEFAULT_TEXT_LOG_FIXED_NAME) \
  P(game_log_fixed_name,            string, "rcssserver",   0, no,  DEFAULT_GAME_LOG_FIXED_NAME) \
  P(text_log_fixed,                 bool,   false,      0, no,  DEFAULT_USE_TEXT_LOG_FIXED) \
  P(game_log_fixed,                 bool,   false,      0, no,  DEFAULT_USE_GAME_LOG_FIXED) \
  P(text_log_dated,                 bool,   true,       0, no,  DEFAULT_USE_TEXT_LOG_DATED) \
  P(game_log_dated,                 bool,   true,       0, no,  DEFAULT_USE_GAME_LOG_DATED) \
  P(log_date_format,                string, "%Y%m%d%H%M-",   0, no,  DEFAULT_LOG_DATE_FORMAT) \
  P(log_times,                      bool,   false,      0, no,  DEFAULT_LOG_TIMES) \
  P(record_messages,                bool,   false,      0, no,  DEFAULT_RECORD_MESSAGES) \
  P(text_log_compression,           int,    0,          0, no,  DEFAULT_TEXT_LOG_COMPRESSION) \
  P(game_log_compression,           int,    0,          0, no,  DEFAULT_GAME_LOG_COMPRESSION) \
  P(profile,                        bool,   false,      0, no,  DEFAULT_USE_PROFILE) \
  P(tackle_dist,                    double, 2.0,        0, yes, DEFAULT_TACKLE_DIST) \
  P(tackle_back_dist,               double, 0.5,        0, yes, DEFAULT_TACKLE_BACK_DIST) \
  P(tackle_width,                   double, 1.0,        0, yes, DEFAULT_TACKLE_WIDTH) \
  P(tackle_exponent,                double, 6.0,        0, no,  DEFAULT_TACKLE_EXPONENT) \
  P(tackle_cycles,                  int,    10,         0, no,  DEFAULT_TACKLE_CYCLES) \
  P(tackle_power_rate,              double, 0.027,      0, no,  DEFAULT_TACKLE_POWER_RATE) \
  G(freeform_wait_period,           int,    600,        0, no,  DEFAULT_FREEFORM_WAIT_PERIOD,           freeformWaitPeriod) \
  G(freeform_send_period,           int,    20,         0, no,  DEFAULT_FREEFORM_SEND_PERIOD,           freeformSendPeriod) \
  P(free_kick_faults,               bool,   true,       0, no,  DEFAULT_FREE_KICK_FAULTS) \
  P(back_passes,                    bool,   true,       0, no,  DEFAULT_BACK_PASSES) \
  P(proper_goal_kicks,              bool,   false,      0, no,  DEFAULT_PROPER_GOAL_KICKS) \
  P(stopped_ball_vel,               double, 0.01,       0, no,  DEFAULT_STOPPED_BALL_VEL) \
  P(max_goal_kicks,                 int,    3,          0, no,  DEFAULT_MAX_GOAL_KICKS) \
  P(clang_del_win,                  int,    1,          0, no,  DEFAULT_CLANG_DEL_WIN) \
  P(clang_rule_win,                 int,    1,          0, no,  DEFAULT_CLANG_RULE_WIN) \
  P(auto_mode,                      bool,   false,      0, no,  DEFAULT_AUTO_MODE) \
  P(kick_off_wait,                  int,    100,        0, no,  DEFAULT_KICK_OFF_WAIT) \
  P(connect_wait,                   int,    300,        0, no,  DEFAULT_CONNECT_WAIT) \
  P(game_over_wait,                 int,    100,        0, no,  DEFAULT_GAME_OVER_WAIT) \
  P(team_l_start,                   string, "",         0, no,  DEFAULT_TEAM_L_START) \
  P(team_r_start,                   string, "",         0, no,  DEFAULT_TEAM_R_START) \
  P(keepaway,                       bool,   false,      0, no,  DEFAULT_KEEPAWAY_MODE) \
  P(keepaway_length,                double, 20.0,       0, yes, DEFAULT_KEEPAWAY_LENGTH) \
  P(keepaway_width,                 double, 20.0,       0, yes, DEFAULT_KEEPAWAY_WIDTH) \
  P(keepaway_logging,               bool,   true,       0, no,  DEFAULT_KEEPAWAY_LOGGING) \
  P(keepaway_log_dir,               string, "./",       0, no,  DEFAULT_KEEPAWAY_LOG_DIR) \
  P(keepaway_log_fixed_name,        string, "rcssserver",   0, no,  DEFAULT_KEEPAWAY_LOG_FIXED_NAME) \
  P(keepaway_log_fixed,             bool,   false,      0, no,  DEFAULT_KEEPAWAY_LOG_FIXED) \
  P(keepaway_log_dated,             bool,   true,       0, no,  DEFAULT_KEEPAWAY_LOG_DATED) \
  P(keepaway_start,                 int,    -1,         0, no,  DEFAULT_KEEPAWAY_START) \
  G(nr_normal_halfs,                int,    2,          0, no,  DEFAULT_NR_NORMAL_HALFS,                nrNormalHalfs) \
  P(nr_extra_halfs,                 int,    2,          0, no,  DEFAULT_NR_EXTRA_HALFS) \
  P(penalty_shoot_outs,             bool,   true,       0, no,  DEFAULT_PENALTY_SHOOT_OUTS) \
  P(pen_before_setup_wait,          int,    30,         0, no,  DEFAULT_PEN_BEFORE_SETUP_WAIT) \
  P(pen_setup_wait,                 int,    100,        0, no,  DEFAULT_PEN_SETUP_WAIT) \
  P(pen_ready_wait,                 int,    50,         0, no,  DEFAULT_PEN_READY_WAIT) \
  P(pen_taken_wait,                 int,    200,        0, no,  DEFAULT_PEN_TAKEN_WAIT) \
  P(pen_nr_kicks,                   int,    5,          0, no,  DEFAULT_PEN_NR_KICKS) \
  P(pen_max_extra_kicks,            int,    10,         0, no,  DEFAULT_PEN_MAX_EXTRA_KICKS) \
  P(pen_dist_x,                     double, 42.5,       0, no,  DEFAULT_PEN_DIST_X) \
  P(pen_random_winner,              bool,   false,      0, no,  DEFAULT_PEN_RANDOM_WINNER) \
  P(pen_max_goalie_dist_x,          double, 14.0,       0, no,  DEFAULT_PEN_MAX_GOALIE_DIST_X) \
  P(pen_allow_mult_kicks,           bool,   true,       0, no,  DEFAULT_PEN_ALLOW_MULT_KICKS) \
  P(pen_coach_moves_players,        bool,   true,       0, no,  DEFAULT_PEN_COACH_MOVES_PLAYERS) \
  P(module_dir,                     string, "",         0, no,  DEFAULT_MODULE_DIR) \
  P(ball_stuck_area,                double, 3.0,        0, yes, DEFAULT_BALL_STUCK_AREA) \
  N(coach_msg_file,                 string, "",         0, no,  -) \
  P(max_tackle_power,               double, 100.0,      0, yes, DEFAULT_MAX_TACKLE_POWER) \
  P(max_back_tackle_power,          double, 50.0,       0, yes, DEFAULT_MAX_BACK_TACKLE_POWER) \
  P(player_speed_max_min,           double, 0.8,        0, no,  DEFAULT_PLAYER_SPEED_MAX_MIN) \
  G(extra_stamina,                  double, 0.0,        0, no,  DEFAULT_EXTRA_STAMINA,                  defaultExtraStamina) \
  P(synch_see_offset,               int,    30,         0, no,  DEFAULT_SYNCH_SEE_OFFSET) \
  P(extra_half_time,                int,    100,        0, no,  EXTRA_HALF_TIME) \
  P(stamina_capacity,               double, -1.0,       0, no,  STAMINA_CAPACITY) \
  G(max_dash_angle,                 double, 0.0,        0, no,  MAX_DASH_ANGLE,                         maxDashAngle) \
  G(min_dash_angle,                 double, 0.0,        0, no,  MIN_DASH_ANGLE,                         minDashAngle) \
  G(dash_angle_step,                double, 180.0,      0, no,  DASH_ANGLE_STEP,                        dashAngleStep) \
  G(side_dash_rate,                 double, 0.25,       0, no,  SIDE_DASH_RATE,                         sideDashRate) \
  G(back_dash_rate,                 double, 0.5,        0, no,  BACK_DASH_RATE,                         backDashRate) \
  G(max_dash_power,                 double, 100.0,      0, no,  MAX_DASH_POWER,                         maxDashPower) \
  P(min_dash_power,                 double, -100.0,     0, no,  MIN_DASH_POWER) \
  N(max_monitors,                   int,    -1,         0, no,  -) \
  N(min_catch_probability,          double, 0.0,        0, no,  -) \
  N(reliable_catch_area_l,          double, 0.0,        0, no,  -) \
  V(kickable_area,                  double, 0.0,       52, yes, -) \
  V(control_radius_width,           double, 0.0,       37, yes, -) \
  V(lcm_step,                       int,    300,       75, yes, -) \
  V(dir_quantize_step,              double, 0.1,       88, yes, -) \
  V(dist_quantize_step_l,           double, 0.1,       89, yes, -) \
  V(dist_quantize_step_r,           double, 0.1,       90, yes, -) \
  V(landmark_dist_quantize_step_l,  double, 0.01,      91, yes, -) \
  V(landmark_dist_quantize_step_r,  double, 0.01,      92, yes, -) \
  V(dir_quantize_step_l,            double, 0.1,       93, yes, -) \
  V(dir_quantize_step_r,            double, 0.1,       94, yes, -)

// The player parameters, in registration order.
#define VEMO_PLAYER_PARAMS(P, G) \
  /*name                              kind    default   pos  log  constant                                  accessor */ \
  G(player_types,                     int,    7,          1, yes, DEFAULT_PLAYER_TYPES,                     playerTypes) \
  P(subs_max,                         int,    3,          2, yes, DEFAULT_SUBS_MAX) \
  G(pt_max,                           int,    3,          3, yes, DEFAULT_PT_MAX,                           ptMax) \
  G(allow_mult_default_type,          bool,   true,       0, out, DEFAULT_ALLOW_MULT_DEFAULT_TYPE,          allowMultDefaultType) \
  P(player_speed_max_delta_min,       double, 0.0,        4, yes, DEFAULT_PLAYER_SPEED_MAX_DELTA_MIN) \
  P(player_speed_max_delta_max,       double, 0.0,        5, yes, DEFAULT_PLAYER_SPEED_MAX_DELTA_MAX) \
  P(stamina_inc_max_delta_factor,     double, 0.0,        6, yes, DEFAULT_STAMINA_INC_MAX_DELTA_FACTOR) \
  P(player_decay_delta_min,           double, 0.0,        7, yes, DEFAULT_PLAYER_DECAY_DELTA_MIN) \
  P(player_decay_delta_max,           double, 0.2,        8, yes, DEFAULT_PLAYER_DECAY_DELTA_MAX) \
  P(inertia_moment_delta_factor,      double, 25.0,       9, yes, DEFAULT_INERTIA_MOMENT_DELTA_FACTOR) \
  P(dash_power_rate_delta_min,        double, 0.0,       10, yes, DEFAULT_DASH_POWER_RATE_DELTA_MIN) \
  P(dash_power_rate_delta_max,        double, 0.0,       11, yes, DEFAULT_DASH_POWER_RATE_DELTA_MAX) \
  P(player_size_delta_factor,         double, -100.0,    12, yes, DEFAULT_PLAYER_SIZE_DELTA_FACTOR) \
  P(kickable_margin_delta_min,        double, 0.0,       13, yes, DEFAULT_KICKABLE_MARGIN_DELTA_MIN) \
  P(kickable_margin_delta_max,        double, 0.2,       14, yes, DEFAULT_KICKABLE_MARGIN_DELTA_MAX) \
  P(kick_rand_delta_factor,           double, 0.5,       15, yes, DEFAULT_KICK_RAND_DELTA_FACTOR) \
  P(extra_stamina_delta_min,          double, 0.0,       16, yes, DEFAULT_EXTRA_STAMINA_DELTA_MIN) \
  P(extra_stamina_delta_max,          double, 100.0,     17, yes, DEFAULT_EXTRA_STAMINA_DELTA_MAX) \
  P(effort_max_delta_factor,          double, -0.002,    18, yes, DEFAULT_EFFORT_MAX_DELTA_FACTOR) \
  P(effort_min_delta_factor,          double, -0.002,    19, yes, DEFAULT_EFFORT_MIN_DELTA_FACTOR) \
  P(random_seed,                      int,    -1,         0, yes, DEFAULT_RANDOM_SEED) \
  P(new_dash_power_rate_delta_min,    double, 0.0,        0, yes, DEFAULT_NEW_DASH_POWER_RATE_DELTA_MIN) \
  P(new_dash_power_rate_delta_max,    double, 0.002,      0, yes, DEFAULT_NEW_DASH_POWER_RATE_DELTA_MAX) \
  P(new_stamina_inc_max_delta_factor, double, -10000.0,   0, yes, DEFAULT_NEW_STAMINA_INC_MAX_DELTA_FACTOR)

// clang-format on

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
