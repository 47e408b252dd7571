#!/usr/bin/env python3
"""The coach against the real soccer server (rcssserver 19): whole matches
with scripted teams (tools/realmatch) and a short one with a real team
(WrightEagle BASE), judged against the server's own game log, a refused
start, a coach that waits for its players, and the match runner's own
faults.

Run: python3 tests/e2e/test_real_server.py --coach PATH/dorvel_coach \
         [TestClass ...]

The server is RCSSSERVER, else rcssserver on PATH; WrightEagle BASE is the
folder WRIGHTEAGLE_DIR, else /opt/wrighteagle.  Where a peer is missing its
tests are skipped with the reason, and when every test asked for is, the
program exits 77 (ctest shows it as skipped).
"""

import os
import shutil
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import coach_match as cm  # noqa: E402
from coach_match import runner  # noqa: E402

COACH = None
SERVER, NO_SERVER = runner.installed_server()
WRIGHTEAGLE, NO_WRIGHTEAGLE = runner.installed_wrighteagle()
SKIPPED = 77


def needs_server(cls):
    return unittest.skipUnless(SERVER, NO_SERVER)(cls)


def needs_wrighteagle(cls):
    return unittest.skipUnless(WRIGHTEAGLE, NO_WRIGHTEAGLE)(cls)


def group_members(pgid):
    """The processes still in a process group."""
    found = []
    for pid in os.listdir('/proc'):
        if not pid.isdigit():
            continue
        try:
            with open('/proc/%s/stat' % pid) as f:
                fields = f.read().rsplit(')', 1)[1].split()
        except OSError:
            continue
        if int(fields[2]) == pgid:
            found.append(int(pid))
    return found


class RealMatchCase(unittest.TestCase):
    """A test class whose tests look at one real match played in
    setUpClass."""

    seed = 1
    sync = True
    half_time = 30
    coach_args = []
    style = 'mixed'
    opponent_style = None
    server_args = []
    wrighteagle = False  # WrightEagle BASE on both sides

    @classmethod
    def setUpClass(cls):
        cls.workdir = tempfile.mkdtemp(prefix='real.')
        real_team = WRIGHTEAGLE if cls.wrighteagle else None
        cls.match = cm.RealServerMatch(COACH, SERVER, cls.workdir,
                                       seed=cls.seed, sync=cls.sync,
                                       half_time=cls.half_time,
                                       coach_args=cls.coach_args,
                                       style=cls.style,
                                       server_args=cls.server_args,
                                       opponent_style=cls.opponent_style,
                                       own_wrighteagle=real_team,
                                       opponent_wrighteagle=real_team)
        try:
            cls.match.play()
        except cm.MatchError:
            cls.keep_files()
            raise

    @classmethod
    def keep_files(cls):
        print('files of the match kept in %s' % cls.workdir, file=sys.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.workdir, ignore_errors=True)

    def assertCheck(self, check):
        problems = check(self.match)
        if problems:
            type(self).tearDownClass = classmethod(lambda cls: None)
            self.keep_files()
        self.assertEqual([], problems, self.match.diagnosis())


