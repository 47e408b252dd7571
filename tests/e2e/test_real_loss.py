#!/usr/bin/env python3
"""The coach against the real soccer server (rcssserver 19) through a relay
that loses, duplicates and delays the datagrams between them by rule
(tests/faults/harness.py): one named datagram lost, or a share of all of
them, as a loaded network does.  Judged against the server's own logs: the
coach registers and sees, exits 0, and never determines an opponent's type
wrongly.

Run: python3 tests/e2e/test_real_loss.py --coach PATH/dorvel_coach \
         [--runs N] [TestClass ...]

The server is the binary RCSSSERVER names, else rcssserver on PATH; without
one every test is skipped, with that reason (exit status 77).  --runs N
plays N seeds of each random case (1 by default; the measurement of a
release plays more).
"""

import os
import shutil
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, '..', 'faults'))

import coach_match as cm  # noqa: E402
import harness  # noqa: E402
from coach_match import runner  # noqa: E402

COACH = None
RUNS = 1
SERVER = os.environ.get('RCSSSERVER') or shutil.which('rcssserver')
NO_SERVER = ('no soccer server: RCSSSERVER names none and rcssserver is not '
             'on PATH')
SKIPPED = 77

# The named losses that once made the coach blind or wrong: the server's
# answers to the registration, its parameters, every player type, and the
# confirmations of the view and of compression.
PLAYER_TYPES = 18
NAMED = ([('init_reply', r'\(init [lr] ok\)'),
          ('server_param', r'\(server_param '),
          ('player_param', r'\(player_param '),
          ('ok_eye', r'\(ok eye on\)'),
          ('ok_compression', r'\(ok compression ')] +
         [('player_type_%d' % i, r'\(player_type \(id %d\)' % i)
          for i in range(PLAYER_TYPES)])


def has_server():
    return bool(SERVER) and os.access(SERVER, os.X_OK)


class LossyRun(runner.RealMatch):
    """A real match whose coach talks to the server through a relay."""

    def __init__(self, rules, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.relay = harness.Relay(rules=rules)
        self.began = None

    def start_coach(self):
        real = self.ports
        self.relay.set_server_port(real[2])
        self.relay.start()
        self.ports = [real[0], real[1], self.relay.port]
        try:
            super().start_coach()
        finally:
            self.ports = real
        self.began = time.monotonic()
        self.relay.coach_pid = self.coach.pid

    def first(self, heads):
        """Seconds from the coach's start to the first text of heads it was
        given (-1: none)."""
        seconds = self.relay.first_forwarded(heads, self.began)
        return -1 if seconds is None else round(seconds, 2)


class LossCase(unittest.TestCase):

    def play(self, rules, seed=1, sync=True, half_time=10, coach_args=()):
        workdir = tempfile.mkdtemp(prefix='real-loss.')
        match = cm.RealServerMatch(COACH, SERVER, workdir, seed=seed, sync=sync,
                                   half_time=half_time, coach_args=coach_args)
        match.run = LossyRun(rules, SERVER, COACH, workdir, seed=seed,
                             sync=sync, half_time=half_time,
                             coach_args=coach_args)
        try:
            match.play()
        finally:
            if match.run.relay.is_alive():
                match.run.relay.stop()
        self.addCleanup(shutil.rmtree, workdir, ignore_errors=True)
        return match

    def judge(self, match, rules, name):
        """What every lossy run must show; answers its figures."""
        found = cm.determinations(match.events)
        wrong = cm.wrong_determinations(match.truth, found)
        # The side comes with the registration's reply, or, when that was
        # lost, with the team names.
        registered = match.run.first(('(init ', '(ok team_names '))
        seeing = match.run.first(('(see_global ',))
        figures = {
            'case': name, 'lost': len(rules.lost),
            'status': match.coach.returncode,
            'determined': len(found), 'wrong': len(wrong),
            'registered_s': registered, 'seeing_s': seeing,
            'tiles_ok': sum(1 for t in match.truth['received']
                            if t.startswith('(ok team_graphic ')),
            'subs_ok': sum(1 for t in match.truth['received']
                           if t.startswith('(ok change_player_type ')),
        }
        print('loss figures: %s' % figures, file=sys.stderr)
        self.assertEqual([], wrong, name + match.diagnosis())
        self.assertEqual(0, match.coach.returncode, name + match.diagnosis())
        self.assertGreaterEqual(registered, 0, name)
        self.assertGreaterEqual(seeing, 0, name)
        return figures


@unittest.skipUnless(has_server(), NO_SERVER)
class RealSingleLosses(LossCase):
    """Each named datagram lost alone."""

    def test_each_named_datagram_lost(self):
        for name, pattern in NAMED:
            with self.subTest(name):
                rules = harness.LossRules(named=[('server', pattern)])
                coach_args = (['--compression', '1']
                              if name == 'ok_compression' else [])
                match = self.play(rules, coach_args=coach_args)
                self.assertEqual(1, len(rules.lost), name)
                figures = self.judge(match, rules, name)
                if name.startswith('player_type_'):
                    # The substitutions choose among the types that came.
                    self.assertEqual(10, figures['subs_ok'], name)


@unittest.skipUnless(has_server(), NO_SERVER)
class RealRandomLoss(LossCase):
    """A share of every datagram lost, both ways, in real time."""

    def check_share(self, loss, compression_every):
        for run in range(RUNS):
            seed = run + 1
            compression = run % compression_every == compression_every - 1
            name = '%d%% seed %d%s' % (loss * 100, seed,
                                       ' compressed' if compression else '')
            with self.subTest(name):
                rules = harness.LossRules(loss=loss, seed=seed)
                match = self.play(rules, seed=seed, sync=False, half_time=15,
                                  coach_args=['--compression', '1']
                                  if compression else [])
                # How soon it registered and saw is printed among the
                # figures, not bounded: the machine's load says as much.
                self.judge(match, rules, name)

    def test_a_tenth_lost(self):
        self.check_share(0.1, 3)

    def test_three_tenths_lost(self):
        self.check_share(0.3, 1000)


def main():
    global COACH, RUNS
    args = sys.argv[1:]
    if '--coach' not in args or args.index('--coach') + 1 >= len(args):
        sys.exit('usage: %s --coach PATH [--runs N] [TestClass ...]'
                 % sys.argv[0])
    i = args.index('--coach')
    COACH = os.path.abspath(args[i + 1])
    del args[i:i + 2]
    if '--runs' in args:
        i = args.index('--runs')
        RUNS = int(args[i + 1])
        del args[i:i + 2]
    if not has_server():
        print('skipped: %s' % NO_SERVER)
        sys.exit(SKIPPED)
    unittest.main(argv=[sys.argv[0]] + args, verbosity=2)


if __name__ == '__main__':
    main()
