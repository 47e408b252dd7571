"""scripts/report as a user meets it: without matplotlib it says in one
line what is missing and how to install it; it draws the true condition from
the server's default game log (version 6, tests/data/realmatch/match-v6.rcg)
beside a hand-made event log, answers a game log it cannot read, or one of
another match, with one line that says why; and its figure of a hand-made
match shows the score, our refresh with its reason, the opponents' types
right or wrong against the game log, and the truth only when a game log
gives it.

Run: python3 tests/realmatch/test_report.py
"""

import gzip
import json
import os
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, '..', 'data', 'realmatch')
REPORT = os.path.join(HERE, '..', '..', 'scripts', 'report')
EVENTS = os.path.join(DATA, 'report-events.jsonl')
# The report runs on the interpreter its first line names, the system's.
with open(REPORT) as f:
    INTERPRETER = f.readline()[2:].strip()
HAS_MATPLOTLIB = subprocess.run([INTERPRETER, '-c', 'import matplotlib'],
                                capture_output=True).returncode == 0


class ReportTest(unittest.TestCase):

    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.addCleanup(self.scratch.cleanup)
        self.png = self.path('match.png')

    def path(self, name):
        return os.path.join(self.scratch.name, name)

    def report(self, *args, env=None):
        return subprocess.run([REPORT, EVENTS, '-o', self.png]
                              + list(args), capture_output=True, text=True,
                              env=env, timeout=120)

    def test_without_matplotlib_one_line_says_what_to_install(self):
        # A module of that name that fails as a missing one does.
        shim = self.path('shim')
        os.makedirs(os.path.join(shim, 'matplotlib'))
        with open(os.path.join(shim, 'matplotlib', '__init__.py'), 'w') as f:
            f.write("raise ModuleNotFoundError(\"No module named "
                    "'matplotlib'\", name='matplotlib')\n")
        run = self.report(env=dict(os.environ, PYTHONPATH=shim))
        self.assertEqual(1, run.returncode)
        self.assertEqual('report: matplotlib is missing for %s (No module '
                         "named 'matplotlib'): install it with apt-get "
                         'install python3-matplotlib\n' % INTERPRETER,
                         run.stderr)
        self.assertEqual('', run.stdout)
        self.assertFalse(os.path.exists(self.png))

    @unittest.skipUnless(HAS_MATPLOTLIB, 'no matplotlib for ' + INTERPRETER)
    def test_the_servers_default_game_log_is_drawn(self):
        run = self.report('--game-log', os.path.join(DATA, 'match-v6.rcg'))
        self.assertEqual((0, ''), (run.returncode, run.stderr))
        with open(self.png, 'rb') as f:
            self.assertEqual(b'\x89PNG', f.read(4))

    @unittest.skipUnless(HAS_MATPLOTLIB, 'no matplotlib for ' + INTERPRETER)
    def test_a_compressed_game_log_gets_one_line(self):
        game_log = self.path('match.rcg.gz')
        with open(os.path.join(DATA, 'match-v6.rcg'), 'rb') as f, \
                gzip.open(game_log, 'wb') as out:
            out.write(f.read())
        run = self.report('--game-log', game_log)
        self.assertEqual(1, run.returncode)
        self.assertEqual('report: %s: a compressed (gzip) game log: unpack '
                         'it with gunzip, or let the server write it '
                         'uncompressed (server::game_log_compression=0)\n'
                         % game_log, run.stderr)
        self.assertFalse(os.path.exists(self.png))


def write_lines(path, lines):
    with open(path, 'w') as f:
        f.write(''.join(line + '\n' for line in lines))


def event(name, cycle, stopped=0, **fields):
    return json.dumps(dict(event=name, cycle=cycle, stopped=stopped,
                           **fields))


def player(side, unum, type_id, stamina=8000, capacity=130600):
    """A player of a version 5 show line."""
    return ('((%s %d) %d 0x1 0 0 0 0 0 0 (v h 120) (s %g 1 1 %g) '
            '(c 0 0 0 0 0 0 0 0 0 0 0))'
            % (side, unum, type_id, stamina, capacity))


# A hand-made match of 20 cycles, half time at 10: our player 2 given type
# 9 before kick-off and refreshed with type 5 at cycle 12; opponent 4
# determined rightly as type 11, opponent 7 wrongly as type 3 (it is 6).
MATCH_EVENTS = [
    event('registered', 0, team='Dorvel', side='l', version=13),
    event('substitution', 0, 1, unum=2, type=9, sent=True),
    event('substitution_ok', 0, 2, unum=2, type=9),
    event('play_mode', 0, 5, mode='kick_off_l'),
    event('play_mode', 1, mode='play_on'),
    event('opponent_substitution', 1, unum=4),
    event('opponent_substitution', 1, unum=7),
    event('determined', 3, unum=4, type=11, check=None),
    event('determined', 4, unum=7, type=3, check=None),
    event('play_mode', 6, mode='goal_l_1'),
    event('play_mode', 7, mode='play_on'),
    event('play_mode', 10, mode='half_time'),
    event('play_mode', 12, 1, mode='kick_off_r'),
    event('refresh', 12, 2, unum=2, type=5, reason='capacity ran out',
          saving=321, sent=True),
    event('substitution', 12, 2, unum=2, type=5, sent=True),
    event('substitution_ok', 12, 3, unum=2, type=5),
    event('play_mode', 13, mode='play_on'),
] + [event('condition', c, own=[dict(unum=2, type=9, stamina=8000 - c,
                                     effort=1, recovery=1,
                                     capacity=130600 - 100 * c)],
           opponent=[]) for c in range(1, 21)] + [
    event('play_mode', 20, mode='time_up'),
    event('end', 20, reason='game_over', status=0),
]


