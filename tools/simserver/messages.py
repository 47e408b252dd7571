"""Text forms of what a soccer simulation server sends to an online coach.

Every function returns one message text without the terminating NUL; the
network layer adds it.  Numbers are written like the real server writes them
(six significant digits, "-0" and exponent forms included).
"""

import math

# The real server's parameter set (version 19 defaults with synchronous mode
# and short halves), in its alphabetical order.  Values stay text so that they
# are echoed exactly; run-specific entries are overridden by
# server_param_text().
SERVER_PARAM_DEFAULTS = dict([
    ('audio_cut_dist', '50'), ('auto_mode', '1'), ('back_dash_rate', '0.7'),
    ('back_passes', '1'), ('ball_accel_max', '2.7'), ('ball_decay', '0.94'),
    ('ball_rand', '0.05'), ('ball_size', '0.085'), ('ball_speed_max', '3'),
    ('ball_stuck_area', '3'), ('ball_weight', '0.2'), ('catch_ban_cycle', '5'),
    ('catch_probability', '1'), ('catchable_area_l', '1.2'),
    ('catchable_area_w', '1'), ('ckick_margin', '1'), ('clang_advice_win',
    '1'), ('clang_define_win', '1'), ('clang_del_win', '1'), ('clang_info_win',
    '1'), ('clang_mess_delay', '50'), ('clang_mess_per_cycle', '1'),
    ('clang_meta_win', '1'), ('clang_rule_win', '1'), ('clang_win_size',
    '300'), ('coach', '0'), ('coach_port', '6001'), ('coach_w_referee', '0'),
    ('connect_wait', '100'), ('control_radius', '2'), ('dash_angle_step', '1'),
    ('dash_power_rate', '0.006'), ('drop_ball_time', '100'), ('effort_dec',
    '0.005'), ('effort_dec_thr', '0.3'), ('effort_inc', '0.01'),
    ('effort_inc_thr', '0.6'), ('effort_init', '1'), ('effort_min', '0.6'),
    ('extra_half_time', '100'), ('extra_stamina', '50'),
    ('forbid_kick_off_offside', '1'), ('free_kick_faults', '1'),
    ('freeform_send_period', '20'), ('freeform_wait_period', '600'),
    ('fullstate_l', '0'), ('fullstate_r', '0'), ('game_log_compression', '0'),
    ('game_log_dated', '1'), ('game_log_dir', '"./"'), ('game_log_fixed', '0'),
    ('game_log_fixed_name', '"rcssserver"'), ('game_log_version', '6'),
    ('game_logging', '0'), ('game_over_wait', '1'), ('goal_width', '14.02'),
    ('goalie_max_moves', '2'), ('half_time', '30'), ('hear_decay', '1'),
    ('hear_inc', '1'), ('hear_max', '1'), ('inertia_moment', '5'), ('keepaway',
    '0'), ('keepaway_length', '20'), ('keepaway_log_dated', '1'),
    ('keepaway_log_dir', '"./"'), ('keepaway_log_fixed', '0'),
    ('keepaway_log_fixed_name', '"rcssserver"'), ('keepaway_logging', '1'),
    ('keepaway_start', '-1'), ('keepaway_width', '20'), ('kick_off_wait',
    '100'), ('kick_power_rate', '0.027'), ('kick_rand', '0.1'),
    ('kick_rand_factor_l', '1'), ('kick_rand_factor_r', '1'),
    ('kickable_margin', '0.7'), ('landmark_file',
    '"~/.rcssserver-landmark.xml"'), ('log_date_format', '"%Y%m%d%H%M%S-"'),
    ('log_times', '0'), ('max_back_tackle_power', '0'), ('max_dash_angle',
    '180'), ('max_dash_power', '100'), ('max_goal_kicks', '3'),
    ('max_tackle_power', '100'), ('maxmoment', '180'), ('maxneckang', '90'),
    ('maxneckmoment', '180'), ('maxpower', '100'), ('min_dash_angle', '-180'),
    ('min_dash_power', '0'), ('minmoment', '-180'), ('minneckang', '-90'),
    ('minneckmoment', '-180'), ('minpower', '-100'), ('nr_extra_halfs', '0'),
    ('nr_normal_halfs', '2'), ('offside_active_area_size', '2.5'),
    ('offside_kick_margin', '9.15'), ('olcoach_port', '6002'),
    ('old_coach_hear', '0'), ('pen_allow_mult_kicks', '1'),
    ('pen_before_setup_wait', '10'), ('pen_coach_moves_players', '1'),
    ('pen_dist_x', '42.5'), ('pen_max_extra_kicks', '5'),
    ('pen_max_goalie_dist_x', '14'), ('pen_nr_kicks', '5'),
    ('pen_random_winner', '0'), ('pen_ready_wait', '10'), ('pen_setup_wait',
    '70'), ('pen_taken_wait', '150'), ('penalty_shoot_outs', '0'),
    ('player_accel_max', '1'), ('player_decay', '0.4'), ('player_rand', '0.1'),
    ('player_size', '0.3'), ('player_speed_max', '1.05'),
    ('player_speed_max_min', '0.75'), ('player_weight', '60'), ('point_to_ban',
    '5'), ('point_to_duration', '20'), ('port', '6000'), ('prand_factor_l',
    '1'), ('prand_factor_r', '1'), ('profile', '0'), ('proper_goal_kicks',
    '0'), ('quantize_step', '0.1'), ('quantize_step_l', '0.01'),
    ('record_messages', '0'), ('recover_dec', '0.002'), ('recover_dec_thr',
    '0.3'), ('recover_init', '1'), ('recover_min', '0.5'), ('recv_step', '10'),
    ('say_coach_cnt_max', '128'), ('say_coach_msg_size', '128'),
    ('say_msg_size', '10'), ('send_comms', '0'), ('send_step', '150'),
    ('send_vi_step', '100'), ('sense_body_step', '100'), ('side_dash_rate',
    '0.4'), ('simulator_step', '100'), ('slow_down_factor', '1'),
    ('slowness_on_top_for_left_team', '1'), ('slowness_on_top_for_right_team',
    '1'), ('stamina_capacity', '130600'), ('stamina_inc_max', '45'),
    ('stamina_max', '8000'), ('start_goal_l', '0'), ('start_goal_r', '0'),
    ('stopped_ball_vel', '0.01'), ('synch_micro_sleep', '1'), ('synch_mode',
    '1'), ('synch_offset', '60'), ('synch_see_offset', '0'),
    ('tackle_back_dist', '0'), ('tackle_cycles', '10'), ('tackle_dist', '2'),
    ('tackle_exponent', '6'), ('tackle_power_rate', '0.027'), ('tackle_width',
    '1.25'), ('team_actuator_noise', '0'), ('team_l_start', '""'),
    ('team_r_start', '""'), ('text_log_compression', '0'), ('text_log_dated',
    '1'), ('text_log_dir', '"./"'), ('text_log_fixed', '0'),
    ('text_log_fixed_name', '"rcssserver"'), ('text_logging', '0'),
    ('use_offside', '1'), ('verbose', '0'), ('visible_angle', '90'),
    ('visible_distance', '3'), ('wind_ang', '0'), ('wind_dir', '0'),
    ('wind_force', '0'), ('wind_none', '0'), ('wind_rand', '0'),
    ('wind_random', '0'),
])