class RealMatchChecks:
    """What every whole match on the real server must show."""

    def test_exits_normally_with_one_finish_line(self):
        self.assertCheck(cm.check_exit)

    def test_registers_after_its_players(self):
        self.assertCheck(cm.check_registration)

    def test_asks_for_the_global_view(self):
        self.assertCheck(cm.check_eye)

    def test_ten_type_changes_accepted_before_kick_off(self):
        self.assertCheck(cm.check_substitution)

    def test_refreshes_after_kick_off_allowed_and_accepted(self):
        self.assertCheck(cm.check_refreshes)

    def test_every_tile_acknowledged_before_kick_off(self):
        self.assertCheck(cm.check_tiles)

    def test_no_error_or_warning_from_the_server(self):
        self.assertCheck(cm.check_no_refusal)

    def test_done_for_every_think(self):
        self.assertCheck(cm.check_think_done_real)

    def test_leaves_at_time_over(self):
        self.assertCheck(cm.check_left_at_time_over)

    # Whether every substituted opponent that played must be determined;
    # none may be determined wrongly in any match.
    all_determined = True

    def test_every_substituted_opponent_determined_none_wrongly(self):
        truth = self.match.truth
        substituted = [e for _, e, _ in cm.type_periods(truth)
                       if e['by'] != 'initial']
        self.assertTrue(substituted, 'no opponent was substituted')
        if self.all_determined:
            self.assertCheck(cm.check_every_determination)
        else:
            self.assertCheck(lambda match: cm.wrong_determinations(
                match.truth, cm.determinations(match.events)))

    def test_announcements_equal_the_truth_when_sent(self):
        self.assertTrue(cm.announcements(self.match.truth),
                        'no announcement' + self.match.diagnosis())
        self.assertCheck(cm.check_announcements)
        for command, items in cm.announcements(self.match.truth):
            # A change in the very step the coach spoke may not be known.
            for unum, type_id in items.items():
                if type_id == -1:
                    continue
                truth = {cm.type_at_step(self.match.truth, unum,
                                         command['step'], concurrent)
                         for concurrent in (True, False)}
                self.assertIn(type_id, truth, 'opponent %d announced at '
                              'cycle %d' % (unum, command['cycle']))

    def test_event_log_is_complete_and_agrees_with_the_output(self):
        self.assertCheck(cm.check_event_log)

    def test_picture_drawn_with_the_game_log_of_the_match(self):
        # The report refuses a game log of another match: this one must
        # be taken as the event log's own.
        failure = cm.draw(self.match, os.path.join(self.workdir,
                                                   'match.png'))
        if failure and 'matplotlib is missing' in failure:
            self.skipTest(failure)
        self.assertIsNone(failure)


@needs_server
class RealSynchronousMatch(RealMatchChecks, RealMatchCase):
    """Substitutions by the opponent before kick-off (a field player and
    the goalie) and at half time."""

    def test_opponent_substitutions_at_kick_off_and_half_time(self):
        history = self.match.truth['type_history'][
            cm.opponent_side(self.match.truth)]
        half = self.half_time * 10
        for cycle, unum, type_id in runner.OPPONENT_SUBS:
            start = half if cycle == 'half' else 0
            self.assertIn((start, type_id),
                          [(e['cycle'], e['type']) for e in history[str(unum)]],
                          'opponent %d' % unum)


@needs_server
class RealTimeCompressedMatch(RealMatchChecks, RealMatchCase):
    """A short match at 100 ms a cycle, the traffic compressed."""

    sync = False
    half_time = 15
    seed = 2
    coach_args = ['--compression', '6']

    def test_compression_agreed(self):
        self.assertIn('(ok compression 6)', self.match.truth['received'])
        self.assertRegex(self.match.out, r'(?m)^%s coach: \[-?\d+, \d+\] '
                         r'set compression level 6$' % cm.TEAM)
        self.assertNotIn('received unsupported Message', self.match.err)


@needs_server
class RealRefreshMatch(RealMatchChecks, RealMatchCase):
    """Our hard workers with a stamina capacity that runs out in each half:
    the coach gives worn-out players a fresh start after kick-off.  The
    opponent plays as usual, turning often enough to be identified."""

    seed = 6
    style = 'work'
    opponent_style = 'mixed'
    server_args = ['server::stamina_capacity=8000']
    coach_args = ['--refresh_substitutions', 'true']
    # With our hard workers, the analysis of some opponents can keep
    # starting over after a drop ball (about one run in three; the coach
    # without refreshes too, seen with seed 4): identification is judged by
    # the other matches.
    all_determined = False

    def test_refreshes_made_and_logged_with_their_reason(self):
        refreshes = cm.coach_events.named(self.match.events, 'refresh')
        # A match may give no stoppage where a spent player's refresh saves
        # enough (seen: none in the first half, the second's at 75 cycles
        # and at 25 before its end); with none made, no stoppage may have
        # begun with a player worn and time left, the game log shows.
        if not refreshes:
            self.assertEqual([], cm.owed_refreshes(self.match.workdir, 0),
                             'no refresh' + self.match.diagnosis())
        for e in refreshes:
            self.assertTrue(e['reason'] and e['saving'] > 0, e)
        game = cm.gamelog.read_game_log(self.match.run.game_log)
        side = self.match.truth['coach_side']
        quarter = game.server_param['stamina_capacity'] / 4
        for e in refreshes:
            # Never a player still fresh, the server's own figures say.
            before = game.players(e['cycle'] - 1)[(side, e['unum'])]
            self.assertTrue(before.recovery < 1 or before.capacity <= quarter,
                            (e, before))
            after = game.players(e['cycle'] + 1)[(side, e['unum'])]
            self.assertEqual(e['type'], after.type, e)
            self.assertEqual(1.0, after.recovery, e)

    def test_no_worn_player_left_while_substitutions_remain(self):
        self.assertCheck(cm.check_refreshes_owed)


