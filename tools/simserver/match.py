"""The simulated match: players and ball in motion, the referee, and the
heterogeneous types of both teams with the server's substitution rules.

The match advances one step per call of step(); a step is one global view.
Before kick-off and in the half-time break the cycle stands still and
every step repeats it, as the real server does.
"""

import math

import messages

# Play modes in which the players move and the coach can judge motion.
SET_PLAYS = ('kick_off', 'kick_in', 'free_kick', 'corner_kick', 'goal_kick')
ANALYSED_KINDS = ('play_on', 'kick_in', 'free_kick', 'corner_kick',
                  'goal_kick')

PITCH_HALF_LENGTH = 52.5
PITCH_HALF_WIDTH = 34.0
# Nobody gets past the field's margin of 5 metres: positions are clamped.
BOUNDARY_HALF_LENGTH = PITCH_HALF_LENGTH + 5.0
BOUNDARY_HALF_WIDTH = PITCH_HALF_WIDTH + 5.0
GOAL_POST_RADIUS = 0.06
# Now and then a wandering player heads off the field, into the boundary.
BOUNDARY_RUN_PROB = 0.02
# Objects that overlap after moving are pushed apart and bounce back slowly.
COLLISION_VEL_FACTOR = -0.1

# Home positions of the left team; the right team mirrors them.
HOMES = [(-50.0, 0.0), (-36.0, -20.0), (-38.0, -7.0), (-38.0, 7.0),
         (-36.0, 20.0), (-22.0, -15.0), (-24.0, 0.0), (-22.0, 15.0),
         (-10.0, -18.0), (-8.0, 0.0), (-10.0, 18.0)]


def normalize_angle(deg):
    """deg folded into (-180, 180]."""
    deg = math.fmod(deg, 360.0)
    if deg > 180.0:
        deg -= 360.0
    elif deg <= -180.0:
        deg += 360.0
    return deg


def mode_kind(word):
    """A play-mode word without its side suffix (kick_in_l -> kick_in)."""
    if word.endswith('_l') or word.endswith('_r'):
        return word[:-2]
    return word


def mode_side(word):
    if word.endswith('_l'):
        return 'l'
    if word.endswith('_r'):
        return 'r'
    return None


def other_side(side):
    return 'r' if side == 'l' else 'l'


def separation(ax, ay, bx, by, reach):
    """How far b must move away from a, along the line between them, to be
    reach apart; None when it is that far already.  Objects on one spot
    part along x."""
    dx, dy = bx - ax, by - ay
    dist = math.hypot(dx, dy)
    if dist >= reach:
        return None
    if dist == 0.0:
        return reach, 0.0
    scale = (reach - dist) / dist
    return dx * scale, dy * scale


class Player:
    def __init__(self, side, unum, home, body):
        self.side = side
        self.unum = unum
        self.goalie = unum == 1
        self.home = home
        self.x, self.y = home
        self.vx = self.vy = 0.0
        self.ax = self.ay = 0.0
        self.body = body
        self.neck = 0.0
        self.type_id = 0
        self.target = home
        self.target_ttl = 0
        self.kicked = False
        self.point = None
        self.point_ttl = 0


