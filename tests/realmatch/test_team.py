"""Self-tests of tools/realmatch/team.py: a stand-in of the soccer server's
UDP protocol (a well-known port, then one socket per client, synchronous
cycles ended by (think) and (done)) plays against the team process and
checks what it sends.

Run: python3 tests/realmatch/test_team.py
"""

import os
import random
import re
import select
import socket
import subprocess
import sys
import unittest

TEAM = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir,
                    os.pardir, 'tools', 'realmatch', 'team.py')

# Long enough never to fire on a working team; only a guard against hangs.
HANG_GUARD = 20.0
MAIN = re.compile(r'\((dash|turn|kick|tackle|catch|move) ')
SAY = re.compile(r'\(say "([0-9A-Za-z().+\-*/?<>_ ]{1,10})"\)$')


def udp_socket():
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(('127.0.0.1', 0))
    sock.settimeout(HANG_GUARD)
    return sock


def recv_text(sock):
    data, addr = sock.recvfrom(65536)
    return data.split(b'\0', 1)[0].decode('ascii'), addr


class Endpoint:
    """The server's socket for one client, with the client's address."""

    def __init__(self, addr):
        self.sock = udp_socket()
        self.addr = addr

    def send(self, text):
        self.sock.sendto(text.encode('ascii') + b'\0', self.addr)


class StandIn:
    """Well-known player and online-coach ports, and a socket per client
    once it registered, as the real server does."""

    def __init__(self, synch=True):
        self.player_port = udp_socket()
        self.coach_port = udp_socket()
        self.synch = synch
        self.players = {}
        self.coach = None
        self.inits = []

    def close(self):
        for endpoint in list(self.players.values()) + [self.coach]:
            if endpoint:
                endpoint.sock.close()
        self.player_port.close()
        self.coach_port.close()

    def accept_player(self, unum, refuse=None):
        text, addr = recv_text(self.player_port)
        self.inits.append(text)
        if refuse:
            self.player_port.sendto(refuse.encode() + b'\0', addr)
            return
        endpoint = Endpoint(addr)
        self.players[unum] = endpoint
        endpoint.send('(init l %d before_kick_off)' % unum)
        endpoint.send('(server_param (stamina_max 8000)(recover_dec_thr 0.3)'
                      '(synch_mode %d)(say_msg_size 10))' % self.synch)
        endpoint.send('(player_type (id 0)(stamina_inc_max 45)'
                      '(inertia_moment 5)(kickable_margin 0.7))')

    def accept_coach(self):
        text, addr = recv_text(self.coach_port)
        self.coach_init = text
        self.coach = Endpoint(addr)
        self.coach.send('(init l ok)')
        return recv_text(self.coach.sock)[0]

    def referee(self, time_, word):
        for endpoint in self.clients():
            endpoint.send('(hear %d referee %s)' % (time_, word))

    def clients(self):
        return list(self.players.values()) + ([self.coach] if self.coach
                                               else [])

    def cycle(self, time_, see):
        """One synchronous cycle: sensors, (think), then every client's
        messages up to its (done), as {client: [messages]}."""
        for unum, endpoint in self.players.items():
            endpoint.send('(sense_body %d (view_mode high normal) '
                          '(stamina 7000 1 130000) (speed 0.4 0) '
                          '(head_angle 0))' % time_)
            endpoint.send(see(unum))
            endpoint.send('(think)')
        if self.coach:
            self.coach.send('(see_global %d ((g r) 52.5 0) ((g l) -52.5 0) '
                            '((b) 0 0 0 0))' % time_)
            self.coach.send('(think)')
        return self.collect_until_done()

    def collect_until_done(self):
        got = {endpoint: [] for endpoint in self.clients()}
        waiting = {endpoint.sock: endpoint for endpoint in self.clients()}
        while waiting:
            readable, _, _ = select.select(list(waiting), [], [], HANG_GUARD)
            if not readable:
                raise AssertionError('no (done) from %d clients'
                                     % len(waiting))
            for sock in readable:
                text, _ = recv_text(sock)
                endpoint = waiting[sock]
                got[endpoint].append(text)
                if text == '(done)':
                    del waiting[sock]
        return got

    def expect_bye_from_all(self):
        for endpoint in self.clients():
            while True:
                text, _ = recv_text(endpoint.sock)
                if text == '(bye)':
                    break