@needs_wrighteagle
@needs_server
class RealTeamMatch(RealMatchCase):
    """WrightEagle BASE on both sides, in real time (it is written for it),
    for 300 cycles: our coach for the left side instead of their own, the
    scripted coach for the right side."""

    sync = False
    half_time = 15
    seed = 3
    wrighteagle = True

    def test_registers_substitutes_and_ends_normally(self):
        self.assertCheck(cm.check_exit)
        self.assertCheck(cm.check_registration)
        self.assertCheck(cm.check_substitution)
        self.assertCheck(cm.check_event_log)

    def test_opponents_the_scripted_coach_substituted_determined(self):
        truth = self.match.truth
        found = cm.determinations(self.match.events)
        self.assertEqual([], cm.wrong_determinations(truth, found))
        history = truth['type_history'][cm.opponent_side(truth)]
        scripted = [(u, t) for _, u, t in runner.OPPONENT_SUBS]
        for unum, type_id in scripted:
            entry = [e for e in history[str(unum)] if e['type'] == type_id]
            self.assertTrue(entry, 'opponent %d never type %d'
                            % (unum, type_id))
            # Determined once its views told the type apart.
            if entry[0]['telling']:
                self.assertIn((unum, type_id),
                              [(d['unum'], d['type']) for d in found],
                              self.match.diagnosis())


@needs_server
class RealFailedStart(unittest.TestCase):
    """The coach registered before any of its players is refused."""

    def test_no_such_team_ends_the_run(self):
        workdir = tempfile.mkdtemp(prefix='real.')
        self.addCleanup(shutil.rmtree, workdir, ignore_errors=True)
        match = cm.RealServerMatch(COACH, SERVER, workdir, coach_first=True)
        match.play()
        self.assertEqual(1, match.coach.returncode, match.diagnosis())
        self.assertEqual(1, match.out.split('\n').count(
            '%s coach: finished.' % cm.TEAM), match.diagnosis())
        self.assertEqual(['(error no_such_team)'],
                         cm.read_text(match.coach_ocl).split('\n')[:-1])
        self.assertIn('refused the registration: no_such_team', match.err)
        end = cm.coach_events.end(match.events)
        self.assertEqual(('registration_refused', 1),
                         (end['reason'], end['status']))


class WrongPortRun(runner.RealMatch):
    """A run whose coach is given another port of the server than the
    online coach's."""

    def __init__(self, port_index, *args, **kwargs):
        super().__init__(*args, **kwargs)
        self.port_index = port_index

    def start_coach(self):
        real = self.ports
        self.ports = [real[0], real[1], real[self.port_index]]
        try:
            super().start_coach()
        finally:
            self.ports = real