def num(value):
    """A double as the real server prints it: C's %g with six digits."""
    return '%.6g' % value


def integer(value):
    """An angle printed as a whole number of degrees."""
    return '%d' % int(round(value))


def server_param_text(overrides):
    """The (server_param ...) message: defaults with overrides, sorted."""
    params = dict(SERVER_PARAM_DEFAULTS)
    params.update({k: str(v) for k, v in overrides.items()})
    groups = ''.join('(%s %s)' % (k, params[k]) for k in sorted(params))
    return '(server_param %s)' % groups


def server_param_value(name, overrides):
    """One server parameter as a float, after the overrides."""
    return float(overrides.get(name, SERVER_PARAM_DEFAULTS[name]))


def player_param_text(player_types, pt_max, subs_max, allow_mult_default,
                      seed):
    """The (player_param ...) message in the real server's shape."""
    params = {
        'allow_mult_default_type': '1' if allow_mult_default else '0',
        'dash_power_rate_delta_max': '0',
        'dash_power_rate_delta_min': '0',
        'effort_max_delta_factor': '-0.004',
        'effort_min_delta_factor': '-0.004',
        'extra_stamina_delta_max': '50',
        'extra_stamina_delta_min': '0',
        'inertia_moment_delta_factor': '25',
        'kick_rand_delta_factor': '1',
        'kickable_margin_delta_max': '0.1',
        'kickable_margin_delta_min': '-0.1',
        'new_dash_power_rate_delta_max': '0.0008',
        'new_dash_power_rate_delta_min': '-0.0012',
        'new_stamina_inc_max_delta_factor': '-6000',
        'player_decay_delta_max': '0.1',
        'player_decay_delta_min': '-0.1',
        'player_size_delta_factor': '-100',
        'player_speed_max_delta_max': '0',
        'player_speed_max_delta_min': '0',
        'player_types': str(player_types),
        'pt_max': str(pt_max),
        'random_seed': str(seed),
        'stamina_inc_max_delta_factor': '0',
        'subs_max': str(subs_max),
    }
    groups = ''.join('(%s %s)' % (k, params[k]) for k in sorted(params))
    return '(player_param %s)' % groups


# The figures of one player type, in the order the real server sends them.
TYPE_FIGURES = ('player_speed_max', 'stamina_inc_max', 'player_decay',
                'inertia_moment', 'dash_power_rate', 'player_size',
                'kickable_margin', 'kick_rand', 'extra_stamina', 'effort_max',
                'effort_min')


