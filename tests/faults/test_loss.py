"""Loss tests: the coach program against the simulated server through a
relay that loses, duplicates and delays datagrams by rule (one named
datagram, or a share of all of them), as a loaded network does.  Whatever is
lost, the coach registers and sees when the server is there, exits 1 when
it never registered, and never determines an opponent's type wrongly.

Run: python3 tests/faults/test_loss.py --coach PATH/dorvel_coach \
         --server tools/simserver/simserver.py [unittest arguments]
"""

import argparse
import os
import sys
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, '..', 'e2e'))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tools'))

import coach_events  # noqa: E402
import coach_match  # noqa: E402
import harness  # noqa: E402

PROGRAM = None
SERVER = None

# Long enough for the opponent's substitutions to be seen and told apart.
MATCH = ['--half-time', '10', '--opp-sub-prob', '0.6']
# Real time, for random loss: a lost (think) or (done) would otherwise
# stall a synchronous server for its whole think timeout.
REAL_TIME = ['--no-sync', '--step-ms', '100']
COACH = ['--event_logging', '--offline_logging', '--use_team_graphic', 'true']

# Each datagram that, lost alone, once left the coach blind or wrong.
SINGLE_LOSSES = [
    ('init_reply', 'server', r'\(init [lr] ok\)'),
    ('init', 'coach', r'\(init '),
    ('server_param', 'server', r'\(server_param '),
    ('player_param', 'server', r'\(player_param '),
    ('player_type_0', 'server', r'\(player_type \(id 0\)'),
    ('player_type_7', 'server', r'\(player_type \(id 7\)'),
    ('player_type_16', 'server', r'\(player_type \(id 16\)'),
    ('eye', 'coach', r'\(eye on\)'),
    ('ok_eye', 'server', r'\(ok eye on\)'),
    ('ok_compression', 'server', r'\(ok compression '),
]


class LossCase(unittest.TestCase):

    def play(self, rules, server_options=(), coach_options=()):
        """One match through a relay with rules; (coach status, truth,
        events, relay, the seconds from the coach's start to the first
        registration reply and the first view it was given)."""
        with harness.Match(PROGRAM, SERVER, list(MATCH) + list(server_options),
                           COACH + list(coach_options), rules=rules) as match:
            began = time.monotonic()
            relay = match.relay
            status, _, truth = match.finish()
            err = match.coach.err()
            found = harness.SANITIZER_REPORT.search(err)
            self.assertIsNone(found, err[-3000:])
            events = coach_events.read(match.coach.event_log)
            # The side comes with the registration's reply, or, when that
            # was lost, with the team names.
            registered = relay.first_forwarded(('(init ', '(ok team_names '), began)
            seeing = relay.first_forwarded(('(see_global ',), began)
            return status, truth, events, relay, registered, seeing, err

    def assertNothingWrong(self, truth, events):
        found = coach_match.determinations(events)
        self.assertEqual([], coach_match.wrong_determinations(truth, found))
        return found


class SingleLosses(LossCase):
    """One named datagram lost: registered, seeing, exit 0, nothing wrong;
    where the lost datagram holds the server's parameters, nothing that
    needs them is done (a lost player type leaves only that type out of the
    substitutions)."""

    def check_single(self, name, sender, pattern):
        compression = name == 'ok_compression'
        rules = harness.LossRules(named=[(sender, pattern)])
        status, truth, events, relay, _, _, err = self.play(
            rules, coach_options=['--compression', '1'] if compression else [])
        self.assertEqual([sender], [s for s, _ in rules.lost], name)
        self.assertEqual(0, status, err[-2000:])
        self.assertTrue(coach_events.named(events, 'registered'), name)
        self.assertTrue(any(t and t.startswith('(see_global ')
                            for t in relay.server_texts), name)
        found = self.assertNothingWrong(truth, events)
        self.assertFalse('unsupported Message' in err, name)
        substitutions = coach_match.commands(truth, 'change_player_type')
        if name.startswith('player_type'):
            # The substitutions choose among the types that came; nothing
            # is determined without the whole table.
            lost = ' %s)' % name.split('_')[-1]
            self.assertEqual([], found, name)
            self.assertEqual(10, len(substitutions), name)
            self.assertEqual([], [c['text'] for c in substitutions
                                  if c['text'].endswith(lost)], name)
            self.assertTrue(coach_events.named(events, 'parameters_missing'),
                            name)
        elif name.startswith(('server_param', 'player_param')):
            # The server never sends its parameters again.
            self.assertEqual([], found, name)
            self.assertEqual([], substitutions, name)
            self.assertTrue(coach_events.named(events, 'parameters_missing'),
                            name)
        else:
            self.assertEqual(10, len(substitutions), name)
            self.assertTrue(found, name)

    def test_each_single_loss(self):
        for name, sender, pattern in SINGLE_LOSSES:
            with self.subTest(name):
                self.check_single(name, sender, pattern)


class RandomLoss(LossCase):
    """A share of all datagrams lost, both ways, in real time."""

    def check_share(self, loss, seed, compression=False):
        rules = harness.LossRules(loss=loss, seed=seed)
        status, truth, events, _, registered, seeing, err = self.play(
            rules, REAL_TIME, ['--compression', '1'] if compression else [])
        self.assertEqual(0, status, err[-2000:])
        self.assertIsNotNone(registered)
        self.assertIsNotNone(seeing)
        # How soon is the machine's to say as much as the coach's: a figure
        # to read, not a bound.
        print('%d%% lost, seed %d: registered after %.2f s, seeing after '
              '%.2f s' % (loss * 100, seed, registered, seeing),
              file=sys.stderr)
        self.assertNothingWrong(truth, events)

    def test_a_tenth_lost(self):
        for seed, compression in ((1, False), (2, True)):
            with self.subTest(seed=seed, compression=compression):
                self.check_share(0.1, seed, compression)

    def test_three_tenths_lost(self):
        self.check_share(0.3, 3)


class DuplicatesAndDelays(LossCase):

    def test_a_tenth_duplicated_and_a_tenth_late(self):
        rules = harness.LossRules(duplicate=0.1, delay=0.1, seed=4)
        status, truth, events, _, _, _, err = self.play(rules, REAL_TIME)
        self.assertEqual(0, status, err[-2000:])
        self.assertTrue(self.assertNothingWrong(truth, events))


class NoAnswer(LossCase):
    """Every registration lost: the coach gives up and says it never
    registered."""

    def test_every_registration_lost(self):
        rules = harness.LossRules(named=[('coach', r'\(init ')] * 1000)
        with harness.Match(PROGRAM, SERVER, MATCH,
                           COACH + ['--server_wait_seconds', '2'],
                           rules=rules) as match:
            status = match.coach.wait()
            self.assertEqual(1, status)
            self.assertGreater(len(rules.lost), 1, 'the registration was '
                               'never sent again')
            events = coach_events.read(match.coach.event_log)
            self.assertEqual('never_registered', coach_events.end(events)['reason'])


def main(argv):
    global PROGRAM, SERVER
    parser = argparse.ArgumentParser()
    parser.add_argument('--coach', required=True)
    parser.add_argument('--server', required=True)
    args, rest = parser.parse_known_args(argv)
    PROGRAM, SERVER = args.coach, args.server
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == '__main__':
    main(sys.argv[1:])
