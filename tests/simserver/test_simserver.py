"""Self-tests of the simulated soccer server: a scripted coach plays short
matches against it over loopback UDP and checks what it receives, the
server's answers and the ground truth it writes.

Run: python3 tests/simserver/test_simserver.py
"""

import contextlib
import io
import json
import math
import os
import random
import re
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

SERVER = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                      os.pardir, 'tools', 'simserver', 'simserver.py')
sys.path.insert(0, os.path.dirname(SERVER))

import match as sim_match  # noqa: E402
import messages as sim_messages  # noqa: E402
import simserver  # noqa: E402

ALPHABET = ('0123456789abcdefghijklmnopqrstuvwxyz'
            'ABCDEFGHIJKLMNOPQRSTUVWXYZ ().+-*/?<>_')
SHORT_MATCH = ['--seed', '5', '--half-time', '4', '--pre-views', '15',
               '--break-views', '5']
PLAYER = re.compile(
    r'\(\(p "(\w+)" (\d+)( goalie)?\) (\S+) (\S+) (\S+) (\S+) (-?\d+) '
    r'(-?\d+)( -?\d+)?( k)?\)')
VIEW = re.compile(r'\(see_global (\d+) \(\(g r\) 52\.5 0\) \(\(g l\) -52\.5 0\)'
                  r' \(\(b\) (\S+) (\S+) (\S+) (\S+)\) (.*)\)$')
ANALYSED = ('play_on', 'kick_in', 'corner_kick', 'goal_kick', 'free_kick')


def deflate(text, level=6):
    stream = zlib.compressobj(level)
    data = text.encode('latin-1') + b'\0'
    return stream.compress(data) + stream.flush(zlib.Z_SYNC_FLUSH)


class ScriptedCoach:
    """A coach of a few lines: registers, answers every (think) with
    (done) after the commands the script returns, and keeps all it got."""

    def __init__(self, port, team='Tester', timeout=5.0):
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.settimeout(timeout)
        self.timeout = timeout
        self.well_known = ('127.0.0.1', port)
        self.server = None
        self.team = team
        self.compress_level = 0
        self.received = []   # texts, in arrival order
        self.raw = []        # (sender, bytes) of every datagram
        self.types = {}      # own players' types as announced

    def send(self, text, to=None):
        data = (deflate(text, self.compress_level) if self.compress_level
                else text.encode('latin-1') + b'\0')
        self.sock.sendto(data, to or self.server)

    def receive(self):
        """The next message text, or None after the timeout."""
        try:
            data, sender = self.sock.recvfrom(65536)
        except socket.timeout:
            return None
        self.raw.append((sender, data))
        if self.compress_level and sender == self.server:
            data = zlib.decompressobj().decompress(data)
        text = data.split(b'\0', 1)[0].decode('latin-1')
        self.received.append(text)
        own = re.match(r'\(change_player_type (\d+) (\d+)\)$', text)
        if own:
            self.types[int(own.group(1))] = int(own.group(2))
        if text.startswith('(ok compression '):
            self.compress_level = int(text.split()[2][:-1])
        return text

    def register(self, version_text='(init Tester (version 13))'):
        self.sock.sendto(version_text.encode() + b'\0', self.well_known)
        self.sock.settimeout(self.timeout)
        data, sender = self.sock.recvfrom(65536)
        self.raw.append((sender, data))
        self.received.append(data.split(b'\0', 1)[0].decode('latin-1'))
        self.server = sender
        return self.received[-1]

    def play(self, on_think=None, on_message=None, max_messages=20000):
        """Runs until time over; on_think(coach, thinks_so_far) and
        on_message(coach, text) may return commands to send."""
        thinks = 0
        time_up = False
        for _ in range(max_messages):
            text = self.receive()
            if text is None:
                # Without the global view nothing follows the last words.
                return 'bye' if time_up else 'timeout'
            # The last words end with a view and, synchronous, a (think),
            # which a coach that said goodbye leaves unanswered.
            if time_up and text == '(think)':
                return 'bye'
            for command in (on_message(self, text) if on_message else []):
                self.send(command)
            if text == '(think)':
                thinks += 1
                for command in (on_think(self, thinks) if on_think else []):
                    self.send(command)
                self.send('(done)')
            elif text.startswith('(hear ') and text.endswith(' referee time_up)'):
                self.send('(bye)')
                self.sock.settimeout(0.5)
                time_up = True
        return 'too long'

    def close(self):
        self.sock.close()


