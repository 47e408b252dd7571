#!/usr/bin/env python3
"""End-to-end tests: the coach program plays short matches against the
simulated server over loopback UDP, and what it sent, printed and logged is
judged against the server's ground truth.

Run: python3 tests/e2e/test_coach_match.py --coach PATH/dorvel_coach \
         --server tools/simserver/simserver.py [TestClass ...]
"""

import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import coach_match as cm  # noqa: E402

COACH = None
SERVER = None


class MatchCase(unittest.TestCase):
    """A test class whose tests look at one match played in setUpClass."""

    seed = 13
    server_args = []
    coach_args = []

    @classmethod
    def setUpClass(cls):
        cls.workdir = tempfile.mkdtemp(prefix='e2e.')
        cls.match = cm.Match(COACH, SERVER, cls.workdir,
                             ['--seed', str(cls.seed)] + cls.server_args,
                             cls.coach_args)
        try:
            cls.match.play()
        except cm.MatchError:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.match.close()
        shutil.rmtree(cls.workdir, ignore_errors=True)

    def assertCheck(self, check):
        self.assertEqual([], check(self.match), self.match.diagnosis())


class MatchChecks:
    """What every complete match must show, from registration to goodbye."""

    def test_exits_normally(self):
        self.assertCheck(cm.check_exit)

    def test_registers_then_talks_to_the_servers_own_port(self):
        self.assertCheck(cm.check_registration)

    def test_asks_for_the_global_view(self):
        self.assertCheck(cm.check_eye)

    def test_ten_type_changes_accepted_before_kick_off(self):
        self.assertCheck(cm.check_substitution)

    def test_refreshes_after_kick_off_allowed_and_accepted(self):
        self.assertCheck(cm.check_refreshes)

    def test_all_built_in_tiles_acknowledged_before_kick_off(self):
        self.assertCheck(cm.check_tiles)

    def test_done_for_every_think(self):
        self.assertCheck(cm.check_think_done)

    def test_bye_at_time_over(self):
        self.assertCheck(cm.check_bye)

    def test_determines_every_telling_opponent_and_none_wrongly(self):
        telling = [e for _, e, _ in cm.type_periods(self.match.truth)
                   if cm.motion_tells(self.match.truth, e)]
        # The seed is chosen so that some opponents can be told apart.
        self.assertTrue(telling, 'no opponent type can be told apart; '
                        'choose another seed')
        self.assertCheck(cm.check_determinations)

    def test_announcements_accepted_and_up_to_date(self):
        self.assertTrue(cm.announcements(self.match.truth),
                        'no announcement' + self.match.diagnosis())
        self.assertCheck(cm.check_announcements)

    def test_event_log_is_complete_and_agrees_with_the_output(self):
        self.assertCheck(cm.check_event_log)


class SynchronousMatch(MatchChecks, MatchCase):

    def test_report_draws_the_event_log(self):
        png = self.match.path('match.png')
        self.assertIsNone(cm.draw(self.match, png))
        with open(png, 'rb') as f:
            head = f.read(24)
        # The signature, then the header chunk: width and height.
        self.assertEqual(b'\x89PNG\r\n\x1a\n', head[:8])
        self.assertEqual(b'IHDR', head[12:16])
        # Three panels: our players' types, the opponents' types, and a
        # strip of condition for each field player.
        self.assertEqual((1400, 1535), struct.unpack('>II', head[16:24]))


class CompressedMatch(MatchChecks, MatchCase):
    seed = 26
    coach_args = ['--compression', '6']

    def test_both_directions_compressed_once_agreed(self):
        truth = self.match.truth
        self.assertEqual(6, truth['compression'])
        self.assertRegex(self.match.out, r'(?m)^%s coach: \[-?\d+, \d+\] '
                         r'set compression level 6$' % cm.TEAM)
        coach = [c for c in truth['commands'] if c['port'] == 'coach']
        first = next(i for i, c in enumerate(coach) if c['compressed'])
        plain = [c['text'][:40] for c in coach[first:] if not c['compressed']]
        self.assertEqual([], plain)
        # Messages the coach could not inflate would show as unsupported.
        self.assertNotIn('received unsupported Message', self.match.err)


