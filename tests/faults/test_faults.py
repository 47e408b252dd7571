"""Fault tests: the coach program in matches against the simulated server
that go wrong on purpose (malformed, foreign, huge and flooding datagrams, a
server that goes silent, signals at any moment).

Run: python3 tests/faults/test_faults.py --coach PATH/dorvel_coach \
         --server tools/simserver/simserver.py [unittest arguments]
"""

import argparse
import os
import random
import re
import sys
import time
import types
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                '..', '..', 'tools'))

import coach_events  # noqa: E402
import harness  # noqa: E402
from harness import TEAM, Match, deflate, read_text  # noqa: E402

PROGRAM = None
SERVER = None

UNSUPPORTED = ' received unsupported Message : [%s] (%d characters)\n'


def start_match(**kwargs):
    return Match(PROGRAM, SERVER, **kwargs)


class CoachTestCase(unittest.TestCase):

    def assertNoSanitizerReport(self, err):
        found = harness.SANITIZER_REPORT.search(err)
        if found:
            self.fail('sanitizer report in standard error:\n' +
                      err[max(0, found.start() - 200):][:4000])

    def finishCleanly(self, match):
        """Ends the match: both programs exit with status 0 and the coach
        with no sanitizer report. Returns the server's ground truth and the
        coach's standard error."""
        coach_status, server_status, truth = match.finish()
        err = match.coach.err()
        self.assertNoSanitizerReport(err)
        self.assertEqual(0, coach_status, err[-2000:])
        self.assertEqual(0, server_status)
        return truth, err

    def assertDecidedEveryCycle(self, truth):
        """The match ran to its end and every (think) got one (done)."""
        self.assertEqual('bye', truth['end'])
        self.assertEqual(truth['thinks'], truth['dones'])
        self.assertEqual(0, truth['missed_dones'])
        self.assertEqual(0, truth['extra_dones'])
        byes = [c for c in truth['commands'] if c['text'] == '(bye)']
        self.assertTrue(byes)
        self.assertEqual(truth['cycles'], byes[0]['cycle'],
                         'the goodbye came before time was up')

    def assertEventLogEnds(self, match, reason, status):
        """Every line of the coach's event log is an event and the last one
        is the end, with reason and exit status; answers the events."""
        events = coach_events.read(match.coach.event_log)
        end = coach_events.end(events)
        self.assertIsNotNone(end, events[-1:])
        self.assertEqual((reason, status), (end['reason'], end['status']))
        return events


class Injector:
    """Sends one prepared fault to the coach after each of its (done)
    commands in play, until none is left."""

    def __init__(self, faults):
        self.faults = list(faults)

    def __call__(self, relay, text):
        if text == '(done)' and relay.kicked_off and self.faults:
            for data in self.faults.pop(0)(relay):
                relay.inject(data)


def last_view(relay):
    return [t for t in relay.server_texts
            if t and t.startswith('(see_global ')][-1]


def cut_view(view):
    """The view cut inside the numbers of its third player."""
    player = -1
    for _ in range(3):
        player = view.index('((p ', player + 1)
    identifier_end = view.index(')', player) + 1
    return view[:identifier_end + 6]