class Match:
    """One match between the coach's team and a scripted opponent.

    cfg holds the run's options (see simserver.py); rng is the match's
    random source; types the player types of messages.make_player_types."""

    def __init__(self, cfg, rng, types, server_params):
        self.cfg = cfg
        self.rng = rng
        self.types = types
        self.sp = server_params
        self.coach_side = cfg.side
        self.names = {cfg.side: cfg.team, other_side(cfg.side): cfg.opponent}
        self.players = {'l': [], 'r': []}
        for side in 'lr':
            for unum, (hx, hy) in enumerate(HOMES, start=1):
                home = (hx, hy) if side == 'l' else (-hx, hy)
                body = 0.0 if side == 'l' else 180.0
                player = Player(side, unum, home, body)
                player.x += rng.uniform(-2.0, 2.0)
                player.y += rng.uniform(-2.0, 2.0)
                self.players[side].append(player)
        self.ball = [0.0, 0.0, 0.0, 0.0]
        self.ball_accel = [0.0, 0.0]
        self.cycle = 0
        self.step_index = -1
        self.mode = 'before_kick_off'
        self.mode_cycle = 0
        self.playon_start = 0
        self.phase = 'pre'
        self.phase_views = 0
        self.half = 1
        self.kicked_off = False
        self.subs_used = {'l': 0, 'r': 0}
        self.types_ever_used = {'l': {0}, 'r': {0}}
        # As the real server counts them: the players given a type (by a
        # coach or the kick-off assignment), and from the first kick-off how
        # often each type was held then or given since (type: count).
        self.substituted = {'l': set(), 'r': set()}
        self.used_count = {'l': {}, 'r': {}}
        self.last_toucher = None
        self.touched_by = set()
        self.freeform_count = 0
        self.pre_sub_view = rng.randint(3, max(3, cfg.pre_views - 5))
        self.break_sub_view = min(2, max(0, cfg.break_views - 1))
        self.history = {side: {unum: [] for unum in range(1, 12)}
                        for side in 'lr'}
        for side in 'lr':
            for unum in range(1, 12):
                self._record_type(side, unum, 0, 'initial')
        self.modes_log = [{'step': -1, 'cycle': 0, 'mode': self.mode}]
        self.own_says = []
        self.motion_events = []

    # ----------------------------------------------------------------
    # What the coach sees

    def view_players(self):
        listed = []
        for side in 'lr':
            for p in self.players[side]:
                listed.append({
                    'team': self.names[side], 'unum': p.unum,
                    'goalie': p.goalie, 'x': p.x, 'y': p.y, 'vx': p.vx,
                    'vy': p.vy, 'body': p.body, 'neck': p.neck,
                    'point': p.point if p.point_ttl > 0 else None,
                    'kicked': p.kicked})
        return listed

    def view_text(self):
        return messages.see_global_text(self.cycle, self.ball,
                                        self.view_players())

    def look_text(self):
        return messages.look_reply_text(self.cycle, self.ball,
                                        self.view_players())

    def ball_status(self):
        x, y = self.ball[0], self.ball[1]
        goal_half_width = self.sp('goal_width') / 2.0
        if abs(x) <= PITCH_HALF_LENGTH and abs(y) <= PITCH_HALF_WIDTH:
            return 'in_field'
        if abs(x) > PITCH_HALF_LENGTH and abs(y) < goal_half_width:
            return 'goal_r' if x > 0 else 'goal_l'
        return 'out_of_field'

    def team_names_text(self):
        return '(ok team_names (team l %s) (team r %s))' % (self.names['l'],
                                                          self.names['r'])

    # ----------------------------------------------------------------
    # Heterogeneous types

    def change_refusal(self, side, unum, type_id):
        """The server's answer refusing a type change, or None when the
        rules allow it; the checks in the real server's order."""
        if self.mode == 'play_on':
            return '(warning cannot_sub_while_playon)'
        if self.kicked_off and self.subs_used[side] >= self.cfg.subs_max:
            return '(warning no_subs_left)'
        if not 0 <= type_id < len(self.types):
            return '(error out_of_range_player_type)'
        unlimited = type_id == 0 and self.cfg.allow_mult_default_type
        # After kick-off a type held at kick-off or given since counts as
        # used, even for the player holding it.
        if not unlimited and \
                self.used_count[side].get(type_id, 0) >= self.cfg.pt_max:
            return '(warning no_left_of_that_type)'
        if not 1 <= unum <= 11:
            return '(warning no_such_player)'
        holds = self.players[side][unum - 1].type_id == type_id
        on_field = sum(1 for p in self.players[side] if p.type_id == type_id)
        if not unlimited and on_field >= self.cfg.pt_max and \
                not (holds and unum in self.substituted[side]):
            return '(warning max_of_that_type_on_field)'
        return None

    def apply_change(self, side, unum, type_id, by):
        """Gives the player its new type and returns the announcement the
        coach receives: with the type for its own team, without for the
        opponents."""
        announcement = ('(change_player_type %d %d)' % (unum, type_id)
                        if side == self.coach_side else
                        '(change_player_type %d)' % unum)
        if by == 'coach' and self.kicked_off and \
                unum not in self.substituted[side] and \
                not self.cfg.allow_mult_default_type:
            # The real server's quirk: the player that kept the default type
            # at the kick-off assignment was never counted as substituted,
            # so a later change is announced and acknowledged but not made.
            return announcement
        self.players[side][unum - 1].type_id = type_id
        self.substituted[side].add(unum)
        if self.kicked_off:
            self.subs_used[side] += 1
            counts = self.used_count[side]
            counts[type_id] = counts.get(type_id, 0) + 1
        self.types_ever_used[side].add(type_id)
        self._record_type(side, unum, type_id, by)
        return announcement

    def _record_type(self, side, unum, type_id, by):
        self.history[side][unum].append({
            'step': self.step_index, 'cycle': self.cycle, 'type': type_id,
            'by': by, 'dash': 0, 'turn': 0, 'kick': 0, 'air_kick': 0,
            'idle': 0, 'play_on_moves': 0})

    def _free_types(self, side, fresh):
        """Types no player of the side has now (and, when fresh, never had),
        the default type excluded."""
        on_field = {p.type_id for p in self.players[side]}
        used = self.types_ever_used[side] if fresh else on_field
        return [t for t in range(1, len(self.types))
                if t not in on_field and t not in used]

    def _opponent_substitutes(self, count):
        """The opponent's coach changes up to count players, field players
        and now and then its goalie, to types its team has never used, so
        every type it shows is new."""
        side = other_side(self.coach_side)
        goalie_prob = self.cfg.goalie_sub_prob
        out = []
        for _ in range(count):
            if self.mode == 'play_on':
                break
            free = self._free_types(side, fresh=True)
            if not free:
                break
            if goalie_prob and self.rng.random() < goalie_prob:
                unum = 1
            else:
                unum = self.rng.randint(2, 11)
            type_id = self.rng.choice(free)
            if self.change_refusal(side, unum, type_id) is not None:
                break
            out.append(self.apply_change(side, unum, type_id, 'opponent'))
        return out

    def _kickoff_assignment(self):
        """At the first kick-off, with the default type not allowed more
        than once, the first player of the default type keeps it (the
        goalie, unless it was given another type) and every later one gets
        a distinct type of its own team's unused ones.  From then on every
        type held counts as used once (without the assignment, only the
        types coaches gave)."""
        out = []
        for side in 'lr':
            defaults = [p for p in self.players[side] if p.type_id == 0]
            for p in defaults[1:]:
                if self.cfg.allow_mult_default_type:
                    break
                free = self._free_types(side, fresh=False)
                if not free:
                    break
                out.append(self.apply_change(side, p.unum,
                                             self.rng.choice(free),
                                             'kick_off'))
            counted = [p for p in self.players[side]
                       if not self.cfg.allow_mult_default_type or
                       p.unum in self.substituted[side]]
            for p in counted:
                counts = self.used_count[side]
                counts[p.type_id] = counts.get(p.type_id, 0) + 1
        return out

    # ----------------------------------------------------------------
    # Freeform messages of the coach

    def freeform_refusal(self, text):
        """The server's error for a freeform message, or None when it is
        accepted (and then counted)."""
        if not text or any(not 32 <= ord(c) <= 126 for c in text):
            return '(error illegal_command_form)'
        if len(text) > int(self.sp('say_coach_msg_size')):
            return '(error said_too_long_message)'
        if self.freeform_count >= int(self.sp('say_coach_cnt_max')):
            return '(error said_too_many_freeform_messages)'
        if self.mode == 'play_on':
            wait = int(self.sp('freeform_wait_period'))
            send = int(self.sp('freeform_send_period'))
            elapsed = self.cycle - self.playon_start
            if not (elapsed > wait and elapsed % wait < send):
                return '(error cannot_say_freeform_while_playon)'
        self.freeform_count += 1
        return None

    # ----------------------------------------------------------------
    # One step

    def step(self):
        """Advances the match by one view and returns the messages that
        come before that view (announcements, heard messages, referee)."""
        self.step_index += 1
        if self.phase == 'pre':
            return self._stopped_step(self.cfg.pre_views, self.pre_sub_view,
                                      (0, 3))
        if self.phase == 'break':
            return self._stopped_step(self.cfg.break_views,
                                      self.break_sub_view, (1, 2))
        if self.phase == 'play':
            return self._play_step()
        return []

    def _stopped_step(self, views, sub_view, sub_range):
        for side in 'lr':
            for p in self.players[side]:
                p.vx = p.vy = 0.0
                p.kicked = False
        if self.phase_views >= views:
            out = []
            if not self.kicked_off:
                out += self._kickoff_assignment()
                self.kicked_off = True
            self.ball = [0.0, 0.0, 0.0, 0.0]
            out.append(self._set_mode('kick_off_' +
                                      ('l' if self.half % 2 else 'r')))
            self.phase = 'play'
            return out
        self.phase_views += 1
        if self.phase_views == sub_view:
            return self._opponent_substitutes(self.rng.randint(*sub_range))
        return []

    def _play_step(self):
        out = self._command_phase()
        self._movement()
        self.cycle += 1
        return out + self._referee()

    def _set_mode(self, word):
        self.mode = word
        self.mode_cycle = self.cycle
        if word in ('play_on', 'drop_ball'):
            self.playon_start = self.cycle
            self.mode = 'play_on'
        self.modes_log.append({'step': self.step_index, 'cycle': self.cycle,
                               'mode': word})
        return messages.referee_text(self.cycle, word)

    def _referee(self):
        words = []
        kind = mode_kind(self.mode)
        if kind in SET_PLAYS:
            if mode_side(self.mode) in self.touched_by:
                words.append('play_on')
            elif self.cycle - self.mode_cycle >= int(self.sp('drop_ball_time')):
                words += ['drop_ball', 'play_on']
        out = [self._set_mode(w) for w in words]
        if self.mode == 'play_on':
            restart = self._ball_out_restart()
            if restart:
                out.append(self._set_mode(restart))
                if self.rng.random() < self.cfg.opp_sub_prob:
                    out += self._opponent_substitutes(1)
        if self.cycle >= self.cfg.cycles:
            out += [self._set_mode('time_up'), self._set_mode('time_over')]
            self.phase = 'over'
        elif self.cycle % self.cfg.half_cycles == 0:
            out += [self._set_mode('half_time'),
                    self._set_mode('before_kick_off')]
            self.phase = 'break'
            self.phase_views = 0
            self.half += 1
        return out

    def _ball_out_restart(self):
        """The restart word when the ball has left the field, with the ball
        placed for it; None while it is in play."""
        x, y = self.ball[0], self.ball[1]
        if abs(x) <= PITCH_HALF_LENGTH and abs(y) <= PITCH_HALF_WIDTH:
            return None
        sy = 1.0 if y >= 0 else -1.0
        if abs(x) <= PITCH_HALF_LENGTH:
            taker = (other_side(self.last_toucher) if self.last_toucher
                     else self.rng.choice('lr'))
            self.ball = [x, sy * PITCH_HALF_WIDTH, 0.0, 0.0]
            return 'kick_in_' + taker
        sx = 1.0 if x > 0 else -1.0
        defender = 'r' if x > 0 else 'l'
        if self.last_toucher == defender:
            margin = self.sp('ckick_margin')
            self.ball = [sx * (PITCH_HALF_LENGTH - margin),
                         sy * (PITCH_HALF_WIDTH - margin), 0.0, 0.0]
            return 'corner_kick_' + other_side(defender)
        self.ball = [sx * (PITCH_HALF_LENGTH - 5.5), sy * 9.16, 0.0, 0.0]
        return 'goal_kick_' + defender

    # ----------------------------------------------------------------
    # Players' decisions

    def _type(self, p):
        return self.types[p.type_id]

    def _kickable(self, p):
        t = self._type(p)
        return t['player_size'] + t['kickable_margin'] + self.sp('ball_size')

    def _ball_dist(self, p):
        return math.hypot(self.ball[0] - p.x, self.ball[1] - p.y)

    def _chaser(self, side):
        own_goal_x = -PITCH_HALF_LENGTH if side == 'l' else PITCH_HALF_LENGTH
        goalie_zone = abs(self.ball[0] - own_goal_x) < 20.0
        candidates = [p for p in self.players[side]
                      if not p.goalie or goalie_zone]
        return min(candidates, key=self._ball_dist)

    def _command_phase(self):
        kind = mode_kind(self.mode)
        counted = kind in ANALYSED_KINDS
        chasers = set()
        for side in 'lr':
            if kind == 'play_on' or (kind in SET_PLAYS and
                                     mode_side(self.mode) == side):
                chasers.add(self._chaser(side))
        self.ball_accel = [0.0, 0.0]
        self.touched_by = set()
        for side in 'lr':
            for p in self.players[side]:
                p.ax = p.ay = 0.0
                p.kicked = False
                action = (self._chase(p) if p in chasers else self._wander(p))
                if counted:
                    self.history[side][p.unum][-1][action] += 1
                self._neck_and_arm(p)
        return self._says()

    def _chase(self, p):
        dist = self._ball_dist(p)
        if dist <= self._kickable(p):
            return self._kick(p, dist)
        angle = math.degrees(math.atan2(self.ball[1] - p.y, self.ball[0] - p.x))
        diff = normalize_angle(angle - p.body)
        if abs(diff) > 10.0:
            return self._turn_towards(p, diff, 1.0)
        lo, hi = self.cfg.dash_power
        t = self._type(p)
        if dist < 3.0:
            # Slow down so that the ball ends up within reach.
            wanted = max(dist - 0.6, 0.0) - math.hypot(p.vx, p.vy)
            power = wanted / (t['effort_max'] * t['dash_power_rate'])
            power = min(max(power, 0.0), hi)
            if power < 1.0:
                return 'idle'
            return self._dash(p, power)
        return self._dash(p, self.rng.uniform(max(lo, 0.6 * hi), hi))

    def _wander(self, p):
        rng = self.rng
        if p.target_ttl <= 0 or math.hypot(p.target[0] - p.x,
                                           p.target[1] - p.y) < 1.5:
            reach = (5.0, 8.0) if p.goalie else (12.0, 10.0)
            tx = p.home[0] + rng.uniform(-reach[0], reach[0])
            ty = p.home[1] + rng.uniform(-reach[1], reach[1])
            p.target = (min(max(tx, -50.0), 50.0), min(max(ty, -32.0), 32.0))
            if rng.random() < BOUNDARY_RUN_PROB:
                p.target = self._beyond_boundary(p)
            p.target_ttl = rng.randint(20, 60)
        p.target_ttl -= 1
        r = rng.random()
        if r < 0.04:
            return 'idle'
        if r < 0.06 and self._ball_dist(p) > 3.0:
            # A kick that cannot reach the ball: the view marks it all the
            # same, as the real server does.
            p.kicked = True
            return 'air_kick'
        if r < 0.16:
            return self._turn(p, rng.uniform(-180.0, 180.0))
        angle = math.degrees(math.atan2(p.target[1] - p.y,
                                        p.target[0] - p.x))
        diff = normalize_angle(angle - p.body)
        if abs(diff) > 15.0:
            return self._turn_towards(p, diff, rng.uniform(0.9, 1.1))
        return self._dash(p, rng.uniform(*self.cfg.dash_power))

    @staticmethod
    def _beyond_boundary(p):
        """A point past the outer boundary nearest to the player, so that
        it runs into the boundary and stays there a while."""
        to_end = BOUNDARY_HALF_LENGTH - abs(p.x)
        to_side = BOUNDARY_HALF_WIDTH - abs(p.y)
        if to_end < to_side:
            return (math.copysign(BOUNDARY_HALF_LENGTH + 3.0, p.x), p.y)
        return (p.x, math.copysign(BOUNDARY_HALF_WIDTH + 3.0, p.y))

    def _turn_towards(self, p, diff, factor):
        # Players allow for their inertia, as real agents do.
        speed = math.hypot(p.vx, p.vy)
        moment = diff * factor * (1.0 + self._type(p)['inertia_moment'] * speed)
        return self._turn(p, min(max(moment, -180.0), 180.0))

    def _turn(self, p, moment):
        rand = self.sp('player_rand')
        speed = math.hypot(p.vx, p.vy)
        actual = (moment * (1.0 + self.rng.uniform(-rand, rand)) /
                  (1.0 + self._type(p)['inertia_moment'] * speed))
        p.body = normalize_angle(p.body + actual)
        return 'turn'

    def _dash(self, p, power):
        t = self._type(p)
        accel = min(t['effort_max'] * power * t['dash_power_rate'],
                    self.sp('player_accel_max'))
        rad = math.radians(p.body)
        p.ax = accel * math.cos(rad)
        p.ay = accel * math.sin(rad)
        return 'dash'

    def _kick(self, p, dist):
        rng = self.rng
        if rng.random() < 0.3:
            direction = rng.uniform(-180.0, 180.0)
        else:
            goal_x = PITCH_HALF_LENGTH if p.side == 'l' else -PITCH_HALF_LENGTH
            direction = math.degrees(math.atan2(rng.uniform(-10.0, 10.0) -
                                                self.ball[1],
                                                goal_x - self.ball[0]))
        t = self._type(p)
        dir_diff = abs(normalize_angle(direction - p.body))
        rate = (1.0 - 0.25 * dir_diff / 180.0 -
                0.25 * (dist - self.sp('ball_size') - t['player_size']) /
                t['kickable_margin'])
        accel = min(rng.uniform(20.0, 100.0) * self.sp('kick_power_rate') *
                    rate, self.sp('ball_accel_max'))
        rad = math.radians(direction)
        self.ball_accel[0] += accel * math.cos(rad)
        self.ball_accel[1] += accel * math.sin(rad)
        p.kicked = True
        self.touched_by.add(p.side)
        self.last_toucher = p.side
        return 'kick'

    def _neck_and_arm(self, p):
        rng = self.rng
        if rng.random() < 0.02:
            p.neck = float(rng.randint(-90, 90))
        if p.point_ttl > 0:
            p.point_ttl -= 1
        elif rng.random() < 0.003:
            p.point = rng.uniform(-180.0, 180.0)
            p.point_ttl = int(self.sp('point_to_duration'))

    def _says(self):
        """What the players say in this cycle, as the coach hears it."""
        out = []
        speakers = [p for side in 'lr' for p in self.players[side]
                    if self.rng.random() < self.cfg.say_prob]
        self.rng.shuffle(speakers)
        for p in speakers:
            if p.side == self.coach_side:
                said = self._own_say()
                self.own_says.append({'cycle': self.cycle, 'unum': p.unum,
                                      'text': said})
            else:
                said = ''.join(self.rng.choice(messages.SAY_ALPHABET[:62])
                               for _ in range(self.rng.randint(1, 10)))
            out.append(messages.player_hear_text(
                self.cycle, self.names[p.side], p.unum, p.goalie, said))
        return out

    def _own_say(self):
        """One to three coded blocks in the team's block code, at most
        say_msg_size characters in all."""
        rng = self.rng
        room = int(self.sp('say_msg_size'))
        text = ''
        for _ in range(rng.randint(1, 3)):
            block = self._say_block()
            if len(text) + len(block) > room:
                break
            text += block
        return text or 'w'

    def _say_block(self):
        rng = self.rng
        kind = rng.choice('bPodiwf')
        if kind == 'b':
            return messages.say_ball_block(*self.ball,
                                           self.sp('ball_speed_max'))
        if kind == 'P':
            side = rng.choice('lr')
            p = rng.choice(self.players[side])
            number = p.unum + (0 if side == self.coach_side else 11)
            return messages.say_player_block(number, p.x, p.y)
        if kind in 'od':
            return messages.say_rate_block(kind, rng.random())
        if kind == 'i':
            return messages.say_intercept_block(rng.randint(1, 22),
                                                rng.randint(0, 73))
        if kind == 'w':
            return 'w'
        return messages.say_free_block(''.join(
            rng.choice(messages.SAY_ALPHABET) for _ in range(rng.randint(1, 5))))

    # ----------------------------------------------------------------
    # Motion

    def _movement(self):
        """Every object moves by its velocity, which then decays; collisions
        and the outer boundary come after."""
        rand = self.sp('player_rand')
        players = [p for side in 'lr' for p in self.players[side]]
        shown = [(messages.num(p.x), messages.num(p.y)) for p in players]
        for p in players:
            t = self._type(p)
            p.vx, p.vy = self._integrate(
                p.vx + p.ax, p.vy + p.ay, t['player_speed_max'], rand)
            p.x += p.vx
            p.y += p.vy
            p.vx *= t['player_decay']
            p.vy *= t['player_decay']
        b = self.ball
        vx, vy = self._integrate(b[2] + self.ball_accel[0],
                                 b[3] + self.ball_accel[1],
                                 self.sp('ball_speed_max'),
                                 self.sp('ball_rand'))
        decay = self.sp('ball_decay')
        self.ball = [b[0] + vx, b[1] + vy, vx * decay, vy * decay]
        self._collide(players)
        self._clamp(players)
        if self.mode == 'play_on':
            for p, before in zip(players, shown):
                if (messages.num(p.x), messages.num(p.y)) != before:
                    self.history[p.side][p.unum][-1]['play_on_moves'] += 1

    def _collide(self, players):
        """Players overlapping each other, the ball or a goal post are
        pushed apart until they touch; each one's velocity is then scaled by
        COLLISION_VEL_FACTOR, once however many it hit."""
        hit = set()
        size = {p: self._type(p)['player_size'] for p in players}
        widest = 2.0 * max(size.values())
        # Sweeping along x leaves out the pairs too far apart to touch.
        ordered = sorted(players, key=lambda p: p.x)
        for i, a in enumerate(ordered):
            for b in ordered[i + 1:]:
                if b.x - a.x >= widest:
                    break
                push = separation(a.x, a.y, b.x, b.y, size[a] + size[b])
                if push:
                    a.x -= push[0] / 2.0
                    a.y -= push[1] / 2.0
                    b.x += push[0] / 2.0
                    b.y += push[1] / 2.0
                    hit.update(((a, 'player'), (b, 'player')))
        ball = self.ball
        ball_hit = False
        for p in players:
            push = separation(p.x, p.y, ball[0], ball[1],
                              size[p] + self.sp('ball_size'))
            if push:
                p.x -= push[0] / 2.0
                p.y -= push[1] / 2.0
                ball[0] += push[0] / 2.0
                ball[1] += push[1] / 2.0
                hit.add((p, 'ball'))
                ball_hit = True
        for p in players:
            if abs(p.x) < PITCH_HALF_LENGTH - 1.0:
                continue
            for post in self._goal_posts():
                push = separation(post[0], post[1], p.x, p.y,
                                  size[p] + GOAL_POST_RADIUS)
                if push:
                    p.x += push[0]
                    p.y += push[1]
                    hit.add((p, 'post'))
        for p in {p for p, _ in hit}:
            p.vx *= COLLISION_VEL_FACTOR
            p.vy *= COLLISION_VEL_FACTOR
        if ball_hit:
            ball[2] *= COLLISION_VEL_FACTOR
            ball[3] *= COLLISION_VEL_FACTOR
        for p, kind in sorted(hit, key=lambda e: (e[0].side, e[0].unum, e[1])):
            self._motion_event(p, kind)

    def _goal_posts(self):
        x = PITCH_HALF_LENGTH - GOAL_POST_RADIUS
        y = self.sp('goal_width') / 2.0 + GOAL_POST_RADIUS
        return ((x, y), (x, -y), (-x, y), (-x, -y))

    def _clamp(self, players):
        for p in players:
            x = min(max(p.x, -BOUNDARY_HALF_LENGTH), BOUNDARY_HALF_LENGTH)
            y = min(max(p.y, -BOUNDARY_HALF_WIDTH), BOUNDARY_HALF_WIDTH)
            if (x, y) != (p.x, p.y):
                p.x, p.y = x, y
                self._motion_event(p, 'clamp')

    def _motion_event(self, p, kind):
        """Something other than its own velocity moved the player in the
        cycle about to be shown."""
        self.motion_events.append({'step': self.step_index,
                                   'cycle': self.cycle + 1, 'side': p.side,
                                   'unum': p.unum, 'kind': kind})

    def _integrate(self, vx, vy, speed_max, rand):
        """Velocity capped by speed_max, then a noise vector of random
        length up to rand times its length, in a random direction."""
        speed = math.hypot(vx, vy)
        if speed > speed_max:
            vx *= speed_max / speed
            vy *= speed_max / speed
            speed = speed_max
        length = self.rng.uniform(0.0, rand * speed)
        angle = self.rng.uniform(-math.pi, math.pi)
        return vx + length * math.cos(angle), vy + length * math.sin(angle)

    # ----------------------------------------------------------------
    # Ground truth

    def truth(self):
        return {
            'coach_side': self.coach_side,
            'team_names': dict(self.names),
            'type_history': {side: {str(u): h for u, h in hist.items()}
                             for side, hist in self.history.items()},
            'final_types': {side: [p.type_id for p in self.players[side]]
                            for side in 'lr'},
            'subs_used': dict(self.subs_used),
            'play_modes': self.modes_log,
            'own_says': self.own_says,
            'motion_events': self.motion_events,
            'last_cycle': self.cycle,
            'steps': self.step_index + 1,
        }