@needs_server
class RealWrongPort(unittest.TestCase):
    """A coach given the players' or the trainer's port ends its start at
    once, with one line naming the online coach's port."""

    def test_player_and_trainer_ports_end_the_start(self):
        # The trainer's port answers "(init ok)" in coach mode, and refuses
        # the registration otherwise.
        cases = ((0, "player's", []), (1, "trainer's", []),
                 (1, "trainer's", ['server::coach=true']))
        for index, whose, server_args in cases:
            with self.subTest(whose, server_args=server_args):
                workdir = tempfile.mkdtemp(prefix='real.')
                self.addCleanup(shutil.rmtree, workdir, ignore_errors=True)
                match = cm.RealServerMatch(COACH, SERVER, workdir,
                                           coach_first=True)
                match.run = WrongPortRun(index, SERVER, COACH, workdir,
                                         coach_first=True,
                                         server_args=server_args)
                started = time.monotonic()
                match.play()
                self.assertLess(time.monotonic() - started, 30)
                self.assertEqual(1, match.coach.returncode, match.diagnosis())
                lines = [line for line in match.err.split('\n')
                         if 'server::olcoach_port' in line]
                self.assertEqual(1, len(lines), match.err)
                self.assertIn('registered on a %s port' % whose, lines[0])
                end = cm.coach_events.end(match.events)
                self.assertEqual(('wrong_port', 1),
                                 (end['reason'], end['status']))


@needs_server
class RealWaitForTeam(unittest.TestCase):
    """A coach started three seconds before its players waits for them,
    says so once, and plays the match as if it had come after them."""

    def test_players_three_seconds_after_the_coach(self):
        workdir = tempfile.mkdtemp(prefix='real.')
        self.addCleanup(shutil.rmtree, workdir, ignore_errors=True)
        match = cm.RealServerMatch(COACH, SERVER, workdir, coach_first=True,
                                   players_after=3.0, half_time=5,
                                   coach_args=['--wait_for_team', '10'])
        match.play()
        self.assertEqual(0, match.coach.returncode, match.diagnosis())
        self.assertEqual(1, match.out.count('registering again every half '
                                            'second for up to 10 seconds'),
                         match.diagnosis())
        self.assertNotIn('refused the registration', match.err)
        self.assertNotIn('registered after kick-off', match.err)
        retries = cm.coach_events.named(match.events, 'resent')
        self.assertTrue(retries and all(e['what'] == 'init'
                                        for e in retries), retries)
        self.assertEqual(1, len(cm.coach_events.named(match.events,
                                                      'registered')))
        self.assertTrue(cm.coach_events.named(match.events, 'substitution'))
        end = cm.coach_events.end(match.events)
        self.assertEqual(('game_over', 0), (end['reason'], end['status']))