class MalformedDatagrams(CoachTestCase):
    """Garbage, truncated, oversized and NUL-filled datagrams in the middle
    of a match are reported and dropped; the coach decides every cycle."""

    def run_match(self, compression):
        def wire(data):
            # The bytes as they would travel from the server now.
            return deflate(data, compression) if compression else data

        faults = [
            # A datagram of NUL bytes only: an empty message.
            lambda relay: [wire(b'\0' * 8192)],
            # The message ends at its NUL; what follows must never be read.
            lambda relay: [wire(b'(fault_probe)\0(hear %d referee time_over)\0'
                                % relay.cycle)],
            # Exactly the receive buffer, without a terminating NUL.
            lambda relay: [wire(b'(' + b'x' * 8191)],
            # Longer than the receive buffer, and the largest datagram.
            lambda relay: [b'(' + b'y' * 8192],
            lambda relay: [b'(' + b'z' * 65506],
            # A view cut inside a player's numbers.
            lambda relay: [relay.encode(cut_view(last_view(relay)))],
            # A refusal whose text is not UTF-8.
            lambda relay: [wire(b'(error \xff\xfe probe)\0')],
        ]
        if compression:
            # A compressed view whose second half is lost.
            faults.append(lambda relay: [relay.encode(last_view(relay))[:200]])
        options = ['--offline_logging', '--event_logging']
        if compression:
            options += ['--compression', str(compression)]
        with start_match(server_options=['--garbage-every', '3'],
                         coach_options=options,
                         on_coach=Injector(faults)) as match:
            truth, err = self.finishCleanly(match)
            self.assertEqual(compression, truth['compression'])
            self.assertDecidedEveryCycle(truth)

            self.assertIn(UNSUPPORTED % ('', 0), err)
            self.assertIn(UNSUPPORTED % ('(fault_probe)', 13), err)
            self.assertIn(UNSUPPORTED % ('(' + 'x' * 79 + '...', 8192), err)
            for size in (8193, 65507):
                self.assertRegex(err, r'\*\*\*(WARNING|ERROR)\*\*\*.*\b%d\b'
                                 % size)
            self.assertIn('global_visual_sensor ', err)
            self.assertIn('***ERROR*** invalide message(5) [', err)
            # Dropped datagrams never reach the offline log, and the log
            # still holds one message a line.
            log = read_text(match.coach.offline_log)
            self.assertTrue(log.endswith('\n'))
            self.assertNotIn('y' * 100, log)
            self.assertNotIn('z' * 100, log)
            events = self.assertEventLogEnds(match, 'game_over', 0)
            self.assertIn('(error \\xff\\xfe probe)',
                          [e['text'] for e in
                           coach_events.named(events, 'refusal')])

    def test_plain_datagrams(self):
        self.run_match(0)

    def test_compressed_datagrams(self):
        self.run_match(6)


class ForeignSender(CoachTestCase):
    """Datagrams from another address never reach the coach's reading."""

    def test_referee_time_over_from_another_address_is_ignored(self):
        foreign = '(hear 30 referee time_over)'
        # The foreign datagram is aimed at the coach's own address, so the
        # coach talks to the server directly here.
        with start_match(server_options=['--foreign-at', '30',
                                         '--foreign-text', foreign],
                         coach_options=['--offline_logging'],
                         relay=False) as match:
            truth, err = self.finishCleanly(match)
            sent = [f for f in truth['faults'] if f['kind'] == 'foreign']
            self.assertEqual(30, sent[0]['cycle'])
            self.assertTrue(sent[0]['from'].startswith('127.0.0.2:'), sent)
            self.assertDecidedEveryCycle(truth)
            self.assertNotIn(foreign,
                             read_text(match.coach.offline_log).splitlines())


class SilentServer(CoachTestCase):
    """A server that stops talking is given up after the configured wait."""

    def test_gives_up_after_server_wait_seconds_as_an_unfinished_match(self):
        with start_match(server_options=['--silence-from', '20',
                                         '--silence-wait', '60'],
                         coach_options=['--server_wait_seconds', '1',
                                        '--event_logging'],
                         relay=False) as match:
            coach_status, truth = match.finish_coach()
            err = match.coach.err()
            self.assertNoSanitizerReport(err)
            # Cut short at cycle 20 of 80: its own status and one line.
            self.assertEqual(2, coach_status, err[-2000:])
            self.assertRegex(err, r' \*\*\*ERROR\*\*\* the server went silent at'
                             r' cycle \d+, before the match\'s end at cycle 80:'
                             r' exit status 2\n')
            out = match.coach.out()
            self.assertIn(TEAM + ' coach: waited 1 seconds. server down??\n',
                          out)
            self.assertTrue(out.endswith(TEAM + ' coach: finished.\n'),
                            out[-500:])
            self.assertEqual('silence', truth['end'])
            self.assertEventLogEnds(match, 'server_silent', 2)
            self.assertEqual(20, truth['last_cycle'])
            self.assertEqual(truth['thinks'], truth['dones'])
            # The view comes every cycle, so silence needs no probing; and
            # a server taken for gone gets no goodbye.
            texts = [c['text'] for c in truth['commands']]
            self.assertNotIn('(check_ball)', texts)
            self.assertNotIn('(bye)', texts)


