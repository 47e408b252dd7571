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

import argparse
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
NO_SERVER = ('no soccer server: RCSSSERVER names none and rcssserver is '
             'not on PATH')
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
                   'until grep -qs "players registered" players.out; do\n'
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


def check_end_event(match):
    end = coach_events.end(match.events)
    if not end or (end['reason'], end['status']) != ('game_over', 0):
        return ['the event log ends with %s, not game_over and status 0'
                % end]
    return []


@unittest.skipUnless(SERVER and os.access(SERVER, os.X_OK), NO_SERVER)
class StartScript(unittest.TestCase):

    def test_a_match_through_the_start_script(self):
        """The coach ends with the match, status 0; registers after its
        players; substitutes before kick-off; reads the configuration in
        the team's folder (the logo it asks for)."""
        workdir = tempfile.mkdtemp(prefix='start-script.')
        problems = ['the match could not be played']
        try:
            match = StartScriptMatch(workdir).play()
            problems = [p for check in (
                cm.check_exit, check_end_event, cm.check_registration,
                cm.check_substitution, cm.check_tiles) for p in check(match)]
            self.assertEqual([], problems, match.diagnosis())
        finally:
            if problems:
                print('files of the match kept in %s' % workdir,
                      file=sys.stderr)
            else:
                shutil.rmtree(workdir, ignore_errors=True)


def main():
    global COACH
    parser = argparse.ArgumentParser()
    parser.add_argument('--coach', required=True, help='the coach program')
    args, rest = parser.parse_known_args()
    COACH = os.path.abspath(args.coach)
    if not (SERVER and os.access(SERVER, os.X_OK)):
        print('skipped: %s' % NO_SERVER)
        sys.exit(SKIPPED)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == '__main__':
    main()
