#include "vemo/common/server_param.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "vemo/param/param_map.h"
#include "vemo/param/rcss_param_parser.h"
#include "vemo/rcg/types.h"
#include "vemo/rcg/util.h"

namespace vemo {

const std::string ServerParam::DEFAULT_REPLAY_FILE = "";
const std::string ServerParam::DEFAULT_LANDMARK_FILE = "~/.rcssserver-landmark.xml";
const std::string ServerParam::DEFAULT_TEXT_LOG_DIR = "./";
const std::string ServerParam::DEFAULT_GAME_LOG_DIR = "./";
const std::string ServerParam::DEFAULT_TEXT_LOG_FIXED_NAME = "rcssserver";
const std::string ServerParam::DEFAULT_GAME_LOG_FIXED_NAME = "rcssserver";
const std::string ServerParam::DEFAULT_LOG_DATE_FORMAT = "%Y%m%d%H%M-";
const std::string ServerParam::DEFAULT_TEAM_L_START = "";
const std::string ServerParam::DEFAULT_TEAM_R_START = "";
const std::string ServerParam::DEFAULT_KEEPAWAY_LOG_DIR = "./";
const std::string ServerParam::DEFAULT_KEEPAWAY_LOG_FIXED_NAME = "rcssserver";
const std::string ServerParam::DEFAULT_MODULE_DIR = "";

// String members take their literals directly rather than the DEFAULT_
// constants: the instance may be created during another unit's static
// initialisation, before those constants exist.
ServerParam::ServerParam()
    : M_param_map(new ParamMap("server_param")),
      M_goal_width(DEFAULT_GOAL_WIDTH),
      M_inertia_moment(DEFAULT_INERTIA_MOMENT),
      M_player_size(DEFAULT_PLAYER_SIZE),
      M_player_decay(DEFAULT_PLAYER_DECAY),
      M_player_rand(DEFAULT_PLAYER_RAND),
      M_player_weight(DEFAULT_PLAYER_WEIGHT),
      M_player_speed_max(DEFAULT_PLAYER_SPEED_MAX),
      M_player_accel_max(DEFAULT_PLAYER_ACCEL_MAX),
      M_stamina_max(DEFAULT_STAMINA_MAX),
      M_stamina_inc_max(DEFAULT_STAMINA_INC_MAX),
      M_recover_init(DEFAULT_RECOVER_INIT),
      M_recover_dec_thr(DEFAULT_RECOVER_DEC_THR),
      M_recover_min(DEFAULT_RECOVER_MIN),
      M_recover_dec(DEFAULT_RECOVER_DEC),
      M_effort_init(DEFAULT_EFFORT_INIT),
      M_effort_dec_thr(DEFAULT_EFFORT_DEC_THR),
      M_effort_min(DEFAULT_EFFORT_MIN),
      M_effort_dec(DEFAULT_EFFORT_DEC),
      M_effort_inc_thr(DEFAULT_EFFORT_INC_THR),
      M_effort_inc(DEFAULT_EFFORT_INC),
      M_kick_rand(DEFAULT_KICK_RAND),
      M_team_actuator_noise(DEFAULT_TEAM_ACTUATOR_NOISE),
      M_prand_factor_l(DEFAULT_PLAYER_RAND_FACTOR_L),
      M_prand_factor_r(DEFAULT_PLAYER_RAND_FACTOR_R),
      M_kick_rand_factor_l(DEFAULT_KICK_RAND_FACTOR_L),
      M_kick_rand_factor_r(DEFAULT_KICK_RAND_FACTOR_R),
      M_ball_size(DEFAULT_BALL_SIZE),
      M_ball_decay(DEFAULT_BALL_DECAY),
      M_ball_rand(DEFAULT_BALL_RAND),
      M_ball_weight(DEFAULT_BALL_WEIGHT),
      M_ball_speed_max(DEFAULT_BALL_SPEED_MAX),
      M_ball_accel_max(DEFAULT_BALL_ACCEL_MAX),
      M_dash_power_rate(DEFAULT_DASH_POWER_RATE),
      M_kick_power_rate(DEFAULT_KICK_POWER_RATE),
      M_kickable_margin(DEFAULT_KICKABLE_MARGIN),
      M_control_radius(DEFAULT_CONTROL_RADIUS),
      M_maxpower(DEFAULT_MAX_POWER),
      M_minpower(DEFAULT_MIN_POWER),
      M_maxmoment(DEFAULT_MAX_MOMENT),
      M_minmoment(DEFAULT_MIN_MOMENT),
      M_maxneckmoment(DEFAULT_MAX_NECK_MOMENT),
      M_minneckmoment(DEFAULT_MIN_NECK_MOMENT),
      M_maxneckang(DEFAULT_MAX_NECK_ANGLE),
      M_minneckang(DEFAULT_MIN_NECK_ANGLE),
      M_visible_angle(DEFAULT_VISIBLE_ANGLE),
      M_visible_distance(DEFAULT_VISIBLE_DISTANCE),
      M_wind_dir(DEFAULT_WIND_DIR),
      M_wind_force(DEFAULT_WIND_FORCE),
      M_wind_ang(DEFAULT_WIND_ANGLE),
      M_wind_rand(DEFAULT_WIND_RAND),
      M_catchable_area_l(DEFAULT_CATCH_AREA_L),
      M_catchable_area_w(DEFAULT_CATCH_AREA_W),
      M_catch_probability(DEFAULT_CATCH_PROBABILITY),
      M_goalie_max_moves(DEFAULT_GOALIE_MAX_MOVES),
      M_ckick_margin(DEFAULT_CORNER_KICK_MARGIN),
      M_offside_active_area_size(DEFAULT_OFFSIDE_ACTIVE_AREA_SIZE),
      M_wind_none(DEFAULT_WIND_NONE),
      M_wind_random(DEFAULT_USE_WIND_RANDOM),
      M_say_coach_cnt_max(DEFAULT_COACH_SAY_COUNT_MAX),
      M_say_coach_msg_size(DEFAULT_COACH_SAY_MSG_SIZE),
      M_clang_win_size(DEFAULT_CLANG_WIN_SIZE),
      M_clang_define_win(DEFAULT_CLANG_DEFINE_WIN),
      M_clang_meta_win(DEFAULT_CLANG_META_WIN),
      M_clang_advice_win(DEFAULT_CLANG_ADVICE_WIN),
      M_clang_info_win(DEFAULT_CLANG_INFO_WIN),
      M_clang_mess_delay(DEFAULT_CLANG_MESS_DELAY),
      M_clang_mess_per_cycle(DEFAULT_CLANG_MESS_PER_CYCLE),
      M_half_time(DEFAULT_HALF_TIME),
      M_simulator_step(DEFAULT_SIMULATOR_STEP),
      M_send_step(DEFAULT_SEND_STEP),
      M_recv_step(DEFAULT_RECV_STEP),
      M_sense_body_step(DEFAULT_SENSE_BODY_STEP),
      M_say_msg_size(DEFAULT_PLAYER_SAY_MSG_SIZE),
      M_hear_max(DEFAULT_PLAYER_HEAR_MAX),
      M_hear_inc(DEFAULT_PLAYER_HEAR_INC),
      M_hear_decay(DEFAULT_PLAYER_HEAR_DECAY),
      M_catch_ban_cycle(DEFAULT_CATCH_BAN_CYCLE),
      M_slow_down_factor(DEFAULT_SLOW_DOWN_FACTOR),
      M_use_offside(DEFAULT_USE_OFFSIDE),
      M_forbid_kick_off_offside(DEFAULT_KICKOFF_OFFSIDE),
      M_offside_kick_margin(DEFAULT_OFFSIDE_KICK_MARGIN),
      M_audio_cut_dist(DEFAULT_AUDIO_CUT_DIST),
      M_quantize_step(DEFAULT_DIST_QUANTIZE_STEP),
      M_quantize_step_l(DEFAULT_LANDMARK_DIST_QUANTIZE_STEP),
      M_coach(DEFAULT_COACH_MODE),
      M_coach_w_referee(DEFAULT_COACH_WITH_REFEREE_MODE),
      M_old_coach_hear(DEFAULT_USE_OLD_COACH_HEAR),
      M_slowness_on_top_for_left_team(DEFAULT_SLOWNESS_ON_TOP_FOR_LEFT_TEAM),
      M_slowness_on_top_for_right_team(DEFAULT_SLOWNESS_ON_TOP_FOR_RIGHT_TEAM),
      M_start_goal_l(DEFAULT_START_GOAL_L),
      M_start_goal_r(DEFAULT_START_GOAL_R),
      M_fullstate_l(DEFAULT_FULLSTATE_L),
      M_fullstate_r(DEFAULT_FULLSTATE_R),
      M_drop_ball_time(DEFAULT_DROP_BALL_TIME),
      M_synch_mode(DEFAULT_SYNC_MODE),
      M_synch_offset(DEFAULT_SYNC_OFFSET),
      M_synch_micro_sleep(DEFAULT_SYNC_MICRO_SLEEP),
      M_point_to_ban(DEFAULT_POINT_TO_BAN),
      M_point_to_duration(DEFAULT_POINT_TO_DURATION),
      M_port(DEFAULT_PLAYER_PORT),
      M_coach_port(DEFAULT_TRAINER_PORT),
      M_olcoach_port(DEFAULT_ONLINE_COACH_PORT),
      M_verbose(DEFAULT_VERBOSE_MODE),
      M_send_vi_step(DEFAULT_COACH_SEND_VI_STEP),
      M_replay(""),
      M_landmark_file("~/.rcssserver-landmark.xml"),
      M_send_comms(DEFAULT_SEND_COMMS),
      M_text_logging(DEFAULT_TEXT_LOGGING),
      M_game_logging(DEFAULT_GAME_LOGGING),
      M_game_log_version(DEFAULT_GAME_LOG_VERSION),
      M_text_log_dir("./"),
      M_game_log_dir("./"),
      M_text_log_fixed_name("rcssserver"),
      M_game_log_fixed_name("rcssserver"),
      M_text_log_fixed(DEFAULT_USE_TEXT_LOG_FIXED),
      M_game_log_fixed(DEFAULT_USE_GAME_LOG_FIXED),
      M_text_log_dated(DEFAULT_USE_TEXT_LOG_DATED),
      M_game_log_dated(DEFAULT_USE_GAME_LOG_DATED),
      M_log_date_format("%Y%m%d%H%M-"),
      M_log_times(DEFAULT_LOG_TIMES),
      M_record_messages(DEFAULT_RECORD_MESSAGES),
      M_text_log_compression(DEFAULT_TEXT_LOG_COMPRESSION),
      M_game_log_compression(DEFAULT_GAME_LOG_COMPRESSION),
      M_profile(DEFAULT_USE_PROFILE),
      M_tackle_dist(DEFAULT_TACKLE_DIST),
      M_tackle_back_dist(DEFAULT_TACKLE_BACK_DIST),
      M_tackle_width(DEFAULT_TACKLE_WIDTH),
      M_tackle_exponent(DEFAULT_TACKLE_EXPONENT),
      M_tackle_cycles(DEFAULT_TACKLE_CYCLES),
      M_tackle_power_rate(DEFAULT_TACKLE_POWER_RATE),
      M_freeform_wait_period(DEFAULT_FREEFORM_WAIT_PERIOD),
      M_freeform_send_period(DEFAULT_FREEFORM_SEND_PERIOD),
      M_free_kick_faults(DEFAULT_FREE_KICK_FAULTS),
      M_back_passes(DEFAULT_BACK_PASSES),
      M_proper_goal_kicks(DEFAULT_PROPER_GOAL_KICKS),
      M_stopped_ball_vel(DEFAULT_STOPPED_BALL_VEL),
      M_max_goal_kicks(DEFAULT_MAX_GOAL_KICKS),
      M_clang_del_win(DEFAULT_CLANG_DEL_WIN),
      M_clang_rule_win(DEFAULT_CLANG_RULE_WIN),
      M_auto_mode(DEFAULT_AUTO_MODE),
      M_kick_off_wait(DEFAULT_KICK_OFF_WAIT),
      M_connect_wait(DEFAULT_CONNECT_WAIT),
      M_game_over_wait(DEFAULT_GAME_OVER_WAIT),
      M_team_l_start(""),
      M_team_r_start(""),
      M_keepaway(DEFAULT_KEEPAWAY_MODE),
      M_keepaway_length(DEFAULT_KEEPAWAY_LENGTH),
      M_keepaway_width(DEFAULT_KEEPAWAY_WIDTH),
      M_keepaway_logging(DEFAULT_KEEPAWAY_LOGGING),
      M_keepaway_log_dir("./"),
      M_keepaway_log_fixed_name("rcssserver"),
      M_keepaway_log_fixed(DEFAULT_KEEPAWAY_LOG_FIXED),
      M_keepaway_log_dated(DEFAULT_KEEPAWAY_LOG_DATED),
      M_keepaway_start(DEFAULT_KEEPAWAY_START),
      M_nr_normal_halfs(DEFAULT_NR_NORMAL_HALFS),
      M_nr_extra_halfs(DEFAULT_NR_EXTRA_HALFS),
      M_penalty_shoot_outs(DEFAULT_PENALTY_SHOOT_OUTS),
      M_pen_before_setup_wait(DEFAULT_PEN_BEFORE_SETUP_WAIT),
      M_pen_setup_wait(DEFAULT_PEN_SETUP_WAIT),
      M_pen_ready_wait(DEFAULT_PEN_READY_WAIT),
      M_pen_taken_wait(DEFAULT_PEN_TAKEN_WAIT),
      M_pen_nr_kicks(DEFAULT_PEN_NR_KICKS),
      M_pen_max_extra_kicks(DEFAULT_PEN_MAX_EXTRA_KICKS),
      M_pen_dist_x(DEFAULT_PEN_DIST_X),
      M_pen_random_winner(DEFAULT_PEN_RANDOM_WINNER),
      M_pen_max_goalie_dist_x(DEFAULT_PEN_MAX_GOALIE_DIST_X),
      M_pen_allow_mult_kicks(DEFAULT_PEN_ALLOW_MULT_KICKS),
      M_pen_coach_moves_players(DEFAULT_PEN_COACH_MOVES_PLAYERS),
      M_module_dir(""),
      M_ball_stuck_area(DEFAULT_BALL_STUCK_AREA),
      M_coach_msg_file(""),
      M_max_tackle_power(DEFAULT_MAX_TACKLE_POWER),
      M_max_back_tackle_power(DEFAULT_MAX_BACK_TACKLE_POWER),
      M_player_speed_max_min(DEFAULT_PLAYER_SPEED_MAX_MIN),
      M_extra_stamina(DEFAULT_EXTRA_STAMINA),
      M_synch_see_offset(DEFAULT_SYNCH_SEE_OFFSET),
      M_extra_half_time(EXTRA_HALF_TIME),
      M_stamina_capacity(STAMINA_CAPACITY),
      M_max_dash_angle(MAX_DASH_ANGLE),
      M_min_dash_angle(MIN_DASH_ANGLE),
      M_dash_angle_step(DASH_ANGLE_STEP),
      M_side_dash_rate(SIDE_DASH_RATE),
      M_back_dash_rate(BACK_DASH_RATE),
      M_max_dash_power(MAX_DASH_POWER),
      M_min_dash_power(MIN_DASH_POWER),
      M_max_monitors(-1),
      M_min_catch_probability(0.0),
      M_reliable_catch_area_l(0.0),
      M_kickable_area(0.0),
      M_control_radius_width(0.0),
      M_lcm_step(300),
      M_dir_quantize_step(0.1),
      M_dist_quantize_step_l(0.1),
      M_dist_quantize_step_r(0.1),
      M_landmark_dist_quantize_step_l(0.01),
      M_landmark_dist_quantize_step_r(0.01),
      M_dir_quantize_step_l(0.1),
      M_dir_quantize_step_r(0.1) {
  updateDerivedValues();

  // clang-format off
  M_param_map->add()
      ("goal_width", "", &M_goal_width, "")
      ("inertia_moment", "", &M_inertia_moment, "")
      ("player_size", "", &M_player_size, "")
      ("player_decay", "", &M_player_decay, "")
      ("player_rand", "", &M_player_rand, "")
      ("player_weight", "", &M_player_weight, "")
      ("player_speed_max", "", &M_player_speed_max, "")
      ("player_accel_max", "", &M_player_accel_max, "")
      ("stamina_max", "", &M_stamina_max, "")
      ("stamina_inc_max", "", &M_stamina_inc_max, "")
      ("recover_init", "", &M_recover_init, "")
      ("recover_dec_thr", "", &M_recover_dec_thr, "")
      ("recover_min", "", &M_recover_min, "")
      ("recover_dec", "", &M_recover_dec, "")
      ("effort_init", "", &M_effort_init, "")
      ("effort_dec_thr", "", &M_effort_dec_thr, "")
      ("effort_min", "", &M_effort_min, "")
      ("effort_dec", "", &M_effort_dec, "")
      ("effort_inc_thr", "", &M_effort_inc_thr, "")
      ("effort_inc", "", &M_effort_inc, "")
      ("kick_rand", "", &M_kick_rand, "")
      ("team_actuator_noise", "", &M_team_actuator_noise, "")
      ("prand_factor_l", "", &M_prand_factor_l, "")
      ("prand_factor_r", "", &M_prand_factor_r, "")
      ("kick_rand_factor_l", "", &M_kick_rand_factor_l, "")
      ("kick_rand_factor_r", "", &M_kick_rand_factor_r, "")
      ("ball_size", "", &M_ball_size, "")
      ("ball_decay", "", &M_ball_decay, "")
      ("ball_rand", "", &M_ball_rand, "")
      ("ball_weight", "", &M_ball_weight, "")
      ("ball_speed_max", "", &M_ball_speed_max, "")
      ("ball_accel_max", "", &M_ball_accel_max, "")
      ("dash_power_rate", "", &M_dash_power_rate, "")
      ("kick_power_rate", "", &M_kick_power_rate, "")
      ("kickable_margin", "", &M_kickable_margin, "")
      ("control_radius", "", &M_control_radius, "")
      ("maxpower", "", &M_maxpower, "")
      ("minpower", "", &M_minpower, "")
      ("maxmoment", "", &M_maxmoment, "")
      ("minmoment", "", &M_minmoment, "")
      ("maxneckmoment", "", &M_maxneckmoment, "")
      ("minneckmoment", "", &M_minneckmoment, "")
      ("maxneckang", "", &M_maxneckang, "")
      ("minneckang", "", &M_minneckang, "")
      ("visible_angle", "", &M_visible_angle, "")
      ("visible_distance", "", &M_visible_distance, "")
      ("wind_dir", "", &M_wind_dir, "")
      ("wind_force", "", &M_wind_force, "")
      ("wind_ang", "", &M_wind_ang, "")
      ("wind_rand", "", &M_wind_rand, "")
      ("catchable_area_l", "", &M_catchable_area_l, "")
      ("catchable_area_w", "", &M_catchable_area_w, "")
      ("catch_probability", "", &M_catch_probability, "")
      ("goalie_max_moves", "", &M_goalie_max_moves, "")
      ("ckick_margin", "", &M_ckick_margin, "")
      ("offside_active_area_size", "", &M_offside_active_area_size, "")
      ("wind_none", "", BoolSwitch(&M_wind_none), "")
      ("wind_random", "", BoolSwitch(&M_wind_random), "")
      ("say_coach_cnt_max", "", &M_say_coach_cnt_max, "")
      ("say_coach_msg_size", "", &M_say_coach_msg_size, "")
      ("clang_win_size", "", &M_clang_win_size, "")
      ("clang_define_win", "", &M_clang_define_win, "")
      ("clang_meta_win", "", &M_clang_meta_win, "")
      ("clang_advice_win", "", &M_clang_advice_win, "")
      ("clang_info_win", "", &M_clang_info_win, "")
      ("clang_mess_delay", "", &M_clang_mess_delay, "")
      ("clang_mess_per_cycle", "", &M_clang_mess_per_cycle, "")
      ("half_time", "", &M_half_time, "")
      ("simulator_step", "", &M_simulator_step, "")
      ("send_step", "", &M_send_step, "")
      ("recv_step", "", &M_recv_step, "")
      ("sense_body_step", "", &M_sense_body_step, "")
      ("say_msg_size", "", &M_say_msg_size, "")
      ("hear_max", "", &M_hear_max, "")
      ("hear_inc", "", &M_hear_inc, "")
      ("hear_decay", "", &M_hear_decay, "")
      ("catch_ban_cycle", "", &M_catch_ban_cycle, "")
      ("slow_down_factor", "", &M_slow_down_factor, "")
      ("use_offside", "", &M_use_offside, "")
      ("forbid_kick_off_offside", "", &M_forbid_kick_off_offside, "")
      ("offside_kick_margin", "", &M_offside_kick_margin, "")
      ("audio_cut_dist", "", &M_audio_cut_dist, "")
      ("quantize_step", "", &M_quantize_step, "")
      ("quantize_step_l", "", &M_quantize_step_l, "")
      ("coach", "", BoolSwitch(&M_coach), "")
      ("coach_w_referee", "", BoolSwitch(&M_coach_w_referee), "")
      ("old_coach_hear", "", BoolSwitch(&M_old_coach_hear), "")
      ("slowness_on_top_for_left_team", "", &M_slowness_on_top_for_left_team, "")
      ("slowness_on_top_for_right_team", "", &M_slowness_on_top_for_right_team, "")
      ("start_goal_l", "", &M_start_goal_l, "")
      ("start_goal_r", "", &M_start_goal_r, "")
      ("fullstate_l", "", &M_fullstate_l, "")
      ("fullstate_r", "", &M_fullstate_r, "")
      ("drop_ball_time", "", &M_drop_ball_time, "")
      ("synch_mode", "", &M_synch_mode, "")
      ("synch_offset", "", &M_synch_offset, "")
      ("synch_micro_sleep", "", &M_synch_micro_sleep, "")
      ("point_to_ban", "", &M_point_to_ban, "")
      ("point_to_duration", "", &M_point_to_duration, "")
      ("port", "", &M_port, "")
      ("coach_port", "", &M_coach_port, "")
      ("olcoach_port", "", &M_olcoach_port, "")
      ("verbose", "", &M_verbose, "")
      ("send_vi_step", "", &M_send_vi_step, "")
      ("replay", "", &M_replay, "")
      ("landmark_file", "", &M_landmark_file, "")
      ("send_comms", "", &M_send_comms, "")
      ("text_logging", "", &M_text_logging, "")
      ("game_logging", "", &M_game_logging, "")
      ("game_log_version", "", &M_game_log_version, "")
      ("text_log_dir", "", &M_text_log_dir, "")
      ("game_log_dir", "", &M_game_log_dir, "")
      ("text_log_fixed_name", "", &M_text_log_fixed_name, "")
      ("game_log_fixed_name", "", &M_game_log_fixed_name, "")
      ("text_log_fixed", "", &M_text_log_fixed, "")
      ("game_log_fixed", "", &M_game_log_fixed, "")
      ("text_log_dated", "", &M_text_log_dated, "")
      ("game_log_dated", "", &M_game_log_dated, "")
      ("log_date_format", "", &M_log_date_format, "")
      ("log_times", "", &M_log_times, "")
      ("record_messages", "", &M_record_messages, "")
      ("text_log_compression", "", &M_text_log_compression, "")
      ("game_log_compression", "", &M_game_log_compression, "")
      ("profile", "", &M_profile, "")
      ("tackle_dist", "", &M_tackle_dist, "")
      ("tackle_back_dist", "", &M_tackle_back_dist, "")
      ("tackle_width", "", &M_tackle_width, "")
      ("tackle_exponent", "", &M_tackle_exponent, "")
      ("tackle_cycles", "", &M_tackle_cycles, "")
      ("tackle_power_rate", "", &M_tackle_power_rate, "")
      ("freeform_wait_period", "", &M_freeform_wait_period, "")
      ("freeform_send_period", "", &M_freeform_send_period, "")
      ("free_kick_faults", "", &M_free_kick_faults, "")
      ("back_passes", "", &M_back_passes, "")
      ("proper_goal_kicks", "", &M_proper_goal_kicks, "")
      ("stopped_ball_vel", "", &M_stopped_ball_vel, "")
      ("max_goal_kicks", "", &M_max_goal_kicks, "")
      ("clang_del_win", "", &M_clang_del_win, "")
      ("clang_rule_win", "", &M_clang_rule_win, "")
      ("auto_mode", "", &M_auto_mode, "")
      ("kick_off_wait", "", &M_kick_off_wait, "")
      ("connect_wait", "", &M_connect_wait, "")
      ("game_over_wait", "", &M_game_over_wait, "")
      ("team_l_start", "", &M_team_l_start, "")
      ("team_r_start", "", &M_team_r_start, "")
      ("keepaway", "", &M_keepaway, "")
      ("keepaway_length", "", &M_keepaway_length, "")
      ("keepaway_width", "", &M_keepaway_width, "")
      ("keepaway_logging", "", &M_keepaway_logging, "")
      ("keepaway_log_dir", "", &M_keepaway_log_dir, "")
      ("keepaway_log_fixed_name", "", &M_keepaway_log_fixed_name, "")
      ("keepaway_log_fixed", "", &M_keepaway_log_fixed, "")
      ("keepaway_log_dated", "", &M_keepaway_log_dated, "")
      ("keepaway_start", "", &M_keepaway_start, "")
      ("nr_normal_halfs", "", &M_nr_normal_halfs, "")
      ("nr_extra_halfs", "", &M_nr_extra_halfs, "")
      ("penalty_shoot_outs", "", &M_penalty_shoot_outs, "")
      ("pen_before_setup_wait", "", &M_pen_before_setup_wait, "")
      ("pen_setup_wait", "", &M_pen_setup_wait, "")
      ("pen_ready_wait", "", &M_pen_ready_wait, "")
      ("pen_taken_wait", "", &M_pen_taken_wait, "")
      ("pen_nr_kicks", "", &M_pen_nr_kicks, "")
      ("pen_max_extra_kicks", "", &M_pen_max_extra_kicks, "")
      ("pen_dist_x", "", &M_pen_dist_x, "")
      ("pen_random_winner", "", &M_pen_random_winner, "")
      ("pen_max_goalie_dist_x", "", &M_pen_max_goalie_dist_x, "")
      ("pen_allow_mult_kicks", "", &M_pen_allow_mult_kicks, "")
      ("pen_coach_moves_players", "", &M_pen_coach_moves_players, "")
      ("module_dir", "", &M_module_dir, "")
      ("ball_stuck_area", "", &M_ball_stuck_area, "")
      ("coach_msg_file", "", &M_coach_msg_file, "")
      ("max_tackle_power", "", &M_max_tackle_power, "")
      ("max_back_tackle_power", "", &M_max_back_tackle_power, "")
      ("player_speed_max_min", "", &M_player_speed_max_min, "")
      ("extra_stamina", "", &M_extra_stamina, "")
      ("synch_see_offset", "", &M_synch_see_offset, "")
      ("extra_half_time", "", &M_extra_half_time, "")
      ("stamina_capacity", "", &M_stamina_capacity, "")
      ("max_dash_angle", "", &M_max_dash_angle, "")
      ("min_dash_angle", "", &M_min_dash_angle, "")
      ("dash_angle_step", "", &M_dash_angle_step, "")
      ("side_dash_rate", "", &M_side_dash_rate, "")
      ("back_dash_rate", "", &M_back_dash_rate, "")
      ("max_dash_power", "", &M_max_dash_power, "")
      ("min_dash_power", "", &M_min_dash_power, "")
      ("max_monitors", "", &M_max_monitors, "")
      ("min_catch_probability", "", &M_min_catch_probability, "")
      ("reliable_catch_area_l", "", &M_reliable_catch_area_l, "");
  // clang-format on
}

ServerParam::~ServerParam() = default;

ServerParam& ServerParam::instance() {
  static ServerParam s_instance;
  return s_instance;
}

bool ServerParam::parse(const char* msg, const double& version) {
  bool result = false;
  if (version >= 8.0) {
    RCSSParamParser parser(msg);
    result = parser.parse(*M_param_map);
  } else {
    result = parseV7(msg);
  }
  updateDerivedValues();
  return result;
}

namespace {

// Stream extraction that leaves the target alone when the field cannot be
// read (a failed extraction would otherwise store 0).
template <typename T>
void readField(std::istream& is, T& value) {
  T tmp;
  if (is >> tmp) value = tmp;
}

// bool fields travel as the integers 0 or 1.
void readBoolField(std::istream& is, bool& value) {
  int tmp;
  if (is >> tmp) value = (tmp != 0);
}

}  // namespace

bool ServerParam::parseV7(const char* msg) {
  std::istringstream is(msg ? msg : "");
  std::string head;
  is >> head;

  readField(is, M_goal_width);
  readField(is, M_inertia_moment);
  readField(is, M_player_size);
  readField(is, M_player_decay);
  readField(is, M_player_rand);
  readField(is, M_player_weight);
  readField(is, M_player_speed_max);
  readField(is, M_player_accel_max);
  readField(is, M_stamina_max);
  readField(is, M_stamina_inc_max);
  readField(is, M_recover_init);
  readField(is, M_recover_dec_thr);
  readField(is, M_recover_min);
  readField(is, M_recover_dec);
  readField(is, M_effort_init);
  readField(is, M_effort_dec_thr);
  readField(is, M_effort_min);
  readField(is, M_effort_dec);
  readField(is, M_effort_inc_thr);
  readField(is, M_effort_inc);
  readField(is, M_kick_rand);
  readBoolField(is, M_team_actuator_noise);
  readField(is, M_prand_factor_l);
  readField(is, M_prand_factor_r);
  readField(is, M_kick_rand_factor_l);
  readField(is, M_kick_rand_factor_r);
  readField(is, M_ball_size);
  readField(is, M_ball_decay);
  readField(is, M_ball_rand);
  readField(is, M_ball_weight);
  readField(is, M_ball_speed_max);
  readField(is, M_ball_accel_max);
  readField(is, M_dash_power_rate);
  readField(is, M_kick_power_rate);
  readField(is, M_kickable_margin);
  readField(is, M_control_radius);
  readField(is, M_control_radius_width);
  readField(is, M_maxpower);
  readField(is, M_minpower);
  readField(is, M_maxmoment);
  readField(is, M_minmoment);
  readField(is, M_maxneckmoment);
  readField(is, M_minneckmoment);
  readField(is, M_maxneckang);
  readField(is, M_minneckang);
  readField(is, M_visible_angle);
  readField(is, M_visible_distance);
  readField(is, M_wind_dir);
  readField(is, M_wind_force);
  readField(is, M_wind_ang);
  readField(is, M_wind_rand);
  readField(is, M_kickable_area);
  readField(is, M_catchable_area_l);
  readField(is, M_catchable_area_w);
  readField(is, M_catch_probability);
  readField(is, M_goalie_max_moves);
  readField(is, M_ckick_margin);
  readField(is, M_offside_active_area_size);
  readBoolField(is, M_wind_none);
  readBoolField(is, M_wind_random);
  readField(is, M_say_coach_cnt_max);
  readField(is, M_say_coach_msg_size);
  readField(is, M_clang_win_size);
  readField(is, M_clang_define_win);
  readField(is, M_clang_meta_win);
  readField(is, M_clang_advice_win);
  readField(is, M_clang_info_win);
  readField(is, M_clang_mess_delay);
  readField(is, M_clang_mess_per_cycle);
  readField(is, M_half_time);
  readField(is, M_simulator_step);
  readField(is, M_send_step);
  readField(is, M_recv_step);
  readField(is, M_sense_body_step);
  readField(is, M_lcm_step);
  readField(is, M_say_msg_size);
  readField(is, M_hear_max);
  readField(is, M_hear_inc);
  readField(is, M_hear_decay);
  readField(is, M_catch_ban_cycle);
  readField(is, M_slow_down_factor);
  readBoolField(is, M_use_offside);
  readBoolField(is, M_forbid_kick_off_offside);
  readField(is, M_offside_kick_margin);
  readField(is, M_audio_cut_dist);
  readField(is, M_quantize_step);
  readField(is, M_quantize_step_l);
  readField(is, M_dir_quantize_step);
  readField(is, M_dist_quantize_step_l);
  readField(is, M_dist_quantize_step_r);
  readField(is, M_landmark_dist_quantize_step_l);
  readField(is, M_landmark_dist_quantize_step_r);
  readField(is, M_dir_quantize_step_l);
  readField(is, M_dir_quantize_step_r);
  readBoolField(is, M_coach);
  readBoolField(is, M_coach_w_referee);
  readBoolField(is, M_old_coach_hear);
  readField(is, M_send_vi_step);
  readField(is, M_start_goal_l);
  readField(is, M_start_goal_r);
  readBoolField(is, M_fullstate_l);
  readBoolField(is, M_fullstate_r);
  readField(is, M_drop_ball_time);

  return static_cast<bool>(is);
}

void ServerParam::updateDerivedValues() {
  M_kickable_area = M_kickable_margin + M_ball_size + M_player_size;
  M_control_radius_width = M_control_radius - M_player_size;
}

std::string ServerParam::toStr() const {
  std::ostringstream os;
  os << "(server_param ";
  for (const ParamMap::ParamNameMap::value_type& entry : M_param_map->longNameMap()) {
    os << '(' << entry.first << ' ';
    entry.second->printValue(os);
    os << ')';
  }
  os << ')';
  return os.str();
}

void ServerParam::convertTo(rcg::server_params_t& to) const {
  using namespace rcg;
  to.goal_width = hdtonl(M_goal_width);
  to.inertia_moment = hdtonl(M_inertia_moment);
  to.player_size = hdtonl(M_player_size);
  to.player_decay = hdtonl(M_player_decay);
  to.player_rand = hdtonl(M_player_rand);
  to.player_weight = hdtonl(M_player_weight);
  to.player_speed_max = hdtonl(M_player_speed_max);
  to.player_accel_max = hdtonl(M_player_accel_max);
  to.stamina_max = hdtonl(M_stamina_max);
  to.stamina_inc_max = hdtonl(M_stamina_inc_max);
  to.recover_init = hdtonl(M_recover_init);
  to.recover_dec_thr = hdtonl(M_recover_dec_thr);
  to.recover_min = hdtonl(M_recover_min);
  to.recover_dec = hdtonl(M_recover_dec);
  to.effort_init = hdtonl(M_effort_init);
  to.effort_dec_thr = hdtonl(M_effort_dec_thr);
  to.effort_min = hdtonl(M_effort_min);
  to.effort_dec = hdtonl(M_effort_dec);
  to.effort_inc_thr = hdtonl(M_effort_inc_thr);
  to.effort_inc = hdtonl(M_effort_inc);
  to.kick_rand = hdtonl(M_kick_rand);
  to.team_actuator_noise = hbtons(M_team_actuator_noise);
  to.prand_factor_l = hdtonl(M_prand_factor_l);
  to.prand_factor_r = hdtonl(M_prand_factor_r);
  to.kick_rand_factor_l = hdtonl(M_kick_rand_factor_l);
  to.kick_rand_factor_r = hdtonl(M_kick_rand_factor_r);
  to.ball_size = hdtonl(M_ball_size);
  to.ball_decay = hdtonl(M_ball_decay);
  to.ball_rand = hdtonl(M_ball_rand);
  to.ball_weight = hdtonl(M_ball_weight);
  to.ball_speed_max = hdtonl(M_ball_speed_max);
  to.ball_accel_max = hdtonl(M_ball_accel_max);
  to.dash_power_rate = hdtonl(M_dash_power_rate);
  to.kick_power_rate = hdtonl(M_kick_power_rate);
  to.kickable_margin = hdtonl(M_kickable_margin);
  to.control_radius = hdtonl(M_control_radius);
  to.control_radius_width = hdtonl(M_control_radius_width);
  to.maxpower = hdtonl(M_maxpower);
  to.minpower = hdtonl(M_minpower);
  to.maxmoment = hdtonl(M_maxmoment);
  to.minmoment = hdtonl(M_minmoment);
  to.maxneckmoment = hdtonl(M_maxneckmoment);
  to.minneckmoment = hdtonl(M_minneckmoment);
  to.maxneckang = hdtonl(M_maxneckang);
  to.minneckang = hdtonl(M_minneckang);
  to.visible_angle = hdtonl(M_visible_angle);
  to.visible_distance = hdtonl(M_visible_distance);
  to.wind_dir = hdtonl(M_wind_dir);
  to.wind_force = hdtonl(M_wind_force);
  to.wind_ang = hdtonl(M_wind_ang);
  to.wind_rand = hdtonl(M_wind_rand);
  to.kickable_area = hdtonl(M_kickable_area);
  to.catchable_area_l = hdtonl(M_catchable_area_l);
  to.catchable_area_w = hdtonl(M_catchable_area_w);
  to.catch_probability = hdtonl(M_catch_probability);
  to.goalie_max_moves = hitons(M_goalie_max_moves);
  to.ckick_margin = hdtonl(M_ckick_margin);
  to.offside_active_area_size = hdtonl(M_offside_active_area_size);
  to.wind_none = hbtons(M_wind_none);
  to.wind_random = hbtons(M_wind_random);
  to.say_coach_cnt_max = hitons(M_say_coach_cnt_max);
  to.say_coach_msg_size = hitons(M_say_coach_msg_size);
  to.clang_win_size = hitons(M_clang_win_size);
  to.clang_define_win = hitons(M_clang_define_win);
  to.clang_meta_win = hitons(M_clang_meta_win);
  to.clang_advice_win = hitons(M_clang_advice_win);
  to.clang_info_win = hitons(M_clang_info_win);
  to.clang_mess_delay = hitons(M_clang_mess_delay);
  to.clang_mess_per_cycle = hitons(M_clang_mess_per_cycle);
  to.half_time = hitons(M_half_time);
  to.simulator_step = hitons(M_simulator_step);
  to.send_step = hitons(M_send_step);
  to.recv_step = hitons(M_recv_step);
  to.sense_body_step = hitons(M_sense_body_step);
  to.lcm_step = hitons(M_lcm_step);
  to.say_msg_size = hitons(M_say_msg_size);
  to.hear_max = hitons(M_hear_max);
  to.hear_inc = hitons(M_hear_inc);
  to.hear_decay = hitons(M_hear_decay);
  to.catch_ban_cycle = hitons(M_catch_ban_cycle);
  to.slow_down_factor = hitons(M_slow_down_factor);
  to.use_offside = hbtons(M_use_offside);
  to.forbid_kick_off_offside = hbtons(M_forbid_kick_off_offside);
  to.offside_kick_margin = hdtonl(M_offside_kick_margin);
  to.audio_cut_dist = hdtonl(M_audio_cut_dist);
  to.quantize_step = hdtonl(M_quantize_step);
  to.quantize_step_l = hdtonl(M_quantize_step_l);
  to.dir_quantize_step = hdtonl(M_dir_quantize_step);
  to.dist_quantize_step_l = hdtonl(M_dist_quantize_step_l);
  to.dist_quantize_step_r = hdtonl(M_dist_quantize_step_r);
  to.landmark_dist_quantize_step_l = hdtonl(M_landmark_dist_quantize_step_l);
  to.landmark_dist_quantize_step_r = hdtonl(M_landmark_dist_quantize_step_r);
  to.dir_quantize_step_l = hdtonl(M_dir_quantize_step_l);
  to.dir_quantize_step_r = hdtonl(M_dir_quantize_step_r);
  to.coach = hbtons(M_coach);
  to.coach_w_referee = hbtons(M_coach_w_referee);
  to.old_coach_hear = hbtons(M_old_coach_hear);
  to.send_vi_step = hitons(M_send_vi_step);
  to.slowness_on_top_for_left_team = hdtonl(M_slowness_on_top_for_left_team);
  to.slowness_on_top_for_right_team = hdtonl(M_slowness_on_top_for_right_team);
  to.keepaway_length = hdtonl(M_keepaway_length);
  to.keepaway_width = hdtonl(M_keepaway_width);
  to.ball_stuck_area = hdtonl(M_ball_stuck_area);
  to.max_tackle_power = hdtonl(M_max_tackle_power);
  to.max_back_tackle_power = hdtonl(M_max_back_tackle_power);
  to.tackle_dist = hdtonl(M_tackle_dist);
  to.tackle_back_dist = hdtonl(M_tackle_back_dist);
  to.tackle_width = hdtonl(M_tackle_width);
  to.start_goal_l = hitons(M_start_goal_l);
  to.start_goal_r = hitons(M_start_goal_r);
  to.fullstate_l = hbtons(M_fullstate_l);
  to.fullstate_r = hbtons(M_fullstate_r);
  to.drop_ball_time = hitons(M_drop_ball_time);
  to.synch_mode = hbtons(M_synch_mode);
  to.synch_offset = hitons(M_synch_offset);
  to.synch_micro_sleep = hitons(M_synch_micro_sleep);
  to.point_to_ban = hitons(M_point_to_ban);
  to.point_to_duration = hitons(M_point_to_duration);
}

void ServerParam::convertFrom(const rcg::server_params_t& from) {
  using namespace rcg;
  M_goal_width = nltohd(from.goal_width);
  M_inertia_moment = nltohd(from.inertia_moment);
  M_player_size = nltohd(from.player_size);
  M_player_decay = nltohd(from.player_decay);
  M_player_rand = nltohd(from.player_rand);
  M_player_weight = nltohd(from.player_weight);
  M_player_speed_max = nltohd(from.player_speed_max);
  M_player_accel_max = nltohd(from.player_accel_max);
  M_stamina_max = nltohd(from.stamina_max);
  M_stamina_inc_max = nltohd(from.stamina_inc_max);
  M_recover_init = nltohd(from.recover_init);
  M_recover_dec_thr = nltohd(from.recover_dec_thr);
  M_recover_min = nltohd(from.recover_min);
  M_recover_dec = nltohd(from.recover_dec);
  M_effort_init = nltohd(from.effort_init);
  M_effort_dec_thr = nltohd(from.effort_dec_thr);
  M_effort_min = nltohd(from.effort_min);
  M_effort_dec = nltohd(from.effort_dec);
  M_effort_inc_thr = nltohd(from.effort_inc_thr);
  M_effort_inc = nltohd(from.effort_inc);
  M_kick_rand = nltohd(from.kick_rand);
  M_team_actuator_noise = nstohb(from.team_actuator_noise);
  M_prand_factor_l = nltohd(from.prand_factor_l);
  M_prand_factor_r = nltohd(from.prand_factor_r);
  M_kick_rand_factor_l = nltohd(from.kick_rand_factor_l);
  M_kick_rand_factor_r = nltohd(from.kick_rand_factor_r);
  M_ball_size = nltohd(from.ball_size);
  M_ball_decay = nltohd(from.ball_decay);
  M_ball_rand = nltohd(from.ball_rand);
  M_ball_weight = nltohd(from.ball_weight);
  M_ball_speed_max = nltohd(from.ball_speed_max);
  M_ball_accel_max = nltohd(from.ball_accel_max);
  M_dash_power_rate = nltohd(from.dash_power_rate);
  M_kick_power_rate = nltohd(from.kick_power_rate);
  M_kickable_margin = nltohd(from.kickable_margin);
  M_control_radius = nltohd(from.control_radius);
  M_control_radius_width = nltohd(from.control_radius_width);
  M_maxpower = nltohd(from.maxpower);
  M_minpower = nltohd(from.minpower);
  M_maxmoment = nltohd(from.maxmoment);
  M_minmoment = nltohd(from.minmoment);
  M_maxneckmoment = nltohd(from.maxneckmoment);
  M_minneckmoment = nltohd(from.minneckmoment);
  M_maxneckang = nltohd(from.maxneckang);
  M_minneckang = nltohd(from.minneckang);
  M_visible_angle = nltohd(from.visible_angle);
  M_visible_distance = nltohd(from.visible_distance);
  M_wind_dir = nltohd(from.wind_dir);
  M_wind_force = nltohd(from.wind_force);
  M_wind_ang = nltohd(from.wind_ang);
  M_wind_rand = nltohd(from.wind_rand);
  M_kickable_area = nltohd(from.kickable_area);
  M_catchable_area_l = nltohd(from.catchable_area_l);
  M_catchable_area_w = nltohd(from.catchable_area_w);
  M_catch_probability = nltohd(from.catch_probability);
  M_goalie_max_moves = nstohi(from.goalie_max_moves);
  M_ckick_margin = nltohd(from.ckick_margin);
  M_offside_active_area_size = nltohd(from.offside_active_area_size);
  M_wind_none = nstohb(from.wind_none);
  M_wind_random = nstohb(from.wind_random);
  M_say_coach_cnt_max = nstohi(from.say_coach_cnt_max);
  M_say_coach_msg_size = nstohi(from.say_coach_msg_size);
  M_clang_win_size = nstohi(from.clang_win_size);
  M_clang_define_win = nstohi(from.clang_define_win);
  M_clang_meta_win = nstohi(from.clang_meta_win);
  M_clang_advice_win = nstohi(from.clang_advice_win);
  M_clang_info_win = nstohi(from.clang_info_win);
  M_clang_mess_delay = nstohi(from.clang_mess_delay);
  M_clang_mess_per_cycle = nstohi(from.clang_mess_per_cycle);
  M_half_time = nstohi(from.half_time);
  M_simulator_step = nstohi(from.simulator_step);
  M_send_step = nstohi(from.send_step);
  M_recv_step = nstohi(from.recv_step);
  M_sense_body_step = nstohi(from.sense_body_step);
  M_lcm_step = nstohi(from.lcm_step);
  M_say_msg_size = nstohi(from.say_msg_size);
  M_hear_max = nstohi(from.hear_max);
  M_hear_inc = nstohi(from.hear_inc);
  M_hear_decay = nstohi(from.hear_decay);
  M_catch_ban_cycle = nstohi(from.catch_ban_cycle);
  M_slow_down_factor = nstohi(from.slow_down_factor);
  M_use_offside = nstohb(from.use_offside);
  M_forbid_kick_off_offside = nstohb(from.forbid_kick_off_offside);
  M_offside_kick_margin = nltohd(from.offside_kick_margin);
  M_audio_cut_dist = nltohd(from.audio_cut_dist);
  M_quantize_step = nltohd(from.quantize_step);
  M_quantize_step_l = nltohd(from.quantize_step_l);
  M_dir_quantize_step = nltohd(from.dir_quantize_step);
  M_dist_quantize_step_l = nltohd(from.dist_quantize_step_l);
  M_dist_quantize_step_r = nltohd(from.dist_quantize_step_r);
  M_landmark_dist_quantize_step_l = nltohd(from.landmark_dist_quantize_step_l);
  M_landmark_dist_quantize_step_r = nltohd(from.landmark_dist_quantize_step_r);
  M_dir_quantize_step_l = nltohd(from.dir_quantize_step_l);
  M_dir_quantize_step_r = nltohd(from.dir_quantize_step_r);
  M_coach = nstohb(from.coach);
  M_coach_w_referee = nstohb(from.coach_w_referee);
  M_old_coach_hear = nstohb(from.old_coach_hear);
  M_send_vi_step = nstohi(from.send_vi_step);
  M_slowness_on_top_for_left_team = nltohd(from.slowness_on_top_for_left_team);
  M_slowness_on_top_for_right_team = nltohd(from.slowness_on_top_for_right_team);
  M_keepaway_length = nltohd(from.keepaway_length);
  M_keepaway_width = nltohd(from.keepaway_width);
  M_ball_stuck_area = nltohd(from.ball_stuck_area);
  M_max_tackle_power = nltohd(from.max_tackle_power);
  M_max_back_tackle_power = nltohd(from.max_back_tackle_power);
  M_tackle_dist = nltohd(from.tackle_dist);
  M_tackle_back_dist = nltohd(from.tackle_back_dist);
  M_tackle_width = nltohd(from.tackle_width);
  M_start_goal_l = nstohi(from.start_goal_l);
  M_start_goal_r = nstohi(from.start_goal_r);
  M_fullstate_l = nstohb(from.fullstate_l);
  M_fullstate_r = nstohb(from.fullstate_r);
  M_drop_ball_time = nstohi(from.drop_ball_time);
  M_synch_mode = nstohb(from.synch_mode);
  M_synch_offset = nstohi(from.synch_offset);
  M_synch_micro_sleep = nstohi(from.synch_micro_sleep);
  M_point_to_ban = nstohi(from.point_to_ban);
  M_point_to_duration = nstohi(from.point_to_duration);

  updateDerivedValues();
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