class KilledServer(CoachTestCase):
    """A server killed in the middle of a match ends the coach with the
    status of an unfinished match, not the 0 of a whole one."""

    def test_killed_server_ends_the_coach_with_status_two(self):
        # A long match, killed once the coach has seen it under way.
        with start_match(server_options=['--half-time', '300'],
                         coach_options=['--server_wait_seconds', '1',
                                        '--offline_logging'],
                         relay=False) as match:
            def under_way():
                try:
                    return re.search(r'^\(see_global [1-9]\d+ ',
                                     read_text(match.coach.offline_log), re.M)
                except OSError:
                    return None
            deadline = time.time() + 60
            while time.time() < deadline and not under_way():
                time.sleep(0.05)
            match.server.proc.kill()
            coach_status = match.coach.wait()
            err = match.coach.err()
            self.assertNoSanitizerReport(err)
            self.assertEqual(2, coach_status, err[-2000:])
            self.assertRegex(err, r"the server went silent at cycle \d+,"
                             r" before the match's end at cycle 6000:"
                             r" exit status 2\n")
            self.assertTrue(match.coach.out().endswith(
                TEAM + ' coach: finished.\n'), match.coach.out()[-500:])


class DropFirst:
    """A relay hook that drops the first message starting with prefix."""

    def __init__(self, prefix):
        self.prefix = prefix
        self.dropped = False

    def __call__(self, relay, text):
        if self.dropped or not (text or '').startswith(self.prefix):
            return True
        self.dropped = True
        compression = re.match(r'\(ok compression (\d)\)$', text)
        if compression:
            # The server switches all the same; the relay follows it.
            relay.compression = int(compression.group(1))
        return False


class LostDatagrams(CoachTestCase):
    """One datagram lost on the way costs the coach half a second: it
    registers, sees and plays the whole match, and its event log says what
    it did about the loss."""

    def run_with_loss(self, side, prefix, coach_options=()):
        drop = DropFirst(prefix)
        hooks = {'on_server' if side == 'server' else 'on_coach': drop}
        with start_match(coach_options=['--event_logging'] +
                         list(coach_options), **hooks) as match:
            truth, err = self.finishCleanly(match)
            self.assertTrue(drop.dropped, prefix)
            self.assertDecidedEveryCycle(truth)
            self.assertTrue(truth['eye'])
            events = self.assertEventLogEnds(match, 'game_over', 0)
            self.assertEqual(1, len(coach_events.named(events, 'registered')))
            # The views came from before kick-off on: the substitution
            # before kick-off was made, and nothing was skipped.
            self.assertTrue(coach_events.named(events, 'substitution'))
            self.assertEqual([], coach_events.named(events,
                                                    'late_registration'))
            return truth, err, events

    def resent(self, events):
        return [(e['what'], e['attempt'])
                for e in coach_events.named(events, 'resent')]

    def assertResentAlone(self, what, events):
        """The coach sent again what was lost, and nothing else: its
        second attempt, then, on a machine too busy to answer within a
        fifth of a second, the next ones in turn."""
        resent = self.resent(events)
        self.assertEqual([(what, n) for n in range(2, max(1, len(resent))
                                                   + 2)], resent)

    def test_registration_lost(self):
        _, _, events = self.run_with_loss('coach', '(init ')
        self.assertResentAlone('init', events)

    def test_registration_reply_lost(self):
        truth, _, events = self.run_with_loss('server', '(init ')
        # The server's parameters tell the registration held: from them on
        # the coach asks for its side instead of registering again (the
        # parameters follow the reply at once; a busy machine may hold
        # them past a resend of the registration).
        held = events.index(coach_events.named(events, 'parameters')[0])
        self.assertEqual([], [e for e in events[held:] if e['event'] ==
                              'resent' and e['what'] != 'team_names'])
        self.assertIn('(team_names)', [c['text'] for c in truth['commands']])
        self.assertEqual('l', coach_events.named(events,
                                                 'registered')[0]['side'])

    def test_eye_lost(self):
        _, _, events = self.run_with_loss('coach', '(eye on)')
        self.assertResentAlone('eye', events)

    def test_compression_confirmation_lost(self):
        truth, err, events = self.run_with_loss(
            'server', '(ok compression ', ['--compression', '6'])
        self.assertEqual(6, truth['compression'])
        # The first compressed datagram may come before or after kick-off,
        # as the machine's load has it.
        self.assertRegex(err, re.escape(TEAM + ' coach: [') +
                         r'-?\d+, \d+' + re.escape(
                             '] ***WARNING*** a compressed datagram arrived '
                             'while compression was off: compression taken '
                             'as on, at level 6\n'))
        self.assertEqual([True], [e['on'] for e in coach_events.named(
            events, 'compression_detected')])
        self.assertNotIn(' received unsupported Message', err)


