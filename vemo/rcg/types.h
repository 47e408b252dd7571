#ifndef VEMO_RCG_TYPES_H
#define VEMO_RCG_TYPES_H

#include <cstdint>

namespace vemo {
namespace rcg {

// Integer kinds of the game log. Every field of the records below holds its
// value in network byte order; reals are stored as value x 65536 (F32).
typedef std::int16_t Int16;
typedef std::int32_t Int32;

// Server parameters as recorded in the game log: 396 bytes. The gaps after
// team_actuator_noise, goalie_max_moves and forbid_kick_off_offside are the
// alignment padding of the layout and carry nothing.
struct server_params_t {
  Int32 goal_width;
  Int32 inertia_moment;
  Int32 player_size;
  Int32 player_decay;
  Int32 player_rand;
  Int32 player_weight;
  Int32 player_speed_max;
  Int32 player_accel_max;
  Int32 stamina_max;
  Int32 stamina_inc_max;
  Int32 recover_init;
  Int32 recover_dec_thr;
  Int32 recover_min;
  Int32 recover_dec;
  Int32 effort_init;
  Int32 effort_dec_thr;
  Int32 effort_min;
  Int32 effort_dec;
  Int32 effort_inc_thr;
  Int32 effort_inc;
  Int32 kick_rand;
  Int16 team_actuator_noise;
  Int32 prand_factor_l;
  Int32 prand_factor_r;
  Int32 kick_rand_factor_l;
  Int32 kick_rand_factor_r;
  Int32 ball_size;
  Int32 ball_decay;
  Int32 ball_rand;
  Int32 ball_weight;
  Int32 ball_speed_max;
  Int32 ball_accel_max;
  Int32 dash_power_rate;
  Int32 kick_power_rate;
  Int32 kickable_margin;
  Int32 control_radius;
  Int32 control_radius_width;
  Int32 maxpower;
  Int32 minpower;
  Int32 maxmoment;
  Int32 minmoment;
  Int32 maxneckmoment;
  Int32 minneckmoment;
  Int32 maxneckang;
  Int32 minneckang;
  Int32 visible_angle;
  Int32 visible_distance;
  Int32 wind_dir;
  Int32 wind_force;
  Int32 wind_ang;
  Int32 wind_rand;
  Int32 kickable_area;
  Int32 catchable_area_l;
  Int32 catchable_area_w;
  Int32 catch_probability;
  Int16 goalie_max_moves;
  Int32 ckick_margin;
  Int32 offside_active_area_size;
  Int16 wind_none;
  Int16 wind_random;
  Int16 say_coach_cnt_max;
  Int16 say_coach_msg_size;
  Int16 clang_win_size;
  Int16 clang_define_win;
  Int16 clang_meta_win;
  Int16 clang_advice_win;
  Int16 clang_info_win;
  Int16 clang_mess_delay;
  Int16 clang_mess_per_cycle;
  Int16 half_time;
  Int16 simulator_step;
  Int16 send_step;
  Int16 recv_step;
  Int16 sense_body_step;
  Int16 lcm_step;  // carried only by the positional message form
  Int16 say_msg_size;
  Int16 hear_max;
  Int16 hear_inc;
  Int16 hear_decay;
  Int16 catch_ban_cycle;
  Int16 slow_down_factor;
  Int16 use_offside;
  Int16 forbid_kick_off_offside;
  Int32 offside_kick_margin;
  Int32 audio_cut_dist;
  Int32 quantize_step;
  Int32 quantize_step_l;
  // Seven quantize steps carried only by the positional message form.
  Int32 dir_quantize_step;
  Int32 dist_quantize_step_l;
  Int32 dist_quantize_step_r;
  Int32 landmark_dist_quantize_step_l;
  Int32 landmark_dist_quantize_step_r;
  Int32 dir_quantize_step_l;
  Int32 dir_quantize_step_r;
  Int16 coach;
  Int16 coach_w_referee;
  Int16 old_coach_hear;
  Int16 send_vi_step;
  Int32 slowness_on_top_for_left_team;
  Int32 slowness_on_top_for_right_team;
  Int32 keepaway_length;
  Int32 keepaway_width;
  Int32 ball_stuck_area;
  Int32 max_tackle_power;
  Int32 max_back_tackle_power;
  Int32 tackle_dist;
  Int32 tackle_back_dist;
  Int32 tackle_width;
  Int16 start_goal_l;
  Int16 start_goal_r;
  Int16 fullstate_l;
  Int16 fullstate_r;
  Int16 drop_ball_time;
  Int16 synch_mode;
  Int16 synch_offset;
  Int16 synch_micro_sleep;
  Int16 point_to_ban;
  Int16 point_to_duration;
};

// Heterogeneous player settings as recorded in the game log.
struct player_params_t {
  Int16 player_types;
  Int16 subs_max;
  Int16 pt_max;
  Int32 player_speed_max_delta_min;
  Int32 player_speed_max_delta_max;
  Int32 stamina_inc_max_delta_factor;
  Int32 player_decay_delta_min;
  Int32 player_decay_delta_max;
  Int32 inertia_moment_delta_factor;
  Int32 dash_power_rate_delta_min;
  Int32 dash_power_rate_delta_max;
  Int32 player_size_delta_factor;
  Int32 kickable_margin_delta_min;
  Int32 kickable_margin_delta_max;
  Int32 kick_rand_delta_factor;
  Int32 extra_stamina_delta_min;
  Int32 extra_stamina_delta_max;
  Int32 effort_max_delta_factor;
  Int32 effort_min_delta_factor;
  Int32 random_seed;  // a plain integer, not scaled
  Int32 new_dash_power_rate_delta_min;
  Int32 new_dash_power_rate_delta_max;
  Int32 new_stamina_inc_max_delta_factor;
  Int32 spare[6];  // reserved by the log format; never written nor read
  Int16 allow_mult_default_type;
};

// One heterogeneous player type as recorded in the game log: 48 bytes.
struct player_type_t {
  Int16 id;
  Int32 player_speed_max;
  Int32 stamina_inc_max;
  Int32 player_decay;
  Int32 inertia_moment;
  Int32 dash_power_rate;
  Int32 player_size;
  Int32 kickable_margin;
  Int32 kick_rand;
  Int32 extra_stamina;
  Int32 effort_max;
  Int32 effort_min;
};

static_assert(sizeof(server_params_t) == 396, "server parameter record layout");
static_assert(sizeof(player_type_t) == 48, "player type record layout");

}  // namespace rcg
}  // namespace vemo

#endif
