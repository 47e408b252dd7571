#!/usr/bin/env python3
"""One scripted team of eleven player clients, and optionally its online
coach, playing against the real soccer simulation server (rcssserver 19).

The players register one after the other (player 1 as the goalie), then move
to their own half before each kick-off and run, turn, chase and kick by
simple seeded rules, so that an observing coach sees realistic motion. The
optional coach switches on its eye and substitutes players by a schedule.

Exit status: 0 after the match's end (time_over), 1 on SIGTERM/SIGINT,
2 when a registration fails, 3 when the server falls silent.
"""

import argparse
import math
import random
import re
import select
import signal
import socket
import sys
import time

STYLES = ('mixed', 'wander', 'work', 'late', 'chase', 'edge')

# The ten field players of a mixed team, shuffled by the seed.
MIXED_FIELD = ('chase',) * 3 + ('work',) * 3 + ('wander',) * 2 + ('edge',) * 2

# Reserve of stamina a worker keeps, as a multiple of the recovery threshold
# (recover_dec_thr x stamina_max). Below 1 the worker runs into the zone where
# its recovery falls for good: it works much harder than one at 2.5. Handed
# out in this order to the workers of a team, by shirt number.
WORK_FACTORS = (0.5, 2.5, 1.05, 1.6, 0.8, 2.0)

PLAY_MODES = frozenset((
    'before_kick_off', 'time_over', 'play_on', 'kick_off_l', 'kick_off_r',
    'kick_in_l', 'kick_in_r', 'free_kick_l', 'free_kick_r', 'corner_kick_l',
    'corner_kick_r', 'goal_kick_l', 'goal_kick_r', 'goal_l', 'goal_r',
    'drop_ball', 'offside_l', 'offside_r', 'penalty_kick_l', 'penalty_kick_r',
    'first_half_over', 'pause', 'human_judge', 'foul_charge_l',
    'foul_charge_r', 'foul_push_l', 'foul_push_r', 'foul_multiple_attack_l',
    'foul_multiple_attack_r', 'foul_ballout_l', 'foul_ballout_r',
    'back_pass_l', 'back_pass_r', 'free_kick_fault_l', 'free_kick_fault_r',
    'catch_fault_l', 'catch_fault_r', 'indirect_free_kick_l',
    'indirect_free_kick_r', 'penalty_setup_l', 'penalty_setup_r',
    'penalty_ready_l', 'penalty_ready_r', 'penalty_taken_l',
    'penalty_taken_r', 'penalty_miss_l', 'penalty_miss_r', 'penalty_score_l',
    'penalty_score_r', 'illegal_defense_l', 'illegal_defense_r'))

# The play modes in which the server lets players move (not goal_kick_l).
MOVE_MODES = ('before_kick_off', 'goal_l', 'goal_r')

# Kick-off positions in the team's own frame (negative x is the own half),
# all outside the centre circle.
HOME = {1: (-50.0, 0.0), 2: (-36.0, -22.0), 3: (-38.0, -8.0),
        4: (-38.0, 8.0), 5: (-36.0, 22.0), 6: (-22.0, -14.0),
        7: (-24.0, 0.0), 8: (-22.0, 14.0), 9: (-10.0, -22.0),
        10: (-10.0, 22.0), 11: (-13.0, 0.0)}

# Characters a player may say: the server's quoted-say set, without the
# parentheses and the space, so that no listener's parser is put off.
SAY_CHARS = ('0123456789abcdefghijklmnopqrstuvwxyz'
             'ABCDEFGHIJKLMNOPQRSTUVWXYZ.+-*/?<>_')
SAY_CHANCE = 0.03
SELF_HEADERS = 'srS'
RANDOM_SAY_CHARS = ''.join(c for c in SAY_CHARS if c not in SELF_HEADERS)
# The characters a rate from 0 to 1 is said with, in 73 steps (the coaches'
# say-message alphabet); a rate whose character a quoted say cannot carry
# here (a blank or a parenthesis) is not said.
RATE_CHARS = ('0123456789abcdefghijklmnopqrstuvwxyz'
              'ABCDEFGHIJKLMNOPQRSTUVWXYZ ().+-*/?<>_')

# The server may still be starting: the init goes out again at these
# seconds after the first try, while no answer came.
INIT_RESEND_AT = (0.5, 1.0, 2.0, 3.0, 5.0)

# After time_up the server ends by itself; a short silence then is the end.
END_GRACE_SECONDS = 2.0
# After time_over the players go on answering for this long before their
# goodbye: a synchronous server steps only as its clients answer, and it
# must go on reading for the coaches' goodbyes to reach it.
END_LINGER_SECONDS = 0.5

