#!/usr/bin/env python3
"""Whole tournaments of the coach on the project's simulated server: every
match's lifecycle from its start to its line in matches.jsonl and the
summary, a coach that crashes and one that hangs in mid-match (through
faulty_coach.py), a tournament interrupted and one resumed, and that none
leaves a process behind.  The opponents' types judged against a table.

Run: python3 tests/tournament/test_simulated.py --coach PATH/dorvel_coach
"""

import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tools', 'tournament'))

import figures  # noqa: E402
import tournament_case as tc  # noqa: E402

COACH = None
FAULTY = os.path.join(HERE, 'faulty_coach.py')
# Generous: a crashed coach's match ends once the simulated server has
# given up on it (three missed thinks of 5 s), well within.
MATCH_TIMEOUT = 40


class FaultyCoachCase(unittest.TestCase):
    """A tournament folder, and the folder where faulty_coach.py notes the
    ids of its processes."""

    def setUp(self):
        self.out = tempfile.mkdtemp(prefix='tournament.')
        self.addCleanup(shutil.rmtree, self.out, ignore_errors=True)
        self.pids = os.path.join(self.out, 'pids')
        os.makedirs(self.pids)
        self.env = dict(os.environ, REAL_COACH=COACH, FAULT_PIDS=self.pids)

    def options(self, *arms, matches=2):
        return (['--server', 'simulated', '--coach', FAULTY,
                 '--matches', str(matches), '--half-time', '30',
                 '--match-timeout', str(MATCH_TIMEOUT), '--parallel', '6',
                 '--out', self.out, '--no-picture'] +
                [a for arm in arms for a in ('--arm', arm)])

    def noted_pids(self):
        pids = []
        for name in os.listdir(self.pids):
            with open(os.path.join(self.pids, name)) as f:
                pids += [int(p) for p in f.read().split()]
        return pids

    def assertNothingLeft(self):
        self.assertEqual([], tc.gone(self.noted_pids()))
        self.assertEqual([], tc.gone(tc.processes_naming(self.out)))


class Lifecycle(FaultyCoachCase):
    """Two seeds of four arms: the coach as it is, one that crashes, one
    that hangs, and one with a misspelt option."""

    def test_matches_results_summary_and_nothing_left(self):
        status, output = tc.run(self.options(
            'ok=', 'crash=--fault crash', 'hang=--fault hang',
            'typo=--use_heter false'),
            env=self.env)
        self.assertEqual(0, status, output)
        found = {(r['arm'], r['seed']): r for r in tc.matches(self.out)}
        self.assertEqual({(a, s) for a in ('ok', 'crash', 'hang', 'typo')
                          for s in (1, 2)}, set(found))
        for (arm, seed), r in found.items():
            self.assertEqual('l' if seed == 1 else 'r', r['side'])
            for key in ('goals_for', 'goals_against', 'valid', 'reason',
                        'game_log'):
                self.assertIn(key, r)
            folder = os.path.join(self.out, arm, 'seed-%d' % seed)
            self.assertTrue(os.path.exists(os.path.join(folder,
                                                        'result.json')))
            # Dated or not, as the coach names its logs.
            self.assertTrue(glob.glob(os.path.join(
                folder, '*Dorvel-coach.jsonl')), folder)
        for seed in (1, 2):
            ok = found[('ok', seed)]
            self.assertTrue(ok['valid'], ok['reason'])
            self.assertIsInstance(ok['goals_for'], int)
            self.assertEqual(0, ok['figures']['server_missed'])
            # The simulated server's substitutions, seen and named.
            self.assertGreater(ok['figures']['opponent_types']['right'], 0)
            crash = found[('crash', seed)]
            self.assertFalse(crash['valid'])
            self.assertTrue(crash['reason'].startswith(
                'our coach was ended by signal SIGSEGV'), crash['reason'])
            hang = found[('hang', seed)]
            self.assertFalse(hang['valid'])
            self.assertEqual('the match did not end within %d seconds (our '
                             'coach still running)' % MATCH_TIMEOUT,
                             hang['reason'])
            # A misspelt option would play the coach's default unseen.
            self.assertEqual(
                'our coach does not know the options: --use_heter false',
                found[('typo', seed)]['reason'])
        s = tc.summary(self.out)
        self.assertEqual((2, 0), (s['arms']['ok']['valid'],
                                  s['arms']['ok']['invalid']))
        self.assertEqual(2, s['arms']['hang']['invalid'])
        self.assertEqual(['crash', 'hang', 'typo'],
                         [p['b'] for p in s['pairs']])
        self.assertIn('invalid 2: the match did not end within', output)
        self.assertIn('8 of 8 done, 0 left', output)
        self.assertNothingLeft()