def match_game_log(teams=('Dorvel', 'Opponent'), cycles=20):
    lines = ['ULG5', '(playmode 1 kick_off_l)',
             '(team 1 %s %s 0 0)' % teams]
    for cycle in range(1, cycles + 1):
        lines.append('(show %d ((b) 0 0 0 0) %s %s %s)' % (
            cycle, player('l', 2, 9 if cycle < 12 else 5, 7990 - cycle),
            player('r', 4, 11), player('r', 7, 6)))
    lines += ['(team %d %s %s 1 0)' % ((cycles,) + teams),
              '(playmode %d time_over)' % cycles]
    return lines


# What the figure holds: every text in it and on its axes, the labels of
# its legends and the number of condition lines of each kind.
LOOK = """
import importlib.machinery, json, sys
report = importlib.machinery.SourceFileLoader('report', sys.argv[1]
                                              ).load_module()
events = report.coach_events.read(sys.argv[2])
game = report.gamelog.read_game_log(sys.argv[3]) if sys.argv[3] else None
fig = report.figure(events, game)
texts = [t.get_text() for t in fig.texts]
legends = []
lines = {}
for ax in fig.axes:
    texts += [t.get_text() for t in ax.texts] + [ax.get_title('left')]
    if ax.get_legend():
        legends += [t.get_text() for t in ax.get_legend().get_texts()]
    for line in ax.get_lines():
        lines[line.get_gid()] = lines.get(line.get_gid(), 0) + 1
print(json.dumps(dict(texts=texts, legends=legends, lines=lines)))
"""


@unittest.skipUnless(HAS_MATPLOTLIB, 'no matplotlib for ' + INTERPRETER)
class MatchFigureTest(unittest.TestCase):

    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.addCleanup(self.scratch.cleanup)
        self.events = self.path('Dorvel-coach.jsonl')
        write_lines(self.events, MATCH_EVENTS)

    def path(self, name):
        return os.path.join(self.scratch.name, name)

    def game_log(self, **match):
        path = self.path('match.rcg')
        write_lines(path, match_game_log(**match))
        return path

    def look(self, game_log=None):
        run = subprocess.run([INTERPRETER, '-c', LOOK, REPORT, self.events,
                              game_log or ''], capture_output=True,
                             text=True, timeout=120)
        self.assertEqual(0, run.returncode, run.stderr)
        return json.loads(run.stdout)

    def test_with_the_game_log(self):
        figure = self.look(self.game_log())
        texts = figure['texts']
        self.assertIn('Dorvel 1 : 0 Opponent', texts)
        self.assertIn('the coach (left side) ended at cycle 20: game_over, '
                      'exit status 0', texts)
        self.assertIn('substitutions before kick-off: 1 (1 confirmed); '
                      'refreshes: 1 (1 confirmed); opponent types '
                      'determined: 2 (1 right, 1 wrong against the game '
                      'log)', texts)
        self.assertIn('refresh: type 5, capacity ran out, saves 321 cycles',
                      texts)
        self.assertIn('type 9', texts)
        self.assertIn('type 11 \u2713', texts)
        self.assertIn('type 3 \u2717 (true 6)', texts)
        self.assertIn('half time', figure['legends'])
        self.assertIn('true (game log)', figure['legends'])
        # Stamina and capacity, estimated and true, of each field player.
        self.assertEqual(20, figure['lines']['estimated'])
        self.assertEqual(20, figure['lines']['true'])

    def test_without_the_game_log_nothing_is_true(self):
        figure = self.look()
        self.assertIn('Dorvel 1 : 0 the opponent', figure['texts'])
        self.assertIn('type 3', figure['texts'])
        self.assertNotIn('true (game log)', figure['legends'])
        self.assertNotIn('true', figure['lines'])
        self.assertEqual(20, figure['lines']['estimated'])

    def test_a_game_log_of_another_match_is_refused(self):
        png = self.path('match.png')
        for match, what in (
                ({'teams': ('Other', 'Opponent')}, 'Other (left) against '
                 'Opponent (right), 20 cycles'),
                ({'teams': ('Opponent', 'Dorvel')}, 'Opponent (left) against '
                 'Dorvel (right), 20 cycles'),
                ({'cycles': 30}, 'Dorvel (left) against Opponent (right), '
                 '30 cycles')):
            with self.subTest(**match):
                game_log = self.game_log(**match)
                run = subprocess.run([REPORT, self.events, '-o', png,
                                      '--game-log', game_log],
                                     capture_output=True, text=True,
                                     timeout=120)
                self.assertEqual(1, run.returncode)
                self.assertEqual(
                    'report: %s is the game log of another match: %s; the '
                    'event log is of Dorvel on the left side, 20 cycles\n'
                    % (game_log, what), run.stderr)
                self.assertFalse(os.path.exists(png))


if __name__ == '__main__':
    unittest.main(verbosity=2)