# Values until the server's own parameters arrive (version 19 defaults).
DEFAULT_PARAMS = {
    'stamina_max': 8000.0, 'recover_dec_thr': 0.3, 'stamina_inc_max': 45.0,
    'player_size': 0.3, 'ball_size': 0.085, 'kickable_margin': 0.7,
    'inertia_moment': 5.0, 'tackle_dist': 2.0, 'catchable_area_l': 1.2,
    'catchable_area_w': 1.0, 'catchable_area_l_stretch': 1.0,
    'say_msg_size': 10.0, 'synch_mode': 0.0, 'half_time': 300.0,
    'simulator_step': 100.0,
}

# What the hard workers of the late style spend a cycle beyond what a step
# regains, in the second half, by uniform number: their stamina reaches the
# recovery threshold from about 1200 to 1800 cycles into the half. The
# others spend less than the regain all match.
LATE_EXTRA = {3: 4.7, 5: 4.0, 8: 3.5, 10: 3.1}
LATE_EASY = 0.85

NUMBER = r'-?\d+(?:\.\d*)?(?:[eE][-+]?\d+)?'
RE_PARAM = re.compile(r'\(([a-z_]+) (' + NUMBER + r')\)')
RE_STAMINA = re.compile(r'\(stamina (' + NUMBER + ') (' + NUMBER + ')(?: ('
                        + NUMBER + '))?\)')
RE_SPEED = re.compile(r'\(speed (' + NUMBER + ')')
RE_TIME = re.compile(r'\((?:sense_body|see|see_global) (\d+)')
RE_BALL = re.compile(r'\(\([bB]\) (' + NUMBER + ') (' + NUMBER + ')')
RE_LINE = re.compile(r'\(\(l ([lrtb])\) (' + NUMBER + ') (' + NUMBER + r')\)')
RE_GOAL = re.compile(r'\(\(g ([lr])\) (' + NUMBER + ') (' + NUMBER + ')')
RE_REFEREE = re.compile(r'\(hear (\d+) referee ([\w-]+)\)')
RE_PLAYER_INIT = re.compile(r'\(init ([lr]) (\d+) (\w+)\)')
RE_COACH_INIT = re.compile(r'\(init ([lr]) ok\)')
RE_TYPE_CHANGE = re.compile(r'\(change_player_type (\d+) (\d+)\)')
RE_TEAM_NAME = re.compile(r'[A-Za-z0-9_-]{1,15}')


class RegistrationError(Exception):
    """A client could not register; the message says which and why."""


class Interrupted(Exception):
    """SIGTERM or SIGINT arrived."""


# ---------------------------------------------------------------- parsing

def parse_params(text):
    """The numeric (name value) pairs of a server_param, player_param or
    player_type message."""
    return {name: float(value) for name, value in RE_PARAM.findall(text)}


def parse_sense_body(text):
    """Time, stamina, effort, capacity and speed of a sense_body message."""
    body = {'time': int(RE_TIME.match(text).group(1))}
    stamina = RE_STAMINA.search(text)
    if stamina:
        body['stamina'] = float(stamina.group(1))
        body['effort'] = float(stamina.group(2))
        if stamina.group(3) is not None:
            body['capacity'] = float(stamina.group(3))
    speed = RE_SPEED.search(text)
    if speed:
        body['speed'] = float(speed.group(1))
    return body


def parse_see(text):
    """Time, the ball (distance, direction) or None, the lines seen as
    {name: (distance, direction)} and the goals seen likewise."""
    time_ = int(RE_TIME.match(text).group(1))
    ball = RE_BALL.search(text)
    ball = (float(ball.group(1)), float(ball.group(2))) if ball else None
    lines = {m.group(1): (float(m.group(2)), float(m.group(3)))
             for m in RE_LINE.finditer(text)}
    goals = {m.group(1): (float(m.group(2)), float(m.group(3)))
             for m in RE_GOAL.finditer(text)}
    return time_, ball, lines, goals


def parse_referee(text):
    """(time, word) of a referee message, None for anything else."""
    match = RE_REFEREE.match(text)
    if not match:
        return None
    return int(match.group(1)), match.group(2)


def play_mode_after(word, mode):
    """The play mode after a referee word: a play mode itself, or goal_l_N
    for the after-goal mode, which the server announces only with the
    score; cards and other words leave the mode."""
    if word in PLAY_MODES:
        return word
    goal = re.fullmatch(r'goal_([lr])_\d+', word)
    if goal:
        return 'goal_' + goal.group(1)
    return mode


def line_normal_angle(direction):
    """The turn that faces a seen line square on: the server reports the
    angle to the line as the angle to its normal minus or plus 90."""
    return direction + 90.0 if direction < 0 else direction - 90.0


