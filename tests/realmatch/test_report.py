"""scripts/report as a user meets it: without matplotlib it says in one
line what is missing and how to install it; it draws the true condition from
the server's default game log (version 6, tests/data/realmatch/match-v6.rcg)
beside a hand-made event log, and answers a game log it cannot read with one
line that says why.

Run: python3 tests/realmatch/test_report.py
"""

import gzip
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


if __name__ == '__main__':
    unittest.main(verbosity=2)