# The most a datagram of the receive buffer's size can inflate to: the
# shortest deflate code, two bits, stands for a match of 258 bytes.
INFLATION_BOUND_KIB = 8192 * 1032 // 1024


class HugeInflation(CoachTestCase):
    """Compressed datagrams that inflate to very large texts are handled
    within bounded memory, and the match goes on."""

    def test_inflation_bombs_in_play(self):
        def unsupported(relay):
            return b'(' + b'x' * 8300000 + b')\0'

        def hear(relay):
            return b'(hear %d (p "%s" 3) "%s")\0' % (
                relay.cycle, TEAM.encode(), b'a' * 8300000)

        def view(relay):
            player = b'((p "%s" 1) 0 0 0 0 0 0) ' % TEAM.encode()
            return (b'(see_global %d ((g r) 52.5 0) ((g l) -52.5 0) '
                    b'((b) 0 0 0 0) ' % relay.cycle + player * 16000 + b')\0')

        bombs = [unsupported, hear, view]
        for bomb in bombs:
            # Each fits the coach's receive buffer once compressed.
            self.assertLessEqual(len(deflate(bomb(types.SimpleNamespace(cycle=9999)), 9)), 8192)
        plan = ['base'] + bombs + ['first'] + bombs + ['second']
        memory = {}

        def on_coach(relay, text):
            if text != '(done)' or not relay.kicked_off or not plan:
                return
            step = plan.pop(0)
            if isinstance(step, str):
                memory[step] = harness.process_memory_kib(relay.coach_pid)
                if step == 'second':
                    memory['peak'] = harness.process_memory_kib(
                        relay.coach_pid, 'VmHWM')
            else:
                relay.inject(deflate(step(relay), 9))

        # The sanitizer's quarantine of freed blocks would hide the coach's
        # own use of memory.
        with start_match(coach_options=['--compression', '1'],
                         on_coach=on_coach,
                         asan_options='quarantine_size_mb=8') as match:
            truth, err = self.finishCleanly(match)
            self.assertDecidedEveryCycle(truth)
            # Each outsized message is reported in one short line.
            self.assertIn(UNSUPPORTED % ('(' + 'x' * 79 + '...', 8300002), err)
            self.assertLess(len(err), 100 * 1024)
            self.assertEqual({'base', 'first', 'second', 'peak'}, set(memory))
            self.assertLess(memory['second'] - memory['first'], 16 * 1024,
                            memory)
            self.assertLess(memory['peak'] - memory['base'],
                            20 * INFLATION_BOUND_KIB, memory)