def parse_subs(text):
    """A CYCLE:UNUM:TYPE,... schedule as (cycle, unum, type) triples, in
    order of cycle."""
    entries = []
    for item in filter(None, (part.strip() for part in text.split(','))):
        fields = item.split(':')
        if len(fields) != 3 or not all(f.isdigit() for f in fields):
            raise argparse.ArgumentTypeError(
                'bad substitution %r (want CYCLE:UNUM:TYPE)' % item)
        cycle, unum, type_id = (int(f) for f in fields)
        if not 1 <= unum <= 11:
            raise argparse.ArgumentTypeError(
                'bad player number in %r (want 1 to 11)' % item)
        entries.append((cycle, unum, type_id))
    return sorted(entries, key=lambda entry: entry[0])


def team_name(text):
    if not RE_TEAM_NAME.fullmatch(text):
        raise argparse.ArgumentTypeError(
            'team name must be 1 to 15 letters, digits, - or _')
    return text


# ---------------------------------------------------------------- roles

def assign_styles(style, seed, team):
    """{unum: style}: one style for all, or for mixed a goalie and the ten
    field styles shuffled by the seed."""
    if style != 'mixed':
        return {unum: style for unum in range(1, 12)}
    field = list(MIXED_FIELD)
    random.Random('%s:%s:styles' % (seed, team)).shuffle(field)
    styles = {1: 'goalie'}
    styles.update(zip(range(2, 12), field))
    return styles


def work_factors(styles):
    """{unum: reserve factor} for the workers, spread over WORK_FACTORS."""
    workers = sorted(u for u, s in styles.items() if s == 'work')
    return {u: WORK_FACTORS[i % len(WORK_FACTORS)]
            for i, u in enumerate(workers)}


def clamp(value, low, high):
    return max(low, min(high, value))


class Shared:
    """What the server tells every client alike: its parameters and the
    heterogeneous player types."""

    def __init__(self, say_stamina=0):
        self.params = dict(DEFAULT_PARAMS)
        self.types = {}
        # Cycles between two sayings of each player's stamina; 0: never.
        self.say_stamina = say_stamina

    def take(self, text):
        if text.startswith('(server_param '):
            self.params.update(parse_params(text))
        elif text.startswith('(player_type '):
            values = parse_params(text)
            if 'id' in values:
                self.types[int(values['id'])] = values

    def type_value(self, type_id, name):
        return self.types.get(type_id, {}).get(name, self.params[name])

    @property
    def synch(self):
        return self.params['synch_mode'] != 0.0


# ---------------------------------------------------------------- clients

class Client:
    """One UDP socket talking to the server. Until the first reply it sends
    to the well-known port; then to the port the reply came from, the
    server's socket for this client alone."""

    def __init__(self, server_addr):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 20)
        self.sock.bind(('', 0))
        self.sock.setblocking(False)
        self.well_known = server_addr
        self.addr = None
        self.registered = False
        self.failure = None
        self.said_bye = False
        self.heard_end = False
        self.heard_time_up = False
        self.errors = []

    def send(self, command):
        target = self.addr or self.well_known
        try:
            self.sock.sendto(command.encode('ascii') + b'\0', target)
        except OSError:
            pass  # the server is gone; silence will tell

    def bye(self):
        if self.registered and not self.said_bye:
            self.said_bye = True
            self.send('(bye)')

    def note_error(self, text):
        if text.startswith('(error only_init_allowed_on_init_port)'):
            return  # the answer to a resent init of a registered client
        if text.startswith('(error') or text.startswith('(warning'):
            self.errors.append(text)

    def hear_referee(self, word):
        if word == 'time_over':
            self.heard_end = True
        elif word == 'time_up':
            self.heard_time_up = True