class Resume(FaultyCoachCase):

    def test_goes_on_where_it_stopped_and_keeps_its_settings(self):
        status, output = tc.run(self.options('ok='), env=self.env)
        self.assertEqual(0, status, output)
        first = tc.matches(self.out)
        status, output = tc.run(self.options('ok=', 'more=',
                                             matches=3), env=self.env)
        self.assertEqual(0, status, output)
        self.assertIn('tournament: 2 of 6 done, 4 left', output)
        now = tc.matches(self.out)
        self.assertEqual(first, now[:2])
        self.assertEqual(
            sorted([('ok', 3)] + [('more', s) for s in (1, 2, 3)]),
            sorted((r['arm'], r['seed']) for r in now[2:]))
        status, output = tc.run(self.options('ok=--use_hetero false'),
                                env=self.env)
        self.assertEqual(2, status)
        self.assertIn('holds the arm ok with the coach options "", not '
                      '"--use_hetero false"', output)

    def test_interrupted_it_ends_its_matches_and_records_none(self):
        process = subprocess.Popen(
            [tc.TOURNAMENT] + self.options('hang=--fault hang'),
            env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            text=True)
        deadline = time.monotonic() + 60
        while len(os.listdir(self.pids)) < 2 and time.monotonic() < deadline:
            time.sleep(0.1)
        process.send_signal(signal.SIGINT)
        output = process.communicate(timeout=120)[0]
        self.assertEqual(130, process.returncode, output)
        self.assertIn('tournament: interrupted', output)
        self.assertFalse(os.path.exists(os.path.join(self.out,
                                                     'matches.jsonl')))
        self.assertNothingLeft()


class OpponentTypes(unittest.TestCase):
    """Each stretch of a type (but a first one of the default type),
    judged by the coach's last determination of the player in it; a
    determination at cycle c names the type shown at c + 1."""

    CASES = (
        ('right', {4: [(1, 11)]}, [(3, 4, 11)], (1, 0, 0)),
        ('wrong, then right: the last one counts', {4: [(1, 11)]},
         [(3, 4, 2), (9, 4, 11)], (1, 0, 0)),
        ('right, then wrong', {4: [(1, 11)]}, [(3, 4, 11), (9, 4, 2)],
         (0, 1, 0)),
        ('another player only', {4: [(1, 11)]}, [(3, 5, 11)], (0, 0, 1)),
        ('at the change: the new stretch is judged', {7: [(1, 4), (301, 13)]},
         [(5, 7, 4), (300, 7, 13)], (2, 0, 0)),
        ('the old type after the change is wrong', {7: [(1, 4), (301, 13)]},
         [(5, 7, 4), (302, 7, 4)], (1, 1, 0)),
        ('a type changed again before the next cycle is no stretch',
         {1: [(0, 0), (0, 12)]}, [(2, 1, 12)], (1, 0, 0)),
        ('never substituted: the default type from the start is no stretch',
         {1: [(1, 0)], 2: [(1, 0), (301, 5)]}, [(302, 2, 5)], (1, 0, 0)),
    )

    def test_right_wrong_undetermined(self):
        for name, stretches, said, expected in self.CASES:
            with self.subTest(name):
                counts = figures.opponent_types(
                    stretches, [{'cycle': c, 'unum': u, 'type': t}
                                for c, u, t in said])
                self.assertEqual(expected, (counts['right'], counts['wrong'],
                                            counts['undetermined']))


if __name__ == '__main__':
    COACH = tc.coach_from_argv()
    unittest.main(verbosity=2)