class Flood(CoachTestCase):
    """A flood of datagrams in the middle of a match: the coach keeps up,
    its memory stays flat and it reads every datagram exactly once."""

    TOTAL = 100000
    BURST = 2500  # between two cycles

    def test_hundred_thousand_datagrams(self):
        padding = b'p' * 96
        flood = {'sent': 0}
        memory = {}

        def on_coach(relay, text):
            if text != '(done)' or not relay.kicked_off:
                return
            # What the coach had read by the end of each stage.
            for stage, after in (('warm', self.TOTAL // 5),
                                 ('end', self.TOTAL)):
                if flood['sent'] == after and stage not in memory:
                    memory[stage] = harness.process_memory_kib(
                        relay.coach_pid)
            first = flood['sent']
            for i in range(first, min(first + self.BURST, self.TOTAL)):
                relay.inject(b'(clang (flood %d) %s)\0' % (i, padding))
            flood['sent'] = min(first + self.BURST, self.TOTAL)

        with start_match(coach_options=['--offline_logging'],
                         on_coach=on_coach,
                         asan_options='quarantine_size_mb=8') as match:
            truth, err = self.finishCleanly(match)
            self.assertDecidedEveryCycle(truth)
            self.assertEqual({'warm', 'end'}, set(memory))
            self.assertLess(memory['end'] - memory['warm'], 4 * 1024, memory)
            read = [int(n) for n in re.findall(
                r'^\(clang \(flood (\d+)\) p+\)$',
                read_text(match.coach.offline_log), re.M)]
            # In order, none lost, none twice.
            self.assertTrue(read == list(range(self.TOTAL)),
                            'flood datagrams read out of order, lost or '
                            'twice')


class Signals(CoachTestCase):
    """SIGINT, SIGTERM and SIGHUP at any moment end the coach with status
    1, cleanly, with complete logs."""

    def test_signals_at_random_moments(self):
        seed = int(os.environ.get('COACH_FAULTS_SEED',
                                  random.randrange(1 << 30)))
        rng = random.Random(seed)
        for moment in ('before registration', 'before kick-off', 'in play'):
            for signum in harness.SIGNALS:
                with self.subTest(moment=moment, signal=signum.name,
                                  seed=seed):
                    self.run_until_signal(moment, signum, rng)

    def run_until_signal(self, moment, signum, rng):
        seen = {'views': 0, 'init': False}
        if moment == 'before registration':
            wait = rng.uniform(0.0, 0.2)
            trigger = None
        elif moment == 'before kick-off':
            trigger = rng.randint(1, 12)  # of the 15 views before kick-off
        else:
            trigger = rng.randint(1, 35)  # within the first half

        def on_coach(relay, text):
            if moment == 'before registration' and text.startswith('(init '):
                seen['init'] = True
                return False  # no answer ever comes
            return True

        def on_server(relay, text):
            if trigger is None or not (text or '').startswith('(see_global '):
                return True
            if relay.kicked_off == (moment == 'in play'):
                seen['views'] += 1
                if seen['views'] == trigger:
                    relay.signal_coach(signum)
            return True

        options = ['--offline_logging', '--debug', '--debug_system',
                   '--event_logging']
        with start_match(coach_options=options, on_coach=on_coach,
                         on_server=on_server) as match:
            relay = match.relay
            if moment == 'before registration':
                harness.wait_for(lambda: seen['init'],
                                 'the registration command')
                time.sleep(wait)
                match.coach.signal(signum)
            coach_status, _ = match.finish_coach()
            err, out = match.coach.err(), match.coach.out()
            self.assertNoSanitizerReport(err)
            self.assertEqual(1, coach_status, err[-2000:])
            self.assertIn('Killed. Exiting...\n', err)
            self.assertTrue(out.endswith(TEAM + ' coach: finished.\n'),
                            out[-500:])
            self.assertLogsComplete(match, relay)
            self.assertEventLogEnds(match, 'signal', 1)

    def assertLogsComplete(self, match, relay):
        """The offline log is the messages forwarded to the coach, whole
        lines, at least up to the last cycle it answered; the debug log is
        whole lines reaching that cycle."""
        log = read_text(match.coach.offline_log)
        self.assertTrue(log == '' or log.endswith('\n'), log[-300:])
        # The coach may note its own decisions as (think) lines.
        logged = [line for line in log.splitlines() if line != '(think)']
        forwarded = [t for t in relay.server_texts if t != '(think)']
        self.assertEqual(forwarded[:len(logged)], logged)

        thinks = [i for i, t in enumerate(relay.server_texts)
                  if t == '(think)']
        if not relay.dones:
            return
        answered = relay.server_texts[:thinks[relay.dones - 1]]
        self.assertGreaterEqual(
            len(logged), len([t for t in answered if t != '(think)']))

        debug = read_text(match.coach.debug_log)
        self.assertTrue(debug.endswith('\n'), debug[-300:])
        views = [t for t in answered if t.startswith('(see_global ')]
        if not any(re.match(r'\(hear \d+ referee kick_off_', t)
                   for t in answered):
            # Every view before kick-off is a new stopped time of cycle 0.
            banner = r'CYCLE 0-%d ' % len(views)
        else:
            banner = r'CYCLE %s-\d+ ' % views[-1].split()[1]
        self.assertRegex(debug, r'(?m)^-?\d+ -1 M ' + banner)


def parse_arguments():
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument('--coach', required=True,
                        help='the dorvel_coach program')
    parser.add_argument('--server', required=True,
                        help='the simulated server script')
    args, rest = parser.parse_known_args()
    return args, [sys.argv[0]] + rest


if __name__ == '__main__':
    arguments, unittest_argv = parse_arguments()
    PROGRAM = os.path.abspath(arguments.coach)
    SERVER = os.path.abspath(arguments.server)
    unittest.main(argv=unittest_argv)