class Player(Client):
    """A player client: keeps what it senses and decides one action a
    cycle by its style."""

    def __init__(self, server_addr, shared, team, number, style, rng,
                 version, work_factor):
        super().__init__(server_addr)
        self.shared = shared
        self.team = team
        self.number = number
        self.style = style
        self.rng = rng
        self.version = version
        self.work_factor = work_factor
        self.unum = number
        self.side = None
        self.mode = 'before_kick_off'
        self.moved = False
        self.type_id = 0
        self.time = 0
        self.stamina = shared.params['stamina_max']
        self.speed = 0.0
        self.ball = None
        self.ball_time = -1000
        self.lines = {}
        self.lines_time = -1000
        self.goals = {}
        self.goals_time = -1000
        self.pending_turn = 0.0
        self.turn_time = -1000
        self.cooldown = 0
        self.phase = 'aim'
        self.phase_left = 0
        self.target = None
        self.search = 0
        self.synch = None

    def init_command(self):
        goalie = ' (goalie)' if self.number == 1 else ''
        return '(init %s (version %s)%s)' % (self.team, self.version, goalie)

    # -- receiving

    def on_message(self, text, addr):
        """Take one message; return the commands to send now."""
        if not self.registered:
            return self.on_init_reply(text, addr)
        if text == '(think)':
            self.synch = True
            return self.decide() + ['(done)']
        if text.startswith('(sense_body '):
            self.take_sense_body(text)
            if not self.in_synch():
                return self.decide()
        elif text.startswith('(see '):
            self.take_see(text)
        elif text.startswith('(hear '):
            self.take_hear(text)
        elif text.startswith('(change_player_type '):
            change = RE_TYPE_CHANGE.match(text)
            if change and int(change.group(1)) == self.unum:
                self.type_id = int(change.group(2))
        elif text.startswith('(server_param ') or \
                text.startswith('(player_type '):
            self.shared.take(text)
        else:
            self.note_error(text)
        return []

    def on_init_reply(self, text, addr):
        reply = RE_PLAYER_INIT.match(text)
        if reply:
            self.registered = True
            self.addr = addr
            self.side = reply.group(1)
            self.unum = int(reply.group(2))
            self.set_mode(reply.group(3))
        elif text.startswith('(error'):
            self.failure = text
        return []

    def in_synch(self):
        return self.synch if self.synch is not None else self.shared.synch

    def take_sense_body(self, text):
        body = parse_sense_body(text)
        self.time = body['time']
        self.stamina = body.get('stamina', self.stamina)
        self.speed = body.get('speed', self.speed)

    def take_see(self, text):
        time_, ball, lines, goals = parse_see(text)
        if ball:
            self.ball, self.ball_time = ball, time_
        self.lines, self.lines_time = lines, time_
        if goals:
            self.goals, self.goals_time = goals, time_

    def take_hear(self, text):
        referee = parse_referee(text)
        if referee:
            self.hear_referee(referee[1])
            self.set_mode(play_mode_after(referee[1], self.mode))

    def set_mode(self, mode):
        if mode != self.mode:
            self.mode = mode
            self.moved = False
            self.pending_turn = 0.0

    # -- what is known

    def param(self, name):
        return self.shared.type_value(self.type_id, name)

    def fresh_ball(self, max_age=2):
        """The ball as last seen, if seen lately. A view comes every other
        cycle: a ball ahead is taken as nearer by the run since."""
        age = self.time - self.ball_time
        if age > max_age or self.ball is None:
            return None
        distance, direction = self.ball
        if age > 0 and abs(direction) < 20.0:
            distance = max(0.0, distance - self.speed * age)
        return distance, direction

    def fresh_lines(self, max_age=2):
        if self.time - self.lines_time <= max_age:
            return self.lines
        return {}

    def own_goal(self, max_age=3):
        if self.side and self.time - self.goals_time <= max_age:
            return self.goals.get(self.side)
        return None

    def kickable_distance(self):
        return (self.param('player_size') + self.param('ball_size')
                + self.param('kickable_margin'))

    def catch_reach(self):
        """The far corner of the goalie's catch area, as long as its type
        stretches it."""
        length = (self.param('catchable_area_l')
                  * self.param('catchable_area_l_stretch'))
        return math.hypot(length, self.param('catchable_area_w') / 2.0)

    def can_catch(self, ball):
        """A catch is worth trying: in play, the ball about in reach (it
        may have come nearer since it was seen), and not just after the last
        try (the server bans catches a while after each)."""
        return (self.mode == 'play_on' and self.cooldown == 0
                and ball[0] < self.catch_reach() + 0.5)

    # -- commands

    def turn(self, angle, finish=False):
        """A turn by angle degrees, the moment raised against the speed's
        inertia; with finish, what one turn cannot do is left to the next
        cycles."""
        factor = 1.0 + self.param('inertia_moment') * self.speed
        moment = clamp(angle * factor, -180.0, 180.0)
        done = moment / factor
        self.turn_time = self.time
        self.pending_turn = angle - done if finish else 0.0
        if abs(self.pending_turn) < 5.0:
            self.pending_turn = 0.0
        # What was seen before the turn now lies that much less to the side.
        if self.ball:
            self.ball = (self.ball[0], self.ball[1] - done)
        return '(turn %.1f)' % moment

    def dash(self, power, direction=0.0):
        if direction:
            return '(dash %.1f %.1f)' % (power, direction)
        return '(dash %.1f)' % power

    def move_home(self):
        x, y = HOME[self.unum if self.unum in HOME else self.number]
        if self.unum != 1:
            x += self.rng.uniform(-2.0, 2.0)
            y += self.rng.uniform(-2.0, 2.0)
        return '(move %.1f %.1f)' % (x, y)

    def say_something(self):
        size = int(self.shared.params['say_msg_size'])
        length = self.rng.randint(1, max(1, min(10, size)))
        # A coach reads a block headed s, r or S as the speaker's stamina or
        # recovery, also after a block of free text ("29As9rR" is free text,
        # a stamina and a recovery): random text must not carry one.
        text = ''.join(self.rng.choice(RANDOM_SAY_CHARS) for _ in range(length))
        return '(say "%s")' % text

    def decide(self):
        """This cycle's commands."""
        commands = []
        if self.mode in MOVE_MODES:
            # One move to the own half, so that the kick-off is legal.
            if not self.moved:
                self.moved = True
                commands.append(self.move_home())
        elif self.mode != 'time_over':
            if self.cooldown > 0:
                self.cooldown -= 1
            if self.pending_turn:
                action = self.turn(self.pending_turn, finish=True)
            else:
                action = BEHAVIOURS[self.style](self)
            if action:
                commands.append(action)
        # Nobody speaks once the game is over: the coaches leave then, and
        # rcssserver 19 crashes on a say heard after an online coach has
        # gone (its audio still goes to the closed connection).
        if self.mode == 'time_over':
            return commands
        every = self.shared.say_stamina
        if every and self.time % every == self.unum % every:
            said = self.say_stamina()
            if said:
                commands.append(said)
                return commands
        if self.rng.random() < SAY_CHANCE:
            commands.append(self.say_something())
        return commands

    def say_stamina(self):
        """The player's stamina as a rate of the maximum, headed s."""
        rate = clamp(self.stamina / self.shared.params['stamina_max'], 0.0,
                     1.0)
        char = RATE_CHARS[int(round(rate * (len(RATE_CHARS) - 1)))]
        return None if char in ' ()' else '(say "s%s")' % char