def make_player_types(rng, count):
    """Type 0 is the default player; every other type comes from four
    uniform draws, as the real server makes them.  Figures are rounded to
    what the message carries, so that the motion uses exactly the figures
    the coach reads."""
    def rounded(value):
        return float(num(value))

    types = []
    for type_id in range(count):
        d = p = k = e = 0.0
        if type_id > 0:
            d = rng.uniform(-0.1, 0.1)
            p = rng.uniform(-0.0012, 0.0008)
            k = rng.uniform(-0.1, 0.1)
            e = rng.uniform(0.0, 50.0)
        figures = {
            'player_speed_max': 1.05,
            'stamina_inc_max': 45.0 - 6000.0 * p,
            'player_decay': 0.4 + d,
            'inertia_moment': 5.0 + 25.0 * d,
            'dash_power_rate': 0.006 + p,
            'player_size': 0.3,
            'kickable_margin': 0.7 + k,
            'kick_rand': 0.1 + k,
            'extra_stamina': 50.0 + e,
            'effort_max': 1.0 - 0.004 * e,
            'effort_min': 0.6 - 0.004 * e,
        }
        entry = {'id': type_id}
        entry.update({name: rounded(figures[name]) for name in TYPE_FIGURES})
        types.append(entry)
    return types


def player_type_text(player_type):
    """One (player_type (id N)(...)...) message."""
    groups = ''.join('(%s %s)' % (name, num(player_type[name]))
                     for name in TYPE_FIGURES)
    return '(player_type (id %d)%s)' % (player_type['id'], groups)


def player_name_text(team, unum, goalie):
    """The player identifier used in views and heard messages."""
    return '(p "%s" %d%s)' % (team, unum, ' goalie' if goalie else '')


def field_text(ball, players):
    """Goals, ball and players as listed by a global view or a look reply.

    ball is (x, y, vx, vy); players is a list of dicts with team, unum,
    goalie, x, y, vx, vy, body, neck and the optional point and kicked."""
    parts = ['((g r) 52.5 0)', '((g l) -52.5 0)',
             '((b) %s %s %s %s)' % tuple(num(v) for v in ball)]
    for p in players:
        entry = '(%s %s %s %s %s %s %s' % (
            player_name_text(p['team'], p['unum'], p['goalie']),
            num(p['x']), num(p['y']), num(p['vx']), num(p['vy']),
            integer(p['body']), integer(p['neck']))
        if p.get('point') is not None:
            entry += ' ' + integer(p['point'])
        if p.get('kicked'):
            entry += ' k'
        parts.append(entry + ')')
    return ' '.join(parts)


def see_global_text(cycle, ball, players):
    return '(see_global %d %s)' % (cycle, field_text(ball, players))


def look_reply_text(cycle, ball, players):
    return '(ok look %d %s)' % (cycle, field_text(ball, players))


def referee_text(cycle, word):
    return '(hear %d referee %s)' % (cycle, word)


def player_hear_text(cycle, team, unum, goalie, said):
    return '(hear %d %s "%s")' % (cycle, player_name_text(team, unum, goalie),
                                  said)


# The players' say alphabet: a character's position is its digit value.
SAY_ALPHABET = ('0123456789abcdefghijklmnopqrstuvwxyz'
                'ABCDEFGHIJKLMNOPQRSTUVWXYZ ().+-*/?<>_')


def say_digits(value, length):
    """value in base 74, most significant digit first, exactly length
    characters."""
    chars = []
    for _ in range(length):
        chars.append(SAY_ALPHABET[value % 74])
        value //= 74
    if value:
        raise ValueError('value needs more than %d digits' % length)
    return ''.join(reversed(chars))


def _index(value, low, high, steps):
    value = min(max(value, low), high)
    return int(round((value - low) * steps / (high - low)))


def say_ball_block(x, y, vx, vy, ball_speed_max):
    """"b" block: ball position (19 bits) and velocity (2 x 6 bits)."""
    bits = (_index(x, -52.5, 52.5, 1023) << 9) | _index(y, -34.0, 34.0, 511)
    v = ball_speed_max
    bits = (bits << 6) | _index(vx, -v, v, 63)
    bits = (bits << 6) | _index(vy, -v, v, 63)
    return 'b' + say_digits(bits, 5)


def say_player_block(number, x, y):
    """"P" block: player number 1..22 (teammates, then opponents + 11) and
    position on a 0.63 m grid."""
    xi = min(max(int(round((x + 52.5) / 0.63)), 0), 167)
    yi = min(max(int(round((y + 34.0) / 0.63)), 0), 108)
    return 'P' + say_digits(((number - 1) * 168 + xi) * 109 + yi, 3)


def say_rate_block(header, rate):
    """"o" (offside line) or "d" (defence line): one percentage character."""
    return header + SAY_ALPHABET[int(round(min(max(rate, 0.0), 1.0) * 73))]


def say_intercept_block(number, cycles):
    """"i" block: player number 1..22 and intercept cycles 0..73."""
    return 'i' + SAY_ALPHABET[number] + SAY_ALPHABET[min(cycles, 73)]


def say_free_block(text):
    """Free text of 1 to 9 characters behind its length digit."""
    return '%d%s' % (len(text), text)