class OfflineReplay(MatchCase):
    seed = 5

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # The replay writes its own event log where the match wrote one; the
        # match's is removed first, so that a replay writing none cannot pass.
        cls.online_events = cls.match.events
        os.remove(cls.match.event_log)
        command = [COACH, '-t', cm.TEAM, '--log_dir', cls.workdir,
                   '--offline_client_mode', '--event_logging',
                   '--use_team_graphic', 'true']
        cls.replay = subprocess.run(command, capture_output=True, text=True,
                                    errors='replace',
                                    timeout=cm.COACH_TIMEOUT)

    def test_online_log_holds_every_message_up_to_the_end_of_the_game(self):
        with open(self.match.path('server.ocl')) as f:
            sent = f.read()
        logged = cm.read_text(self.match.coach_ocl)
        # What comes after the end word may be left unread.
        self.assertTrue(sent.startswith(logged), 'log is not what was sent')
        self.assertRegex(logged, r'\n\(hear \d+ referee time_(up|over)\)\n')

    def test_replay_reproduces_the_event_log(self):
        self.assertEqual(0, self.replay.returncode, self.replay.stderr[-2000:])
        online = self.online_events
        self.assertTrue(cm.determinations(online))
        self.assertTrue(cm.coach_events.named(online, 'announcement'))
        # Everything the coach concluded and did, at the same times. (Play
        # modes may differ: online the rest of the batch that ended the
        # game is still read.)
        kinds = ('registered', 'player_types', 'substitution',
                 'substitution_ok', 'opponent_substitution', 'determined',
                 'announcement', 'announcement_ok', 'refusal', 'end')
        self.assertEqual(cm.coach_events.named(online, *kinds),
                         cm.coach_events.named(self.match.events, *kinds))
        self.assertIn('%s coach: finished.' % cm.TEAM,
                      self.replay.stdout.split('\n'))


class Termination(unittest.TestCase):
    """SIGTERM in the middle of a long match."""

    DONES_BEFORE_SIGNAL = 100  # well past kick-off, long before the end

    def setUp(self):
        workdir = tempfile.mkdtemp(prefix='e2e.')
        self.addCleanup(shutil.rmtree, workdir, ignore_errors=True)
        self.match = cm.Match(COACH, SERVER, workdir,
                              ['--seed', '7', '--half-time', '300',
                               '--verbose'])
        self.addCleanup(self.match.close)

    def wait_for_dones(self, count):
        deadline = time.monotonic() + cm.COACH_TIMEOUT
        while time.monotonic() < deadline and self.match.coach.poll() is None:
            log = cm.read_text(self.match.path('server.err'))
            if log.count('recv (done) ->') >= count:
                return
            time.sleep(0.05)
        self.fail('the match did not get going' + self.match.diagnosis())

    def test_sigterm_says_goodbye_and_leaves_a_complete_log(self):
        self.match.start()
        self.wait_for_dones(self.DONES_BEFORE_SIGNAL)
        self.match.coach.send_signal(signal.SIGTERM)
        self.match.finish()
        diagnosis = self.match.diagnosis()
        self.assertEqual(1, self.match.coach.returncode, diagnosis)
        self.assertIn('Killed. Exiting...', self.match.err.split('\n'))
        self.assertIn('%s coach: finished.' % cm.TEAM,
                      self.match.out.split('\n'))
        truth = self.match.truth
        self.assertEqual('bye', truth['end'], diagnosis)
        self.assertLess(truth['last_cycle'], truth['cycles'])
        # Complete: every message up to the last one answered, in order.
        with open(self.match.path('server.ocl')) as f:
            sent = f.read()
        logged = cm.read_text(self.match.coach_ocl)
        self.assertTrue(logged.endswith('\n'))
        self.assertTrue(sent.startswith(logged), 'log is not what was sent')
        self.assertGreaterEqual(logged.count('\n(think)\n'), truth['dones'])
        # The event log too: every line an event, the end last.
        events = cm.coach_events.read(self.match.event_log)
        self.assertTrue(cm.coach_events.named(events, 'play_mode'))
        end = cm.coach_events.end(events)
        self.assertIsNotNone(end, events[-1:])
        self.assertEqual(('signal', 1), (end['reason'], end['status']))


class ReadmeExample(unittest.TestCase):
    """The report of one short match, as the demo shows it."""

    def test_report_of_a_short_match(self):
        run = subprocess.run(
            [sys.executable, cm.__file__, '--coach', COACH, '--server',
             SERVER], capture_output=True, text=True, errors='replace',
            timeout=cm.COACH_TIMEOUT + cm.SERVER_TIMEOUT)
        self.assertEqual(0, run.returncode, run.stdout + run.stderr)
        for heading in ('Player types offered', 'substitutions (before kick-off',
                        'Opponent types the coach determined',
                        'Announcements', 'Checks: all passed'):
            self.assertIn(heading, run.stdout)
        self.assertRegex(run.stdout, re.compile(r'true type +\d+ +right$',
                                                re.M))


def main():
    global COACH, SERVER
    args = sys.argv[1:]
    for option in ('--coach', '--server'):
        if option not in args or args.index(option) + 1 >= len(args):
            sys.exit('usage: %s --coach PATH --server PATH [TestClass ...]'
                     % sys.argv[0])
        i = args.index(option)
        value = os.path.abspath(args[i + 1])
        del args[i:i + 2]
        if option == '--coach':
            COACH = value
        else:
            SERVER = value
    unittest.main(argv=[sys.argv[0]] + args, verbosity=2)


if __name__ == '__main__':
    main()