class Coach(Client):
    """The team's online coach: eye on, answers (think), and sends each
    substitution of the schedule at the first cycle, at or after the
    entry's, whose play mode is not play_on (the server refuses them in
    play_on)."""

    def __init__(self, server_addr, shared, team, schedule, version, log):
        super().__init__(server_addr)
        self.shared = shared
        self.team = team
        self.pending = list(schedule)
        self.version = version
        self.log = log
        self.time = 0
        self.mode = 'before_kick_off'
        self.synch = None

    def init_command(self):
        return '(init %s (version %s))' % (self.team, self.version)

    def send(self, command):
        if command != '(done)':
            self.log('coach %s t=%d sent %s' % (self.team, self.time, command))
        super().send(command)

    def on_message(self, text, addr):
        if not self.registered:
            if RE_COACH_INIT.match(text):
                self.registered = True
                self.addr = addr
                return ['(eye on)']
            if text.startswith('(error'):
                self.failure = text
            return []
        if text == '(think)':
            self.synch = True
            return self.due_substitutions() + ['(done)']
        if text.startswith('(see_global '):
            self.time = int(RE_TIME.match(text).group(1))
            if not self.in_synch():
                return self.due_substitutions()
        elif text.startswith('(hear '):
            referee = parse_referee(text)
            if referee:
                self.time = referee[0]
                self.hear_referee(referee[1])
                self.mode = play_mode_after(referee[1], self.mode)
        elif text.startswith('(server_param '):
            self.shared.take(text)
        elif text.startswith(('(ok', '(warning', '(error')):
            self.log('coach %s t=%d recv %s' % (self.team, self.time, text))
        return []

    def in_synch(self):
        return self.synch if self.synch is not None else self.shared.synch

    def due_substitutions(self):
        if self.mode == 'play_on':
            return []
        due = [e for e in self.pending if e[0] <= self.time]
        self.pending = [e for e in self.pending if e[0] > self.time]
        return ['(change_player_type %d %d)' % (unum, type_id)
                for _, unum, type_id in due]


# ---------------------------------------------------------------- styles

def wander(p):
    """Random turns, dashes of random power, some idle cycles."""
    lines = p.fresh_lines()
    if lines and min(d for d, _ in lines.values()) < 3.0 and p.cooldown == 0:
        p.cooldown = 10
        return p.turn(p.rng.uniform(135.0, 225.0), finish=True)
    roll = p.rng.random()
    if roll < 0.08:
        return None
    if roll < 0.22:
        return p.turn(p.rng.uniform(-120.0, 120.0))
    return p.dash(p.rng.uniform(20.0, 100.0))


def work_power(p):
    """Full power while the stamina is above the player's reserve; about
    what a cycle gives back when near it."""
    threshold = (p.shared.params['recover_dec_thr']
                 * p.shared.params['stamina_max'])
    reserve = threshold * p.work_factor
    full = 100.0
    if p.stamina - full > reserve:
        return full
    regain = p.param('stamina_inc_max')
    return regain * (0.9 if p.stamina > reserve else 0.5)