class RunnerFaults(unittest.TestCase):
    """A run that cannot be completed says why, fails, and leaves nothing
    running."""

    def setUp(self):
        self.workdir = tempfile.mkdtemp(prefix='real.')
        self.addCleanup(shutil.rmtree, self.workdir, ignore_errors=True)

    def fake_server(self, body):
        """A stand-in server binary: a shell script."""
        path = os.path.join(self.workdir, 'fake-server')
        with open(path, 'w') as f:
            f.write('#!/bin/sh\n' + body + '\n')
        os.chmod(path, 0o755)
        return path

    def assertFails(self, match, message):
        with self.assertRaises(runner.RealMatchError) as raised:
            match.play()
        self.assertRegex(str(raised.exception), message)
        self.assertEqual([], group_members(match.group_id))

    def test_server_that_does_not_start(self):
        self.assertFails(
            runner.RealMatch(os.path.join(self.workdir, 'none'), COACH,
                             self.workdir),
            r'the server .*none does not start')
        self.assertFails(
            runner.RealMatch(self.fake_server('echo broken >&2; exit 3'),
                             COACH, self.workdir),
            r'stopped at start, status 3: broken')

    def silent_server(self):
        """A stand-in server that opens the ports but never answers."""
        return self.fake_server(
            'exec "%s" -c "import socket, sys, time\n'
            'for a in sys.argv[1:4]:\n'
            '    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)\n'
            '    s.bind((\'\', int(a.split(\'=\')[1])))\n'
            '    globals()[a] = s\n'
            'time.sleep(600)" "$@"' % sys.executable)

    def test_players_that_cannot_register(self):
        self.assertFails(runner.RealMatch(self.silent_server(), COACH,
                                          self.workdir),
                         r'the own team Dorvel could not register')

    def test_wrighteagle_runs_from_its_own_folder(self):
        folder = os.path.join(self.workdir, 'we')
        os.mkdir(folder)
        self.assertFails(runner.RealMatch('none', COACH, self.workdir,
                                          own_wrighteagle=folder),
                         r'the own team: .*/we holds no executable WEBase '
                         r'\(nor Release/WEBase\)$')
        # The program at the folder's top, or where its own build leaves
        # it: a stand-in that says where and how it was started, and fails.
        # Either way the player runs from the folder, where its conf/ is,
        # in real time and synchronously alike.
        for place, sync in [(p, s) for p in ('', 'Release')
                            for s in (False, True)]:
            with self.subTest(program=os.path.join(place, 'WEBase'),
                              sync=sync):
                program = os.path.join(folder, place, 'WEBase')
                os.makedirs(os.path.dirname(program), exist_ok=True)
                with open(program, 'w') as f:
                    f.write('#!/bin/sh\necho "$(pwd) $0 core $(ulimit -c): '
                            '$@" >&2\nexit 3\n')
                os.chmod(program, 0o755)
                self.assertFails(
                    runner.RealMatch(self.silent_server(), COACH,
                                     self.workdir, sync=sync,
                                     own_wrighteagle=folder),
                    r'the own team Dorvel could not register: its player 1 '
                    r'stopped, status 3: %s %s core 0: -team_name Dorvel '
                    r'-host 127\.0\.0\.1 -port \d+ -coach_port \d+ '
                    r'-olcoach_port \d+ -log_dir \S+/own-logs -goalie on$'
                    % (folder, program))
                os.remove(program)

    @needs_server
    def test_match_that_does_not_end_in_time(self):
        self.assertFails(
            runner.RealMatch(SERVER, COACH, self.workdir, half_time=300,
                             timeout=8),
            r'did not end within 8 seconds')

    @needs_server
    def test_ports_taken_meanwhile_are_picked_again(self):
        taken = runner.free_ports(1)[0]
        holder = runner.socket.socket(runner.socket.AF_INET,
                                      runner.socket.SOCK_DGRAM)
        holder.bind(('', taken))
        self.addCleanup(holder.close)
        picks = iter([[taken, taken + 1, taken + 2]])
        real_free_ports = runner.free_ports
        runner.free_ports = lambda n: next(picks, None) or real_free_ports(n)
        self.addCleanup(setattr, runner, 'free_ports', real_free_ports)
        match = runner.RealMatch(SERVER, COACH, self.workdir, half_time=2)
        match.play()
        self.assertNotEqual(taken, match.ports[0])
        self.assertEqual(0, match.coach.returncode)

    @needs_server
    def test_two_runs_at_once_both_finish(self):
        matches = [runner.RealMatch(SERVER, COACH,
                                    os.path.join(self.workdir, str(i)),
                                    seed=i + 1, half_time=5)
                   for i in range(2)]
        failures = []

        def play(match):
            try:
                match.play()
            except runner.RealMatchError as e:
                failures.append(str(e))
        threads = [threading.Thread(target=play, args=(m,)) for m in matches]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual([], failures)
        self.assertEqual([0, 0], [m.coach.returncode for m in matches])
        self.assertNotEqual(matches[0].ports, matches[1].ports)


def main():
    global COACH
    args = sys.argv[1:]
    if '--coach' not in args or args.index('--coach') + 1 >= len(args):
        sys.exit('usage: %s --coach PATH [TestClass ...]' % sys.argv[0])
    i = args.index('--coach')
    COACH = os.path.abspath(args[i + 1])
    del args[i:i + 2]
    # Only the runner's faults have tests that need no peer.
    if 'RunnerFaults' not in args:
        missing = NO_SERVER or (args == ['RealTeamMatch'] and NO_WRIGHTEAGLE)
        if missing:
            print('skipped: %s' % missing)
            sys.exit(SKIPPED)
    unittest.main(argv=[sys.argv[0]] + args, verbosity=2)


if __name__ == '__main__':
    main()
