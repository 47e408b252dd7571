#!/usr/bin/env python3
"""Tournaments on the real soccer server, synchronous: two matches of
WrightEagle BASE against WrightEagle BASE with 30-second halves (our side
left on seed 1 and right on seed 2, the scores and the coach's figures as
the server's game log has them, nothing left running), and an opponent
started by a command template.

Run: python3 tests/tournament/test_real_server.py --coach PATH/dorvel_coach

The server is RCSSSERVER, else rcssserver on PATH; WrightEagle BASE is the
folder WRIGHTEAGLE_DIR, else /opt/wrighteagle.  Where a peer is missing its
tests are skipped with the reason, and without a server the program exits
77.
"""

import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import tournament_case as tc  # noqa: E402
import gamelog  # noqa: E402
import runner  # noqa: E402

COACH = None
SERVER, NO_SERVER = runner.installed_server()
WRIGHTEAGLE, NO_WRIGHTEAGLE = runner.installed_wrighteagle()


@unittest.skipUnless(WRIGHTEAGLE, NO_WRIGHTEAGLE)
class WrightEagleTournament(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.out = tempfile.mkdtemp(prefix='tournament.')
        cls.status, cls.output = tc.run(
            ['--team', 'wrighteagle', '--opponent', 'wrighteagle',
             '--arm', 'default=', '--matches', '2', '--half-time', '30',
             '--parallel', '2', '--coach', COACH, '--out', cls.out,
             '--no-picture'])
        cls.results = sorted(tc.matches(cls.out), key=lambda r: r['seed'])

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.out, ignore_errors=True)

    def test_both_matches_valid_on_alternating_sides(self):
        self.assertEqual(0, self.status, self.output)
        self.assertEqual([(1, 'l'), (2, 'r')],
                         [(r['seed'], r['side']) for r in self.results])
        for r in self.results:
            self.assertTrue(r['valid'], r['reason'])

    def test_scores_and_sides_as_the_game_log_has_them(self):
        for r in self.results:
            game = gamelog.read_game_log(r['game_log'])
            side, other = r['side'], 'r' if r['side'] == 'l' else 'l'
            self.assertEqual(runner.OWN_TEAM, game.teams[side])
            self.assertEqual((game.score[side], game.score[other]),
                             (r['goals_for'], r['goals_against']))
            self.assertEqual(600, r['figures']['last_cycle'])

    def test_the_coach_s_figures_from_the_game_log(self):
        for r in self.results:
            f = r['figures']
            types = f['opponent_types']
            # Ten field players, two of them changed again at half time
            # (the goalie keeps the default type).
            self.assertGreaterEqual(sum(types.values()), 12)
            self.assertGreater(types['right'], 0)
            for name in ('accuracy', 'plain_accuracy'):
                self.assertGreater(f[name]['player_cycles'], 5000)
            self.assertEqual({'1', '2'}, set(f['worn']))
            self.assertIn('made', f['refreshes'])

    def test_summary_and_nothing_left(self):
        s = tc.summary(self.out)
        self.assertEqual(2, s['arms']['default']['valid'])
        self.assertIn('default', self.output)
        self.assertEqual([], tc.gone(tc.processes_naming(self.out)))


class CommandTeam(unittest.TestCase):
    """The opponent started by a command template, as a team's own start
    script would be: the scripted players, in the match's folder."""

    def test_the_template_filled_in_and_its_team_plays(self):
        out = tempfile.mkdtemp(prefix='tournament.')
        self.addCleanup(shutil.rmtree, out, ignore_errors=True)
        template = ('exec %s %s --host {host} --port {port} --team {team} '
                    '> {log_dir}/players.out' % (sys.executable,
                                                 runner.TEAM_PROGRAM))
        status, output = tc.run(
            ['--team', 'scripted', '--opponent', template, '--arm', 'a=',
             '--matches', '1', '--half-time', '10', '--coach', COACH,
             '--opponent-coach', 'none', '--out', out, '--no-picture'])
        self.assertEqual(0, status, output)
        r, = tc.matches(out)
        self.assertTrue(r['valid'], r['reason'])
        game = gamelog.read_game_log(r['game_log'])
        self.assertEqual(runner.OPPONENT_TEAM, game.teams['r'])
        folder = os.path.dirname(r['game_log'])
        self.assertIn('11 players registered', runner.read_text(
            os.path.join(folder, 'opponent-logs', 'players.out')))
        self.assertEqual([], tc.gone(tc.processes_naming(out)))


if __name__ == '__main__':
    COACH = tc.coach_from_argv()
    if NO_SERVER:
        print('skipped: %s' % NO_SERVER)
        sys.exit(tc.SKIPPED)
    unittest.main(verbosity=2)