def work(p):
    """Long runs across the field, turning back at the edges."""
    lines = p.fresh_lines()
    if lines and p.cooldown == 0 and \
            min(d for d, _ in lines.values()) < 6.0:
        p.cooldown = 15
        return p.turn(180.0 + p.rng.uniform(-30.0, 30.0), finish=True)
    if p.rng.random() < 0.03:
        return p.turn(p.rng.uniform(-50.0, 50.0))
    return p.dash(work_power(p))


def late(p):
    """Runs like a worker's at a power the regain covers, but for the hard
    workers, who spend a little more than it in the second half: they wear
    out late in the match."""
    params = p.shared.params
    half = params['half_time'] * 1000.0 / params['simulator_step']
    lines = p.fresh_lines()
    if lines and p.cooldown == 0 and \
            min(d for d, _ in lines.values()) < 6.0:
        p.cooldown = 15
        return p.turn(180.0 + p.rng.uniform(-30.0, 30.0), finish=True)
    regain = p.param('stamina_inc_max')
    if p.time < half or p.unum not in LATE_EXTRA:
        # Below the regain: the stamina stays full and the capacity lasts.
        return p.dash(LATE_EASY * regain)
    return p.dash(regain + LATE_EXTRA[p.unum])


def chase(p):
    """To the ball and kick it away hard; tackle now and then."""
    ball = p.fresh_ball()
    if ball is None:
        # Look around, but keep moving.
        p.search += 1
        if p.search % 3 == 0:
            return p.dash(60.0)
        return p.turn(60.0)
    p.search = 0
    distance, direction = ball
    if distance < p.kickable_distance():
        return '(kick %.1f %.1f)' % (p.rng.uniform(60.0, 100.0),
                                     p.rng.uniform(-180.0, 180.0))
    if distance < p.param('tackle_dist') and abs(direction) < 45.0 \
            and p.rng.random() < 0.08:
        return '(tackle %.1f)' % p.rng.uniform(-90.0, 90.0)
    if abs(direction) > 12.0:
        return p.turn(direction)
    if distance < 3.0:
        # Slow down near the ball, so as to stop at it, not run it over.
        return p.dash(clamp(distance * 25.0, 15.0, 60.0))
    return p.dash(p.rng.uniform(80.0, 100.0))


def edge(p):
    """Face a field line square on, run into it at full power, keep
    pushing against the edge a while, then pick another."""
    if p.phase == 'aim':
        if p.lines_time <= p.turn_time:
            return p.dash(100.0)  # no view since the last turn yet
        lines = p.fresh_lines()
        if lines:
            # The farthest line seen: a run across the field, not along
            # the edge the player stands at.
            p.target = max(sorted(lines), key=lambda name: lines[name][0])
            p.phase, p.phase_left = 'run', 150
            return p.turn(line_normal_angle(lines[p.target][1]), finish=True)
        return p.turn(p.rng.choice((-1.0, 1.0)) * p.rng.uniform(60.0, 120.0))
    p.phase_left -= 1
    if p.phase == 'run':
        target = p.fresh_lines().get(p.target)
        if (target and target[0] < 3.0) or p.phase_left <= 0:
            p.phase, p.phase_left = 'push', p.rng.randint(15, 50)
    elif p.phase_left <= 0:
        # Mostly about face, so that the next line aimed at lies across
        # the field; now and then a quarter turn, to the next edge.
        p.phase = 'aim'
        turn = 180.0 if p.rng.random() < 0.75 else p.rng.choice((-90.0, 90.0))
        return p.turn(turn + p.rng.uniform(-8.0, 8.0), finish=True)
    return p.dash(100.0)


def keep_goal(p):
    """Stay near the own goal, turn and move a little, catch the ball when
    it comes close and clear it when it lies at the feet."""
    ball = p.fresh_ball()
    if ball and p.can_catch(ball):
        p.cooldown = 10
        return '(catch %.1f)' % ball[1]
    goal = p.own_goal(10)
    if ball and ball[0] < p.kickable_distance():
        away = goal[1] + 180.0 if goal else p.rng.uniform(-180.0, 180.0)
        return '(kick 100 %.1f)' % ((away + 180.0) % 360.0 - 180.0)
    if ball and ball[0] < 20.0:
        if abs(ball[1]) > 15.0:
            return p.turn(ball[1])  # keep the ball in sight
        if ball[0] < 12.0:  # a goal kick's ball lies 10 m out
            return p.dash(40.0)
    goal = p.own_goal()
    if goal and goal[0] > 8.0:
        if abs(goal[1]) > 20.0:
            return p.turn(goal[1])
        return p.dash(60.0)
    roll = p.rng.random()
    if roll < 0.35:
        return p.turn(p.rng.choice((-1.0, 1.0)) * p.rng.uniform(20.0, 90.0))
    if roll < 0.7:
        return p.dash(p.rng.uniform(20.0, 40.0),
                      p.rng.choice((0.0, 180.0)))
    return None