def start_team(stand_in, *extra):
    return subprocess.Popen(
        [sys.executable, TEAM, '--port',
         str(stand_in.player_port.getsockname()[1]), '--team', 'Fake',
         '--seed', '5', '--register-timeout', '10', '--silence-timeout', '10']
        + list(extra),
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def random_view(rng):
    """A see with the ball somewhere and now and then a line close by."""
    def see(unum):
        line = ('((l r) %.1f %d)' % (rng.uniform(2, 60), rng.randint(-89, 89))
                if rng.random() < 0.5 else '')
        return ('(see %d ((b) %.1f %d 0 0) ((g l) %.1f %d) %s)'
                % (see.time, rng.uniform(0.5, 30), rng.randint(-90, 90),
                   rng.uniform(1, 60), rng.randint(-180, 180), line))
    see.time = 0
    return see


class TeamTest(unittest.TestCase):

    def setUp(self):
        self.stand_in = StandIn()
        self.team = None

    def tearDown(self):
        if self.team and self.team.poll() is None:
            self.team.kill()
            self.team.communicate()
        self.stand_in.close()

    def finish(self):
        out, err = self.team.communicate(timeout=HANG_GUARD)
        return self.team.returncode, out, err

    def register_eleven(self):
        for unum in range(1, 12):
            self.stand_in.accept_player(unum)
        line = self.team.stdout.readline()
        self.assertEqual(line, 'team Fake: 11 players registered on side l\n')

    def test_synchronous_match_moves_plays_and_ends(self):
        self.team = start_team(self.stand_in)
        self.register_eleven()
        inits = self.stand_in.inits
        self.assertEqual(inits[0], '(init Fake (version 19) (goalie))')
        self.assertEqual(set(inits[1:]), {'(init Fake (version 19))'})

        see = random_view(random.Random(3))
        moves = {unum: [] for unum in self.stand_in.players}
        for _ in range(3):  # before kick-off: time stands still
            for endpoint, messages in self.stand_in.cycle(0, see).items():
                unum = self.unum_of(endpoint)
                moves[unum] += [m for m in messages if m.startswith('(move')]
        for unum, sent in moves.items():
            self.assertEqual(len(sent), 1, 'player %d moves %s' % (unum, sent))
            x = float(sent[0].split()[1])
            self.assertLess(x, 0.0, 'player %d not in its own half' % unum)

        self.stand_in.referee(0, 'play_on')
        acting = {unum: 0 for unum in self.stand_in.players}
        turning = {unum: 0 for unum in self.stand_in.players}
        cycles = 60
        for time_ in range(1, cycles + 1):
            see.time = time_
            for endpoint, messages in self.stand_in.cycle(time_, see).items():
                unum = self.unum_of(endpoint)
                self.assertEqual(messages[-1], '(done)')
                main = [m for m in messages if MAIN.match(m)]
                self.assertLessEqual(len(main), 1, messages)
                self.assertFalse([m for m in main if m.startswith('(move')],
                                 'a move in play_on')
                for said in (m for m in messages if m.startswith('(say')):
                    self.assertRegex(said, SAY)
                acting[unum] += bool(main)
                turning[unum] += any(m.startswith('(turn') for m in main)
        for unum in range(2, 12):
            self.assertGreater(acting[unum], cycles * 0.8,
                               'player %d idles' % unum)
            self.assertGreater(turning[unum], 0, 'player %d never turns'
                               % unum)

        self.stand_in.referee(cycles, 'time_up')
        self.stand_in.referee(cycles, 'time_over')
        self.stand_in.expect_bye_from_all()
        status, out, err = self.finish()
        self.assertEqual(status, 0, err)
        self.assertEqual(out, 'team Fake: done\n')

    def test_refused_registration_exits_2_after_bye_of_the_registered(self):
        self.team = start_team(self.stand_in)
        for unum in range(1, 4):
            self.stand_in.accept_player(unum)
        self.stand_in.accept_player(4, refuse='(error no_more_team)')
        self.stand_in.expect_bye_from_all()
        status, out, err = self.finish()
        self.assertEqual(status, 2)
        self.assertEqual(out, '')
        self.assertEqual(len(err.splitlines()), 1, err)
        self.assertIn('player 4', err)
        self.assertIn('(error no_more_team)', err)

    def test_coach_substitutes_outside_play_on_by_the_schedule(self):
        self.team = start_team(self.stand_in,
                               '--coach-port',
                               str(self.stand_in.coach_port.getsockname()[1]),
                               '--subs', '4:7:15,0:5:14')
        for unum in range(1, 11):
            self.stand_in.accept_player(unum)
        # The coach may come only once the team is complete.
        self.stand_in.coach_port.setblocking(False)
        with self.assertRaises(BlockingIOError):
            self.stand_in.coach_port.recvfrom(100)
        self.stand_in.coach_port.settimeout(HANG_GUARD)
        self.stand_in.accept_player(11)
        self.assertEqual(self.stand_in.accept_coach(), '(eye on)')
        self.assertEqual(self.stand_in.coach_init,
                         '(init Fake (version 19))')

        see = random_view(random.Random(4))
        coach = self.stand_in.coach
        self.stand_in.coach.send('(ok eye on)')
        subs = {}
        for time_ in range(0, 9):
            if time_ == 1:
                self.stand_in.referee(time_, 'play_on')
            if time_ == 6:
                self.stand_in.referee(time_, 'kick_in_r')
            see.time = time_
            sent = self.stand_in.cycle(time_, see)[coach]
            for message in sent[:-1]:
                subs[message] = time_
        self.assertEqual(subs, {'(change_player_type 5 14)': 0,
                                '(change_player_type 7 15)': 6})
        coach.send('(ok change_player_type 7 15)')
        coach.send('(warning no_subs_left)')

        self.stand_in.referee(9, 'time_over')
        self.stand_in.expect_bye_from_all()
        status, out, err = self.finish()
        self.assertEqual(status, 0, err)
        lines = out.splitlines()
        self.assertEqual(lines[0],
                         'team Fake: 11 players registered on side l')
        self.assertIn('team Fake: coach registered', lines)
        for expected in ('sent (change_player_type 5 14)',
                         'sent (change_player_type 7 15)',
                         'recv (ok change_player_type 7 15)',
                         'recv (warning no_subs_left)'):
            self.assertTrue([l for l in lines if l.endswith(expected)],
                            '%r not in %s' % (expected, lines))
        self.assertEqual(lines[-1], 'team Fake: done')

    def test_coach_alone_for_players_of_another_program(self):
        self.team = start_team(self.stand_in, '--coach-only', '--coach-port',
                               str(self.stand_in.coach_port.getsockname()[1]),
                               '--subs', '0:4:11')
        self.assertEqual(self.stand_in.accept_coach(), '(eye on)')
        coach = self.stand_in.coach
        coach.send('(ok eye on)')
        sent = self.stand_in.cycle(0, None)[coach]
        self.assertEqual(['(change_player_type 4 11)', '(done)'], sent)
        self.stand_in.referee(1, 'time_over')
        self.stand_in.expect_bye_from_all()
        status, out, err = self.finish()
        self.assertEqual(status, 0, err)
        lines = out.splitlines()
        self.assertIn('team Fake: coach registered', lines)
        self.assertFalse([l for l in lines if 'players registered' in l], out)
        self.assertEqual('team Fake: done', lines[-1])
        # No player of its own ever asked to register.
        self.stand_in.player_port.setblocking(False)
        with self.assertRaises(BlockingIOError):
            self.stand_in.player_port.recvfrom(100)

    def unum_of(self, endpoint):
        for unum, candidate in self.stand_in.players.items():
            if candidate is endpoint:
                return unum
        return None


class RandomSayTest(unittest.TestCase):
    """What a player says now and then, in-process."""

    def test_random_says_carry_no_stamina_or_recovery_block(self):
        # A coach reads a block headed s, r or S as the speaker's stamina or
        # recovery, also after a block of free text ("29As9rR").
        sys.path.insert(0, os.path.dirname(TEAM))
        import team
        player = team.Player(('127.0.0.1', 9), team.Shared(), 'T', 2, 'work',
                             random.Random(1), 19, 1.0)
        try:
            for _ in range(2000):
                said = player.say_something()
                text = SAY.match(said).group(1)
                self.assertFalse(set(text) & set(team.SELF_HEADERS), said)
        finally:
            player.sock.close()


if __name__ == '__main__':
    unittest.main()