class ServerRun:
    """The server as a child process on a free port, with its outputs in a
    temporary directory."""

    def __init__(self, *options):
        self.dir = tempfile.TemporaryDirectory()
        self.truth_path = os.path.join(self.dir.name, 'truth.json')
        self.ocl_path = os.path.join(self.dir.name, 'server.ocl')
        port_file = os.path.join(self.dir.name, 'port')
        self.proc = subprocess.Popen(
            [sys.executable, SERVER, '--port', '0', '--port-file', port_file,
             '--truth-json', self.truth_path, '--ocl', self.ocl_path,
             '--register-timeout', '10', '--think-timeout', '3'] +
            list(options), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            if os.path.exists(port_file):
                with open(port_file) as f:
                    text = f.read().strip()
                if text:
                    self.port = int(text)
                    return
            time.sleep(0.02)
        self.proc.kill()
        raise RuntimeError('simulated server did not start')

    def finish(self):
        """Waits for the exit; returns (status, truth)."""
        try:
            status = self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise
        self.proc.stderr.close()
        truth = None
        if os.path.exists(self.truth_path):
            with open(self.truth_path) as f:
                truth = json.load(f)
        return status, truth

    def ocl_lines(self):
        with open(self.ocl_path) as f:
            return f.read().splitlines()

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.dir.cleanup()


def parse_view(text):
    m = VIEW.match(text)
    if not m:
        return None
    players = []
    for p in PLAYER.finditer(m.group(6)):
        players.append({
            'team': p.group(1), 'unum': int(p.group(2)),
            'goalie': bool(p.group(3)), 'x': float(p.group(4)),
            'y': float(p.group(5)), 'vx': float(p.group(6)),
            'vy': float(p.group(7)), 'body': int(p.group(8)),
            'kicked': bool(p.group(11))})
    ball = tuple(float(m.group(i)) for i in range(2, 6))
    return int(m.group(1)), ball, players


def views_in_order(received):
    """(step, play mode, view, view before) for every global view among the
    messages; the view before is None unless it shows the previous cycle
    with no referee word in between."""
    mode = 'before_kick_off'
    previous = None
    step = -1
    for text in received:
        heard = re.match(r'\(hear \d+ referee (\w+)\)$', text)
        if heard:
            mode = heard.group(1)
            previous = None
            continue
        view = parse_view(text) if text.startswith('(see_global') else None
        if view is None:
            continue
        step += 1
        yield step, mode, view, (previous if previous and
                                 view[0] == previous[0] + 1 else None)
        previous = view


def type_at(truth, side, unum, step):
    """The type a player moved with in the given step."""
    current = 0
    for entry in truth['type_history'][side][str(unum)]:
        if entry['step'] < step:
            current = entry['type']
    return current


def moved_by_others(truth):
    """(step, side, unum) of every player that a collision or the boundary
    moved in the step."""
    return {(e['step'], e['side'], e['unum']) for e in truth['motion_events']}


def shown_error(value):
    """The most a figure printed with six significant digits is off by."""
    if value == 0.0:
        return 0.0
    return 0.5 * 10.0 ** (math.floor(math.log10(abs(value))) - 5)


def free_types(coach, wanted):
    """Non-default types none of the coach's players has."""
    used = set(coach.types.values())
    return [t for t in range(1, 18) if t not in used][:wanted]


TILE = ('(team_graphic (3 1 "8 8 2 1" "a c #000000" "b c #FFFFFF" '
        + ' '.join(['"abababab"'] * 8) + '))')


class FullMatchTest(unittest.TestCase):
    """One synchronous match with commands of every kind."""

    @classmethod
    def setUpClass(cls):
        cls.run_ = ServerRun(*SHORT_MATCH, '--subs-max', '1')
        coach = ScriptedCoach(cls.run_.port)
        cls.coach = coach
        cls.init_reply = coach.register()
        coach.send('(eye on)')
        cls.probes = {}

        def on_think(c, thinks):
            if thinks == 3:
                return ['(change_player_type 2 5)', '(change_player_type 3 5)',
                        '(change_player_type 12 1)',
                        '(change_player_type 4 18)',
                        '(change_player_type 4 -1)', '(change_player_type 4)',
                        '(say (freeform "(player_types (1 0)(2 -1))"))',
                        '(say (freeform "%s"))' % ('x' * 129),
                        TILE, TILE.replace('"abababab"', '"abababzb"', 1),
                        '(check_ball)', '(look)', '(team_names)',
                        '(foo 1)', '(eye maybe)', '(compression 12)']
            return []

        cls.playon_probe_sent = False

        def on_message(c, text):
            if not cls.playon_probe_sent and \
                    re.match(r'\(hear \d+ referee play_on\)$', text):
                cls.playon_probe_sent = True
                return ['(change_player_type 6 %d)' % free_types(c, 1)[0],
                        '(say (freeform "now"))']
            if text == '(hear 40 referee before_kick_off)':
                first, second = free_types(c, 2)
                return ['(change_player_type 2 %d)' % first,
                        '(change_player_type 3 %d)' % second]
            return []

        cls.ending = coach.play(on_think, on_message)
        cls.status, cls.truth = cls.run_.finish()
        cls.views = [parse_view(t) for t in coach.received
                     if t.startswith('(see_global')]

    @classmethod
    def tearDownClass(cls):
        cls.coach.close()
        cls.run_.close()

    def answers(self, command):
        """The server's replies recorded for the command in the truth."""
        for record in self.truth['commands']:
            if record['text'] == command:
                return record['replies']
        self.fail('command not recorded: ' + command)

    def test_match_ends_cleanly_after_bye(self):
        self.assertEqual(self.ending, 'bye')
        self.assertEqual(self.status, 0)
        self.assertEqual(self.truth['end'], 'bye')
        self.assertTrue(self.truth['bye'])

    def test_registration_comes_from_a_port_of_its_own(self):
        self.assertEqual(self.init_reply, '(init l ok)')
        self.assertNotEqual(self.coach.server[1], self.run_.port)
        senders = {sender for sender, _ in self.coach.raw}
        self.assertEqual(senders, {self.coach.server})

    def test_parameters_arrive_in_the_real_shape(self):
        got = self.coach.received
        self.assertTrue(got[1].startswith('(server_param ('))
        names = re.findall(r'\((\w+) ', got[1][len('(server_param '):])
        self.assertEqual(names, sorted(names))
        self.assertIn('(synch_mode 1)', got[1])
        self.assertIn('(half_time 4)', got[1])
        self.assertIn('(player_types 18)(pt_max 1)(random_seed 5)'
                      '(stamina_inc_max_delta_factor 0)(subs_max 1))', got[2])
        ids = [int(re.match(r'\(player_type \(id (\d+)\)', t).group(1))
               for t in got[3:21]]
        self.assertEqual(ids, list(range(18)))
        self.assertEqual(got[3], '(player_type (id 0)(player_speed_max 1.05)'
                         '(stamina_inc_max 45)(player_decay 0.4)'
                         '(inertia_moment 5)(dash_power_rate 0.006)'
                         '(player_size 0.3)(kickable_margin 0.7)'
                         '(kick_rand 0.1)(extra_stamina 50)(effort_max 1)'
                         '(effort_min 0.6))')

    def test_player_types_follow_the_four_draws(self):
        for t in self.truth['player_types'][1:]:
            d = t['player_decay'] - 0.4
            p = t['dash_power_rate'] - 0.006
            k = t['kickable_margin'] - 0.7
            e = t['extra_stamina'] - 50
            with self.subTest(id=t['id']):
                self.assertTrue(-0.1 <= d <= 0.1 and -0.0012 <= p <= 0.0008)
                self.assertTrue(-0.1 <= k <= 0.1 and 0 <= e <= 50)
                self.assertAlmostEqual(t['inertia_moment'], 5 + 25 * d, 4)
                self.assertAlmostEqual(t['stamina_inc_max'], 45 - 6000 * p, 3)
                self.assertAlmostEqual(t['kick_rand'], 0.1 + k, 5)
                self.assertAlmostEqual(t['effort_max'], 1 - 0.004 * e, 5)
                self.assertAlmostEqual(t['effort_min'], 0.6 - 0.004 * e, 5)
                self.assertEqual((t['player_speed_max'], t['player_size']),
                                 (1.05, 0.3))

    def test_every_think_gets_its_done_and_views_have_22_players(self):
        self.assertEqual(self.truth['thinks'], self.truth['dones'])
        self.assertEqual(self.truth['missed_dones'], 0)
        self.assertEqual(len(self.views), self.truth['steps'])
        for view in self.views:
            self.assertIsNotNone(view)
            cycle, ball, players = view
            order = [(p['team'], p['unum'], p['goalie']) for p in players]
            self.assertEqual(order, [('Tester', u, u == 1) for u in range(1, 12)]
                             + [('SimRivals', u, u == 1)
                                for u in range(1, 12)])

    def test_clock_stands_still_before_kick_off_and_in_the_break(self):
        cycles = [v[0] for v in self.views]
        self.assertEqual(cycles[:16], [0] * 16)
        self.assertEqual(cycles.count(40), 1 + 5 + 1)
        self.assertEqual(cycles[-1], 80)
        steps = [b - a for a, b in zip(cycles, cycles[1:])]
        self.assertTrue(set(steps) <= {0, 1})
        referee = [t for t in self.coach.received if ' referee ' in t]
        self.assertEqual(referee[0], '(hear 0 referee kick_off_l)')
        self.assertIn('(hear 40 referee half_time)', referee)
        self.assertIn('(hear 40 referee kick_off_r)', referee)
        self.assertEqual(referee[-2:], ['(hear 80 referee time_up)',
                                        '(hear 80 referee time_over)'])

    def test_type_changes_follow_the_server_rules(self):
        cases = [
            ('(change_player_type 2 5)',
             ['(change_player_type 2 5)', '(ok change_player_type 2 5)']),
            ('(change_player_type 3 5)',
             ['(warning max_of_that_type_on_field)']),
            ('(change_player_type 12 1)', ['(warning no_such_player)']),
            ('(change_player_type 4 18)', ['(error out_of_range_player_type)']),
            ('(change_player_type 4 -1)', ['(error out_of_range_player_type)']),
            ('(change_player_type 4)', ['(error illegal_command_form)']),
        ]
        for command, replies in cases:
            self.assertEqual(self.answers(command), replies, command)
        in_play = [r for r in self.truth['commands']
                   if r['text'].startswith('(change_player_type 6 ')]
        self.assertEqual(in_play[0]['mode'], 'play_on')
        self.assertEqual(in_play[0]['replies'],
                         ['(warning cannot_sub_while_playon)'])
        in_break = [r for r in self.truth['commands']
                    if r.get('mode') == 'before_kick_off' and r['cycle'] == 40
                    and r['text'].startswith('(change_player_type')]
        self.assertEqual(len(in_break), 2)
        self.assertTrue(in_break[0]['replies'][1].startswith(
            '(ok change_player_type 2 '))
        self.assertEqual(in_break[1]['replies'], ['(warning no_subs_left)'])

    def test_kick_off_gives_default_players_distinct_types(self):
        final = self.truth['final_types']
        for side in 'lr':
            self.assertNotIn(0, final[side][1:])
            self.assertEqual(final[side][0], 0)
        self.assertEqual(len(set(final['l'][1:])), 10)
        self.assertEqual(len(set(final['r'][1:])), 10)
        # Announcements: with the type for own players, without for others.
        own = [t for t in self.coach.received
               if re.match(r'\(change_player_type \d+ \d+\)$', t)]
        others = [t for t in self.coach.received
                  if re.match(r'\(change_player_type \d+\)$', t)]
        announced = sum(len(h) - 1 for h in
                        self.truth['type_history']['r'].values())
        self.assertEqual(len(others), announced)
        self.assertEqual(self.coach.types[2], final['l'][1])
        self.assertTrue(own)

    def test_commands_of_every_kind_are_answered(self):
        cases = [
            ('(eye on)', ['(ok eye on)']),
            ('(say (freeform "(player_types (1 0)(2 -1))"))', ['(ok say)']),
            ('(say (freeform "%s"))' % ('x' * 129),
             ['(error said_too_long_message)']),
            (TILE, ['(ok team_graphic 3 1)']),
            (TILE.replace('"abababab"', '"abababzb"', 1),
             ['(error illegal_command_form)']),
            ('(check_ball)', ['(ok check_ball 0 in_field)']),
            ('(team_names)',
             ['(ok team_names (team l Tester) (team r SimRivals))']),
            ('(foo 1)', ['(error unknown_command)']),
            ('(eye maybe)', ['(error illegal_command_form)']),
            ('(compression 12)', ['(error illegal_command_form)']),
            ('(say (freeform "now"))',
             ['(error cannot_say_freeform_while_playon)']),
        ]
        for command, replies in cases:
            self.assertEqual(self.answers(command), replies, command)
        look = self.answers('(look)')[0]
        self.assertTrue(look.startswith('(ok look 0 ((g r) 52.5 0) ((g l) '
                                        '-52.5 0) ((b) 0 0 0 0) ((p "Tester" '
                                        '1 goalie) '))
        self.assertEqual(len(PLAYER.findall(look)), 22)
        self.assertEqual(self.truth['tiles_acknowledged'], [[3, 1]])

    def test_own_players_speak_in_block_code(self):
        lengths = {'b': 6, 'P': 4, 'o': 2, 'd': 2, 'i': 3, 'w': 1}
        lengths.update({str(n): n + 1 for n in range(1, 10)})
        heard = [re.match(r'\(hear (\d+) \(p "Tester" (\d+)( goalie)?\) '
                          r'"(.*)"\)$', t) for t in self.coach.received]
        said = [m.group(4) for m in heard if m]
        self.assertTrue(said)
        ball_at = {v[0]: v[1] for v in self.views}
        for m in (m for m in heard if m):
            text, cycle = m.group(4), int(m.group(1))
            self.assertLessEqual(len(text), 10, text)
            self.assertTrue(set(text) <= set(ALPHABET), text)
            i = 0
            while i < len(text):
                self.assertIn(text[i], lengths, text)
                if text[i] == 'b':
                    value = 0
                    for c in text[i + 1:i + 6]:
                        value = value * 74 + ALPHABET.index(c)
                    x = (value >> 21) * 105 / 1023 - 52.5
                    y = ((value >> 12) & 511) * 68 / 511 - 34
                    bx, by = ball_at[cycle][:2]
                    if abs(bx) < 52 and abs(by) < 33:
                        self.assertAlmostEqual(x, bx, delta=0.06)
                        self.assertAlmostEqual(y, by, delta=0.07)
                i += lengths[text[i]]
            self.assertEqual(i, len(text), text)

    def test_offline_log_holds_what_was_sent(self):
        self.assertEqual(self.run_.ocl_lines(), self.coach.received)

    def test_motion_follows_each_players_true_type(self):
        """Between two views of one analysed play mode: a player that
        turned keeps its velocity up to the noise, decayed by its type; a
        turn is bounded by its type's inertia; no one is faster than the
        speed limit allows."""
        truth = self.truth
        rand = 0.1
        types = truth['player_types']
        checked = {'decay': 0, 'turn': 0}
        pushed = moved_by_others(truth)
        for step, mode, view, previous in views_in_order(self.coach.received):
            if previous and re.sub('_[lr]$', '', mode) in ANALYSED:
                for now, before in zip(view[2], previous[2]):
                    side = 'l' if now['team'] == 'Tester' else 'r'
                    t = types[type_at(truth, side, now['unum'], step)]
                    decay = t['player_decay']
                    prev_speed = math.hypot(before['vx'], before['vy'])
                    speed = math.hypot(now['vx'], now['vy'])
                    self.assertLessEqual(speed, decay * 1.05 * (1 + rand)
                                         + 1e-4)
                    turn = abs((now['body'] - before['body'] + 180) % 360
                               - 180)
                    if now['kicked'] or turn == 0 or \
                            (step, side, now['unum']) in pushed:
                        continue
                    checked['turn'] += 1
                    self.assertLessEqual(turn, 180 * (1 + rand) /
                                         (1 + t['inertia_moment'] *
                                          prev_speed) + 1.0)
                    if prev_speed > 0.01:
                        checked['decay'] += 1
                        residual = math.hypot(now['vx'] / decay - before['vx'],
                                              now['vy'] / decay - before['vy'])
                        self.assertLessEqual(residual,
                                             rand * prev_speed * 1.001 + 1e-5)
        self.assertGreater(checked['decay'], 50)
        self.assertGreater(checked['turn'], 50)

    def test_shown_velocity_is_the_decayed_shown_move(self):
        """Between two play-on views a player that nothing pushed shows
        vel = decay x (pos - previous pos), up to the printed digits."""
        truth = self.truth
        types = truth['player_types']
        pushed = moved_by_others(truth)
        checked = 0
        for step, mode, view, previous in views_in_order(self.coach.received):
            for p in view[2]:
                self.assertLessEqual(abs(p['x']), 57.5)
                self.assertLessEqual(abs(p['y']), 39.0)
            if mode == 'play_on' and previous:
                for now, before in zip(view[2], previous[2]):
                    side = 'l' if now['team'] == 'Tester' else 'r'
                    if (step, side, now['unum']) in pushed:
                        continue
                    decay = types[type_at(truth, side, now['unum'],
                                          step)]['player_decay']
                    for pos, vel in (('x', 'vx'), ('y', 'vy')):
                        checked += 1
                        error = (shown_error(now[vel]) + decay *
                                 (shown_error(now[pos]) +
                                  shown_error(before[pos])) + 1e-12)
                        self.assertAlmostEqual(
                            now[vel], decay * (now[pos] - before[pos]),
                            delta=error, msg=(step, side, now['unum'], pos))
        self.assertGreater(checked, 1000)


class OptionsTest(unittest.TestCase):
    def test_chances_must_lie_between_zero_and_one(self):
        for flag in ('--say-prob', '--opp-sub-prob', '--goalie-sub-prob'):
            for value in ('0', '1'):
                simserver.parse_args([flag, value])
            for value in ('-0.1', '1.5'):
                with self.assertRaises(SystemExit, msg=(flag, value)), \
                        contextlib.redirect_stderr(io.StringIO()):
                    simserver.parse_args([flag, value])


class PlacedMatch(unittest.TestCase):
    """A match in play on whose players are placed by hand, moving without
    noise, away from everyone else."""

    def setUp(self):
        args = simserver.parse_args(['--seed', '3'])
        args.team = 'Tester'
        quiet = ('player_rand', 'ball_rand')

        def server_params(name):
            return 0.0 if name in quiet else \
                sim_messages.server_param_value(name, {})

        types = sim_messages.make_player_types(random.Random(3), 18)
        self.match = sim_match.Match(args, random.Random(4), types,
                                     server_params)
        self.match.mode = 'play_on'
        self.match.ball = [0.0, -30.0, 0.0, 0.0]

    def place(self, side, unum, x, y, vx, vy, type_id=0):
        p = self.match.players[side][unum - 1]
        p.x, p.y, p.vx, p.vy, p.type_id = x, y, vx, vy, type_id
        return p

    def events(self):
        return sorted((e['side'], e['unum'], e['kind'])
                      for e in self.match.motion_events)


class MotionTest(PlacedMatch):
    def test_free_motion_moves_then_decays(self):
        p = self.place('l', 9, 0.0, 30.0, 0.6, -0.2, type_id=4)
        decay = self.match.types[4]['player_decay']
        self.match._movement()
        self.assertEqual((p.x, p.y), (0.6, 29.8))
        self.assertEqual((p.vx, p.vy), (0.6 * decay, -0.2 * decay))
        self.assertEqual(self.events(), [])

    def test_outer_boundary_clamps_the_position_only(self):
        cases = [((57.0, 30.0, 0.8, 0.1), (57.5, 30.1)),
                 ((-57.2, 0.0, -0.5, 0.0), (-57.5, 0.0)),
                 ((20.0, 38.8, 0.0, 0.5), (20.0, 39.0)),
                 ((57.4, -38.9, 0.4, -0.4), (57.5, -39.0))]
        for (x, y, vx, vy), shown in cases:
            with self.subTest(start=(x, y)):
                self.setUp()
                p = self.place('r', 5, x, y, vx, vy)
                self.match._movement()
                self.assertEqual((p.x, p.y), shown)
                self.assertEqual((p.vx, p.vy), (vx * 0.4, vy * 0.4))
                self.assertEqual(self.events(), [('r', 5, 'clamp')])

    def test_overlapping_objects_part_and_bounce(self):
        m = self.match
        a = self.place('l', 9, -0.35, 30.0, 0.2, 0.0)
        b = self.place('r', 9, 0.35, 30.0, -0.2, 0.0)
        m._movement()
        self.assertAlmostEqual(b.x - a.x, 0.6)
        self.assertAlmostEqual(a.x + b.x, 0.0)
        self.assertAlmostEqual(a.vx, -0.1 * 0.2 * 0.4)
        self.assertAlmostEqual(b.vx, 0.1 * 0.2 * 0.4)
        self.assertEqual(self.events(), [('l', 9, 'player'),
                                         ('r', 9, 'player')])

        self.setUp()
        m = self.match
        m.ball = [0.0, 20.0, 0.0, 0.1]
        p = self.place('l', 10, 0.0, 20.5, 0.0, -0.3)
        m._movement()
        self.assertAlmostEqual(p.y - m.ball[1], 0.3 + 0.085)
        self.assertAlmostEqual(p.vy, 0.1 * 0.3 * 0.4)
        self.assertAlmostEqual(m.ball[3], -0.1 * 0.1 * 0.94)
        self.assertEqual(self.events(), [('l', 10, 'ball')])

        self.setUp()
        post_x, post_y = 52.5 - 0.06, 7.01 + 0.06
        p = self.place('r', 2, post_x - 0.5, post_y, 0.3, 0.0)
        self.match._movement()
        self.assertAlmostEqual(p.x, post_x - 0.36)
        self.assertAlmostEqual(p.vx, -0.1 * 0.3 * 0.4)
        self.assertEqual(self.events(), [('r', 2, 'post')])


class GoalieSubstitutionTest(PlacedMatch):
    def test_opponent_may_change_its_goalie(self):
        m = self.match
        m.mode = 'before_kick_off'
        m.cfg.goalie_sub_prob = 1.0
        self.assertEqual(m._opponent_substitutes(2),
                         ['(change_player_type 1)'] * 2)
        goalie_types = [h['type'] for h in m.history['r'][1]]
        self.assertEqual(len(goalie_types), 3)
        self.assertNotIn(0, goalie_types[1:])

    def test_kick_off_leaves_the_first_default_player_its_type(self):
        m = self.match
        m.mode = 'before_kick_off'
        m.apply_change('r', 1, 5, 'opponent')
        m._kickoff_assignment()
        final = m.truth()['final_types']
        self.assertEqual(final['r'][:2], [5, 0])
        self.assertNotIn(0, final['r'][2:])
        self.assertEqual(len(set(final['r'])), 11)
        self.assertEqual(final['l'][0], 0)
        self.assertNotIn(0, final['l'][1:])


class SubstitutionAfterKickOffTest(PlacedMatch):
    """Type changes after kick-off answered as the real server answers
    them: each type held at kick-off or given since counts as used, even for
    the player holding it, and the player that kept the default type at the
    kick-off assignment is acknowledged but not changed."""

    def test_the_real_servers_answers_in_the_break(self):
        m = self.match
        side = m.coach_side
        m.mode = 'before_kick_off'
        m.apply_change(side, 2, 5, 'coach')
        m._kickoff_assignment()
        m.kicked_off = True
        types = [p.type_id for p in m.players[side]]
        fresh = [t for t in range(1, 18) if t not in types]
        cases = [
            (3, types[2], '(warning no_left_of_that_type)'),
            (4, types[4], '(warning no_left_of_that_type)'),
            (1, fresh[0], None),  # acknowledged, not made, not counted
            (4, fresh[1], None),
            (5, fresh[1], '(warning no_left_of_that_type)'),
            (5, fresh[2], None),
            (6, fresh[3], None),
            (7, fresh[4], '(warning no_subs_left)'),
        ]
        m.mode = 'play_on'
        self.assertEqual('(warning cannot_sub_while_playon)',
                         m.change_refusal(side, 4, fresh[1]))
        m.mode = 'before_kick_off'
        for unum, type_id, refusal in cases:
            self.assertEqual(refusal, m.change_refusal(side, unum, type_id),
                             (unum, type_id))
            if refusal is None:
                self.assertEqual('(change_player_type %d %d)'
                                 % (unum, type_id),
                                 m.apply_change(side, unum, type_id, 'coach'))
        final = [p.type_id for p in m.players[side]]
        self.assertEqual([0, 5, types[2], fresh[1], fresh[2], fresh[3]],
                         final[:6])
        self.assertEqual(3, m.subs_used[side])


class CompressionTest(unittest.TestCase):
    def test_both_directions_compress_after_the_confirmation(self):
        run = ServerRun(*SHORT_MATCH, '--cycles', '10')
        self.addCleanup(run.close)
        coach = ScriptedCoach(run.port)
        self.addCleanup(coach.close)
        coach.register()
        coach.send('(eye on)')
        coach.send('(compression 6)')
        ending = coach.play(lambda c, n: ['(team_names)'] if n == 2 else [])
        status, truth = run.finish()
        self.assertEqual((ending, status), ('bye', 0))
        self.assertEqual(truth['compression'], 6)
        confirmed = coach.received.index('(ok compression 6)')
        # Each datagram after the confirmation is one zlib stream that
        # ends in a sync flush and carries no trailer.
        later = [data for _, data in coach.raw[confirmed + 1:]]
        self.assertGreater(len(later), 20)
        for data in later:
            self.assertEqual(data[:1], b'\x78')
            self.assertEqual(data[-4:], b'\x00\x00\xff\xff')
            inflate = zlib.decompressobj()
            text = inflate.decompress(data)
            self.assertTrue(text.startswith(b'(') and text.endswith(b'\0'))
            self.assertFalse(inflate.eof)
        commands = [r for r in truth['commands'] if r['port'] == 'coach']
        switched = [r for r in commands if r['compressed']]
        self.assertEqual(switched[-1]['text'], '(bye)')
        self.assertIn('(ok team_names (team l Tester) (team r SimRivals))',
                      next(r for r in switched
                           if r['text'] == '(team_names)')['replies'])
        self.assertTrue(all(r['nul'] for r in commands))


class RegistrationTest(unittest.TestCase):
    def test_errors_come_from_the_well_known_port(self):
        run = ServerRun(*SHORT_MATCH, '--cycles', '3', '--pre-views', '2')
        self.addCleanup(run.close)
        coach = ScriptedCoach(run.port)
        self.addCleanup(coach.close)
        self.assertEqual(coach.register('(init (version 13))'),
                         '(error illegal_command_form)')
        self.assertEqual(coach.server[1], run.port)
        self.assertEqual(coach.register('(init Tester Boss (version 13))'),
                         '(init l ok)')
        self.assertNotEqual(coach.server[1], run.port)
        coach.send('(eye on)')
        coach.send('(init Tester (version 13))', to=coach.well_known)
        self.assertEqual(coach.play(), 'bye')
        self.assertIn('(error only_init_allowed_on_init_port)', coach.received)
        status, truth = run.finish()
        self.assertEqual(status, 0)
        self.assertEqual(truth['coach']['coach_name'], 'Boss')

    def test_no_coach_ends_with_status_3(self):
        run = ServerRun('--register-timeout', '0.2')
        self.addCleanup(run.close)
        status, truth = run.finish()
        self.assertEqual((status, truth['end']), (3, 'no_coach'))


class ModesTest(unittest.TestCase):
    def test_without_sync_cycles_run_on_a_timer(self):
        run = ServerRun(*SHORT_MATCH, '--cycles', '12', '--no-sync',
                        '--step-ms', '5', '--pre-views', '3')
        self.addCleanup(run.close)
        coach = ScriptedCoach(run.port)
        self.addCleanup(coach.close)
        coach.register()
        coach.send('(eye on)')
        self.assertEqual(coach.play(), 'bye')
        status, truth = run.finish()
        self.assertEqual(status, 0)
        self.assertIn('(synch_mode 0)', coach.received[1])
        self.assertNotIn('(think)', coach.received)
        self.assertEqual(truth['thinks'], 0)

    def test_faults_on_purpose(self):
        run = ServerRun(*SHORT_MATCH, '--garbage-every', '1', '--foreign-at',
                        '0', '--silence-from', '3', '--silence-wait', '0.3',
                        '--pre-views', '8')
        self.addCleanup(run.close)
        coach = ScriptedCoach(run.port, timeout=1.0)
        self.addCleanup(coach.close)
        coach.register()
        coach.send('(eye on)')
        self.assertEqual(coach.play(), 'timeout')
        status, truth = run.finish()
        self.assertEqual((status, truth['end']), (0, 'silence'))
        foreign = [s for s, d in coach.raw if s[0] == '127.0.0.2']
        self.assertEqual(len(foreign), 1)
        kinds = {f['garbage'] for f in truth['faults'] if 'garbage' in f}
        self.assertTrue({'binary', 'empty', 'truncated_view'} <= kinds)
        self.assertIn(b'', [d for _, d in coach.raw])
        views = [t for t in coach.received if t.startswith('(see_global')]
        self.assertNotIn('(see_global 3 ', [v[:14] for v in views])
        self.assertNotIn(None, coach.received)
        # Garbage and foreign datagrams stay out of the offline log.
        self.assertFalse([l for l in run.ocl_lines() if 'Intruder' in l])


if __name__ == '__main__':
    unittest.main()