BEHAVIOURS = {'wander': wander, 'work': work, 'late': late, 'chase': chase,
              'edge': edge,
              'goalie': keep_goal}


# ---------------------------------------------------------------- the team

class Team:
    """All the team's clients in one process, served by select()."""

    def __init__(self, args, out=sys.stdout, err=sys.stderr):
        self.args = args
        self.out = out
        self.err = err
        self.shared = Shared(args.say_stamina)
        self.players = []
        self.coach = None
        self.clients = {}
        self.last_heard = time.monotonic()

    def say(self, line, stream=None):
        stream = stream or self.out
        try:
            stream.write(line + '\n')
            stream.flush()
        except (OSError, ValueError):
            pass  # nobody reads any more; the match goes on

    # -- the loop

    def pump(self, timeout):
        """Wait up to timeout seconds for datagrams and answer them all."""
        socks = list(self.clients)
        if not socks:
            time.sleep(max(0.0, timeout))
            return
        readable, _, _ = select.select(socks, [], [], max(0.0, timeout))
        for sock in readable:
            client = self.clients[sock]
            while True:
                try:
                    data, addr = sock.recvfrom(65536)
                except (BlockingIOError, InterruptedError):
                    break
                except OSError:
                    break  # e.g. an ICMP error from a port not yet open
                self.last_heard = time.monotonic()
                text = data.split(b'\0', 1)[0].decode('ascii', 'replace')
                try:
                    commands = client.on_message(text, addr)
                except (ValueError, AttributeError):
                    # A message this script cannot read must not stop the
                    # team, nor the server that waits for its (done).
                    client.errors.append('unreadable: ' + text[:80])
                    commands = ['(done)'] if text == '(think)' else []
                for command in commands:
                    client.send(command)

    def all_clients(self):
        return self.players + ([self.coach] if self.coach else [])

    def bye_all(self):
        for client in self.all_clients():
            client.bye()

    def close_all(self):
        for client in self.all_clients():
            client.sock.close()

    # -- registration

    def register(self, client, what):
        """Send the client's init until it is answered; raise
        RegistrationError on an error reply or no reply in time."""
        self.clients[client.sock] = client
        start = time.monotonic()
        deadline = start + self.args.register_timeout
        resends = list(INIT_RESEND_AT)
        client.send(client.init_command())
        while not client.registered:
            if client.failure:
                raise RegistrationError('%s: server refused: %s'
                                        % (what, client.failure))
            now = time.monotonic()
            if now >= deadline:
                raise RegistrationError(
                    '%s: no reply from %s:%d within %g s'
                    % (what, client.well_known[0], client.well_known[1],
                       self.args.register_timeout))
            if resends and now - start >= resends[0]:
                resends.pop(0)
                client.send(client.init_command())
            wake = deadline
            if resends:
                wake = min(wake, start + resends[0])
            self.pump(wake - now)

    def register_players(self):
        args = self.args
        styles = assign_styles(args.style, args.seed, args.team)
        factors = work_factors(styles)
        server = (args.host, args.port)
        for number in range(1, 12):
            rng = random.Random('%s:%s:%s' % (args.seed, args.team, number))
            player = Player(server, self.shared, args.team, number,
                            styles[number], rng, args.version,
                            factors.get(number, 1.0))
            self.players.append(player)
            self.register(player, 'team %s player %d' % (args.team, number))
        self.say('team %s: 11 players registered on side %s'
                 % (args.team, self.players[0].side))

    def register_coach(self):
        args = self.args
        coach = Coach((args.host, args.coach_port), self.shared, args.team,
                      args.subs, args.version, self.say)
        # The coach takes the mode the players know: it hears only changes.
        # Alone, it registers before kick-off, as the runner starts it.
        if self.players:
            coach.mode = self.players[-1].mode
            coach.time = self.players[-1].time
        self.coach = coach
        self.register(coach, 'team %s coach' % args.team)
        self.say('team %s: coach registered' % args.team)

    # -- the match

    def play(self):
        """Serve the match to its end: 0, or 3 when the server falls
        silent."""
        ended = None
        while True:
            clients = self.all_clients()
            now = time.monotonic()
            if ended is None and any(c.heard_end for c in clients):
                ended = now
            if ended is not None and now - ended >= END_LINGER_SECONDS:
                return 0
            quiet = now - self.last_heard
            if any(c.heard_time_up for c in clients) \
                    and quiet >= END_GRACE_SECONDS:
                return 0
            if quiet >= self.args.silence_timeout:
                self.say('team %s: nothing from the server for %g s'
                         % (self.args.team, self.args.silence_timeout),
                         self.err)
                return 3
            wait = min(self.args.silence_timeout - quiet, 0.5)
            if ended is not None:
                wait = min(wait, ended + END_LINGER_SECONDS - now)
            self.pump(max(0.0, wait))

    def report_errors(self):
        errors = [e for c in self.all_clients() for e in c.errors]
        if errors:
            self.say('team %s: %d error or warning replies from the server, '
                     'the first: %s' % (self.args.team, len(errors),
                                        errors[0]), self.err)

    def run(self):
        try:
            try:
                if not self.args.coach_only:
                    self.register_players()
                if self.args.coach_port:
                    self.register_coach()
            except RegistrationError as error:
                self.say('team.py: %s' % error, self.err)
                self.bye_all()
                return 2
            status = self.play()
            self.bye_all()
            self.report_errors()
            if status == 0:
                self.say('team %s: done' % self.args.team)
            return status
        except Interrupted:
            self.bye_all()
            self.say('team %s: stopped by a signal' % self.args.team,
                     self.err)
            return 1
        finally:
            self.close_all()


