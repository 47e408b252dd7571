#!/usr/bin/env python3
"""The example of a team's start script (examples/start.sh) on the real
soccer server: it starts our scripted players (tools/realmatch/team.py) as
a team's own players, then the coach, which must register, make its
substitutions, upload the logo its configuration file in the team's folder
asks for, and end 0 with the match.

Run: python3 tests/e2e/test_start_script.py --coach PATH/dorvel_coach

The server is RCSSSERVER, else rcssserver on PATH; without one the test is
skipped with that reason (exit status 77, a skip for ctest).
"""

import os
import shlex
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import coach_match as cm  # noqa: E402
from coach_match import coach_events, runner  # noqa: E402

START_SCRIPT = os.path.join(cm.SOURCE_DIR, 'examples', 'start.sh')
SERVER = os.environ.get('RCSSSERVER') or shutil.which('rcssserver')
NO_SERVER = 'no soccer server: RCSSSERVER names none and rcssserver is not on PATH'
SKIPPED = 77
COACH = None


class StartScriptRun(runner.RealMatch):
    """A real match in which the start script starts our team: its players
    command starts the scripted players in the background and returns once
    they are registered, as a team's own command returns once its players
    are up."""

    def start_team(self, role, name, extra):
        if role == 'opponent':
            super().start_team(role, name, extra)

    def start_coach(self):
        team_dir = self.path('team')
        os.makedirs(team_dir, exist_ok=True)
        with open(os.path.join(team_dir, 'dorvel_coach.conf'), 'w') as f:
            f.write('use_team_graphic : true\n')
        players = ' '.join(shlex.quote(word) for word in [
            sys.executable, runner.TEAM_PROGRAM, '--port', str(self.ports[0]),
            '--seed', str(self.seed * 2), '--style', self.style])
        env = dict(os.environ, TEAM=runner.OWN_TEAM, COACH=self.coach_path,
                   COACH_PORT=str(self.ports[2]), WAIT_FOR_TEAM='10',
                   PLAYERS=players + ' --host "$HOST" --team "$TEAM"'
                   ' >players.out 2>players.err &\n'
                   'until grep -q "players registered" players.out; do\n'
                   '  kill -0 $! || exit 1; sleep 0.05\n'
                   'done')
        self.coach_command = [START_SCRIPT, runner.HOST, team_dir,
                              '--log_dir', self.workdir, '--offline_logging',
                              '--event_logging'] + self.coach_args
        self.coach = self.own = self.group.start(
            self.coach_command, self.path('coach.out'),
            self.path('coach.err'), env=env)


class StartScriptMatch(cm.RealServerMatch):
    def __init__(self, workdir):
        super().__init__(COACH, SERVER, workdir)
        self.run = StartScriptRun(SERVER, COACH, workdir)


@unittest.skipUnless(SERVER and os.access(SERVER, os.X_OK), NO_SERVER)
class StartScript(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.workdir = tempfile.mkdtemp(prefix='start-script.')
        cls.match = StartScriptMatch(cls.workdir)
        try:
            cls.match.play()
        except cm.MatchError:
            cls.keep_files()
            raise

    @classmethod
    def keep_files(cls):
        cls.tearDownClass = classmethod(lambda cls: None)
        print('files of the match kept in %s' % cls.workdir, file=sys.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.workdir, ignore_errors=True)

    def assertCheck(self, check):
        problems = check(self.match)
        if problems:
            self.keep_files()
        self.assertEqual([], problems, self.match.diagnosis())

    def test_coach_ends_with_the_match_and_status_0(self):
        self.assertCheck(cm.check_exit)
        end = coach_events.end(self.match.events)
        self.assertEqual(('game_over', 0), (end['reason'], end['status'])
                         if end else None, self.match.diagnosis())

    def test_coach_registers_after_the_players(self):
        self.assertCheck(cm.check_registration)

    def test_coach_substitutes_before_kick_off(self):
        self.assertCheck(cm.check_substitution)

    def test_coach_reads_the_configuration_in_the_team_folder(self):
        self.assertCheck(cm.check_tiles)


def main():
    global COACH
    args = sys.argv[1:]
    if '--coach' not in args or args.index('--coach') + 1 >= len(args):
        sys.exit('usage: %s --coach PATH' % sys.argv[0])
    i = args.index('--coach')
    COACH = os.path.abspath(args[i + 1])
    del args[i:i + 2]
    if not (SERVER and os.access(SERVER, os.X_OK)):
        print('skipped: %s' % NO_SERVER)
        sys.exit(SKIPPED)
    unittest.main(argv=[sys.argv[0]] + args, verbosity=2)


if __name__ == '__main__':
    main()