def raise_interrupted(signum, frame):
    raise Interrupted()


def parse_args(argv=None):
    parser = argparse.ArgumentParser(
        description=__doc__.split('\n\n')[0],
        formatter_class=argparse.RawDescriptionHelpFormatter,
        epilog='''styles:
  mixed   the goalie keeps its goal and catches; the ten field players are
          3 chase, 3 work, 2 wander and 2 edge, assigned by the seed
  wander  random turns and dashes of random power, some idle cycles
  work    long full-power runs across the field, turning back at the edges;
          less power near the stamina reserve, which differs by player
  late    runs like work, at a power the regain covers; four hard workers
          (3, 5, 8, 10) spend a little more than it in the second half and
          wear out late in the match
  chase   turn and dash to the ball, kick it hard in a random direction,
          tackle now and then
  edge    run square into a field line at full power, push against the
          edge a while, then pick another
  Every style but mixed is played by all eleven, player 1 registered as
  the goalie but catching no ball. All players move to their own half
  before each kick-off and say a short random message now and then.

output:
  "team NAME: 11 players registered on side S" once all are registered,
  "team NAME: coach registered" after the coach, the coach's lines
  "coach NAME t=T sent|recv MESSAGE", and "team NAME: done" at the end.

exit status:
  0 the match ended (time_over), 1 SIGTERM or SIGINT, 2 a registration
  failed, 3 nothing came from the server for --silence-timeout seconds.''')
    parser.add_argument('--host', default='127.0.0.1',
                        help='server host (default %(default)s)')
    parser.add_argument('--port', type=int, required=True,
                        help="the server's player port")
    parser.add_argument('--team', type=team_name, required=True,
                        help='team name (1 to 15 letters, digits, - or _)')
    parser.add_argument('--seed', type=int, default=1,
                        help='one seed, one behaviour (default %(default)s)')
    parser.add_argument('--style', choices=STYLES, default='mixed',
                        help='how the players play (default %(default)s)')
    parser.add_argument('--version', default='19',
                        help='player protocol version (default %(default)s)')
    parser.add_argument('--register-timeout', type=float, default=10.0,
                        metavar='SECONDS',
                        help='wait this long for each init reply '
                             '(default %(default)s)')
    parser.add_argument('--say-stamina', type=int, default=0,
                        metavar='CYCLES',
                        help='each player says its stamina (an "s" block) '
                             'every CYCLES cycles; 0 never (default)')
    parser.add_argument('--silence-timeout', type=float, default=10.0,
                        metavar='SECONDS',
                        help='give up when the server says nothing this long '
                             '(default %(default)s)')
    parser.add_argument('--coach-port', type=int, default=None, metavar='R',
                        help="the server's online-coach port: also play the "
                             "team's online coach, registered after the "
                             "eleven players")
    parser.add_argument('--subs', type=parse_subs, default=[],
                        metavar='SCHEDULE',
                        help='the coach\'s substitutions, CYCLE:UNUM:TYPE,... '
                             '(e.g. 0:5:14,0:1:12,300:7:15); each is sent at '
                             'the first cycle >= CYCLE not in play_on')
    parser.add_argument('--coach-only', action='store_true',
                        help="play the team's online coach alone, for "
                             "players of another program")
    args = parser.parse_args(argv)
    if (args.subs or args.coach_only) and not args.coach_port:
        parser.error('--subs and --coach-only need --coach-port')
    return args


def main(argv=None):
    args = parse_args(argv)
    signal.signal(signal.SIGTERM, raise_interrupted)
    signal.signal(signal.SIGINT, raise_interrupted)
    return Team(args).run()


if __name__ == '__main__':
    sys.exit(main())
