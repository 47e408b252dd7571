#!/usr/bin/env python3
"""A stand-in soccer simulation server for one online coach.

It registers the coach, sends the parameter sets and player types, plays a
scripted match between the coach's team and an opponent, answers the
coach's commands, and at the end writes the ground truth (every player's
true type over time, every command received) as JSON.  Standard library
only, so that it shares nothing with the coach it judges.

Exit status: 0 after the match, a goodbye or a planned silence; 1 after a
signal; 2 for bad options; 3 when no coach registered in time; 4 when a
synchronous coach stopped answering.
"""

import argparse
import json
import os
import random
import select
import signal
import socket
import sys
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import commands  # noqa: E402
import match as match_module  # noqa: E402
import messages  # noqa: E402

RECV_SIZE = 65536
MAX_COMMAND = 65536  # bound on an inflated command
MISSED_THINKS_GIVE_UP = 3
AFTER_BYE_WAIT = 0.2  # seconds: long enough for a stray command to arrive
GARBAGE_KINDS = ('binary', 'empty', 'no_nul', 'overlong', 'truncated_view',
                 'third_team', 'bad_hear', 'bad_zlib')

# Options that are a chance, from 0 to 1: option, default, of what.
CHANCES = (('--say-prob', 0.04, 'that a player speaks in a cycle'),
           ('--opp-sub-prob', 0.25,
            'that the opponent substitutes at a restart'),
           ('--goalie-sub-prob', 0.0,
            'that an opponent substitution changes its goalie'))
# Options that are a wait in seconds: option, default, for what.
WAITS = (('--think-timeout', 5.0, 'to wait for (done)'),
         ('--register-timeout', 30.0, 'to wait for the coach'),
         ('--end-wait', 3.0, 'to wait for (bye) after time over'))

S_stop_requested = False


def on_signal(signum, frame):
    global S_stop_requested
    S_stop_requested = True


def parse_args(argv):
    ap = argparse.ArgumentParser(
        description='Simulated soccer server for one online coach.')
    ap.add_argument('--host', default='127.0.0.1',
                    help='address to listen on (default 127.0.0.1)')
    ap.add_argument('--port', type=int, default=6002,
                    help='online coach port; 0 picks a free one (default 6002)')
    ap.add_argument('--port-file', help='write the listening port here')
    ap.add_argument('--seed', type=int, default=1,
                    help='fixes the player types and the match (default 1)')
    ap.add_argument('--half-time', type=int, default=30,
                    help='half length in seconds of 100 ms cycles, as the '
                    'server parameter half_time (default 30: 300 cycles)')
    ap.add_argument('--cycles', type=int,
                    help='cycle at which time is up (default: two halves)')
    sync = ap.add_mutually_exclusive_group()
    sync.add_argument('--sync', dest='sync', action='store_true', default=True,
                      help='synchronous mode: (think), wait for (done) '
                      '(default)')
    sync.add_argument('--no-sync', dest='sync', action='store_false',
                      help='a cycle every --step-ms milliseconds')
    ap.add_argument('--step-ms', type=int, default=100,
                    help='cycle length without synchronous mode (default 100)')
    ap.add_argument('--side', choices=('l', 'r'), default='l',
                    help="the coach's side (default l)")
    ap.add_argument('--opponent', default='SimRivals',
                    help="the opponent team's name (default SimRivals)")
    ap.add_argument('--player-types', type=int, default=18,
                    help='number of heterogeneous types (default 18)')
    ap.add_argument('--pt-max', type=int, default=1,
                    help='players of one type per team (default 1)')
    ap.add_argument('--subs-max', type=int, default=3,
                    help='substitutions per team after kick-off (default 3)')
    ap.add_argument('--allow-mult-default-type', action='store_true',
                    help='the default type may be used by any number of '
                    'players (default: once, so kick-off assigns types)')
    ap.add_argument('--pre-views', type=int, default=50,
                    help='views before the first kick-off (default 50)')
    ap.add_argument('--break-views', type=int, default=20,
                    help='views in the half-time break (default 20)')
    ap.add_argument('--dash-power', type=float, nargs=2, default=(30.0, 95.0),
                    metavar=('MIN', 'MAX'),
                    help='range of the players\' dash power (default 30 95)')
    for flag, default, what in CHANCES:
        ap.add_argument(flag, type=float, default=default,
                        help='chance %s (default %g)' % (what, default))
    for flag, default, what in WAITS:
        ap.add_argument(flag, type=float, default=default,
                        help='seconds %s (default %g)' % (what, default))
    ap.add_argument('--truth-json', help='write the ground truth here')
    ap.add_argument('--ocl', help='write every message sent, one a line')
    ap.add_argument('--garbage-every', type=int, default=0, metavar='N',
                    help='send a malformed datagram every N steps')
    ap.add_argument('--foreign-at', type=int, action='append', default=[],
                    metavar='CYCLE',
                    help='at this cycle send a datagram from 127.0.0.2')
    ap.add_argument('--foreign-text', default='(error foreign_sender)',
                    help='what the foreign datagram says')
    ap.add_argument('--silence-from', type=int, metavar='CYCLE',
                    help='send nothing more from this cycle on')
    ap.add_argument('--silence-wait', type=float, default=15.0,
                    help='seconds to keep listening once silent')
    ap.add_argument('--drop-view-every', type=int, default=0, metavar='N',
                    help='leave out the view of every N-th step')
    ap.add_argument('--verbose', action='store_true')
    args = ap.parse_args(argv)
    args.half_cycles = args.half_time * 10
    if args.cycles is None:
        args.cycles = 2 * args.half_cycles
    if (args.half_cycles < 1 or args.cycles < 1 or args.player_types < 1 or
            args.pt_max < 1 or args.subs_max < 0 or args.pre_views < 0 or
            args.break_views < 0 or args.step_ms < 1 or
            not 0 <= args.dash_power[0] <= args.dash_power[1] <= 100 or
            not all(0 <= getattr(args, flag[2:].replace('-', '_')) <= 1
                    for flag, _, _ in CHANCES) or
            args.garbage_every < 0 or args.drop_view_every < 0):
        ap.error('option out of range')
    if not commands.TEAM_NAME.match(args.opponent):
        ap.error('bad opponent name')
    return args


class Server:
    def __init__(self, args):
        self.args = args
        self.listen = None
        self.private = None
        self.coach_addr = None
        self.coach = None
        self.match = None
        self.session = None
        self.send_level = 0
        self.type_rng = random.Random(args.seed)
        self.types = messages.make_player_types(self.type_rng,
                                                args.player_types)
        self.rng = random.Random(args.seed * 7919 + 17)
        self.overrides = {
            'half_time': args.half_time,
            'synch_mode': 1 if args.sync else 0,
        }
        self.received = []
        self.faults = []
        self.thinks = 0
        self.missed_dones = 0
        self.ocl = open(args.ocl, 'w') if args.ocl else None
        self.garbage_turn = 0
        self.foreign_done = set()

    def log(self, text):
        if self.args.verbose:
            print('simserver: ' + text, file=sys.stderr, flush=True)

    def sp(self, name):
        return messages.server_param_value(name, self.overrides)

    # ----------------------------------------------------------------
    # Sockets

    def open_listener(self):
        self.listen = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.listen.bind((self.args.host, self.args.port))
        self.listen.setblocking(False)
        port = self.listen.getsockname()[1]
        print('simserver: listening on port %d' % port, flush=True)
        if self.args.port_file:
            with open(self.args.port_file, 'w') as f:
                f.write('%d\n' % port)

    def send(self, text, log=True):
        """One message to the coach from its own port, compressed when
        agreed."""
        data = text.encode('latin-1') + b'\0'
        if self.send_level > 0:
            deflate = zlib.compressobj(self.send_level)
            data = deflate.compress(data) + deflate.flush(zlib.Z_SYNC_FLUSH)
        self.send_raw(data)
        if log and self.ocl:
            self.ocl.write(text + '\n')

    def send_raw(self, data):
        try:
            self.private.sendto(data, self.coach_addr)
        except OSError as e:
            self.log('send failed: %s' % e)

    def pump(self, seconds, until=None):
        """Handles arriving datagrams for up to seconds; returns True as soon
        as until() holds."""
        deadline = time.monotonic() + seconds
        socks = [s for s in (self.listen, self.private) if s is not None]
        while not S_stop_requested:
            if until is not None and until():
                return True
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return False
            try:
                ready, _, _ = select.select(socks, [], [], min(remaining, 0.1))
            except InterruptedError:
                continue
            for sock in ready:
                self.drain(sock)
        return False

    def drain(self, sock):
        while True:
            try:
                data, addr = sock.recvfrom(RECV_SIZE)
            except (BlockingIOError, InterruptedError):
                return
            except OSError as e:
                self.log('receive failed: %s' % e)
                return
            if sock is self.listen:
                self.on_well_known(data, addr)
            elif addr == self.coach_addr:
                self.on_coach(data)
            else:
                self.faults.append(self.stamp({'kind': 'stranger',
                                               'from': '%s:%d' % addr}))

    def stamp(self, record):
        if self.match is not None:
            record['step'] = self.match.step_index
            record['cycle'] = self.match.cycle
            record['mode'] = self.match.mode
        return record

    @staticmethod
    def plain_text(data):
        return data.split(b'\0', 1)[0].decode('latin-1').strip()

    # ----------------------------------------------------------------
    # Registration

    def on_well_known(self, data, addr):
        text = self.plain_text(data)
        record = self.stamp({'port': 'well_known', 'text': text,
                             'compressed': False, 'nul': b'\0' in data,
                             'from': '%s:%d' % addr})
        init = commands.parse_init(text)
        if self.coach is None and init is not None:
            self.register(addr, *init)
            record['replies'] = ['(init %s ok)' % self.args.side]
        elif addr == self.coach_addr:
            # As the real server answers a registered coach's address on
            # the well-known port: from the coach's own port.
            reply = '(error only_init_allowed_on_init_port)'
            self.send(reply)
            record['replies'] = [reply]
        else:
            reply = ('(error no_more_team_or_player)' if init is not None
                     else commands.ILLEGAL)
            try:
                self.listen.sendto(reply.encode('latin-1') + b'\0', addr)
            except OSError as e:
                self.log('send failed: %s' % e)
            record['replies'] = [reply]
        self.received.append(record)

    def register(self, addr, team, coach_name, version):
        """Answers from a new port of the coach's own and sends the
        parameter sets and player types."""
        self.coach_addr = addr
        self.coach = {'team': team, 'coach_name': coach_name,
                      'version': version, 'side': self.args.side}
        self.log('coach %s registered from %s:%d' % ((team,) + addr))
        self.private = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.private.bind((self.args.host, 0))
        self.private.setblocking(False)
        self.args.team = team
        if self.args.opponent == team:
            # Two teams of one name could not be told apart in the views.
            self.args.opponent = team + '2'
        self.match = match_module.Match(self.args, self.rng, self.types,
                                        self.sp)
        self.session = commands.CoachSession(self.match)
        self.send('(init %s ok)' % self.args.side)
        self.send(messages.server_param_text(self.overrides))
        self.send(messages.player_param_text(
            len(self.types), self.args.pt_max, self.args.subs_max,
            self.args.allow_mult_default_type, self.args.seed))
        for player_type in self.types:
            self.send(messages.player_type_text(player_type))

    # ----------------------------------------------------------------
    # The coach's commands

    def decode(self, data):
        """(text bytes, compressed) of a coach datagram; None bytes when it
        cannot be read.  Plain text is still understood while compression
        is on (commands already on their way when it was switched on)."""
        if self.session.compression > 0 and not data.startswith(b'('):
            try:
                return (zlib.decompressobj().decompress(data, MAX_COMMAND),
                        True)
            except zlib.error:
                return None, False
        return data, False

    def on_coach(self, data):
        plain, compressed = self.decode(data)
        text = None if plain is None else self.plain_text(plain)
        record = self.stamp({'port': 'coach', 'text': text,
                             'compressed': compressed})
        if text is None:
            record['raw'] = data[:64].hex()
            record['replies'] = []
            self.received.append(record)
            return
        record['nul'] = b'\0' in plain
        replies = self.session.handle(text)
        record['replies'] = replies
        self.received.append(record)
        self.log('recv %s -> %s' % (text, replies))
        for reply in replies:
            self.send(reply)
        self.send_level = self.session.compression

    # ----------------------------------------------------------------
    # Faults on purpose

    def inject_faults(self):
        args, m = self.args, self.match
        if args.garbage_every and m.step_index % args.garbage_every == \
                args.garbage_every - 1:
            kind = GARBAGE_KINDS[self.garbage_turn % len(GARBAGE_KINDS)]
            self.garbage_turn += 1
            self.send_garbage(kind)
        if m.cycle in args.foreign_at and m.cycle not in self.foreign_done:
            self.foreign_done.add(m.cycle)
            self.send_foreign()

    def send_garbage(self, kind):
        m = self.match
        view = m.view_text()
        texts = {
            'no_nul': None,
            'overlong': '(' + 'x' * 9000 + ')',
            'truncated_view': view[:len(view) // 2],
            'third_team': view[:-1] + ' ((p "Intruder" 5) 1 2 0 0 0 0))',
            'bad_hear': '(hear %d (p "%s' % (m.cycle, m.names[m.coach_side]),
        }
        if kind == 'binary':
            self.send_raw(bytes(self.rng.randrange(256) for _ in range(64)))
        elif kind == 'empty':
            self.send_raw(b'')
        elif kind == 'no_nul':
            data = b'(sim_unknown 1)'
            if self.send_level > 0:
                deflate = zlib.compressobj(self.send_level)
                data = deflate.compress(data) + deflate.flush(zlib.Z_SYNC_FLUSH)
            self.send_raw(data)
        elif kind == 'bad_zlib':
            self.send_raw(b'\x78\x9c' + bytes(self.rng.randrange(256)
                                             for _ in range(32)))
        else:
            self.send(texts[kind], log=False)
        self.faults.append(self.stamp({'kind': 'garbage', 'garbage': kind}))

    def send_foreign(self):
        try:
            sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            try:
                sock.bind(('127.0.0.2', 0))
                sock.sendto(self.args.foreign_text.encode('latin-1') + b'\0',
                            self.coach_addr)
                sender = '%s:%d' % sock.getsockname()
            finally:
                sock.close()
        except OSError as e:
            self.log('foreign datagram failed: %s' % e)
            sender = None
        self.faults.append(self.stamp({'kind': 'foreign', 'from': sender,
                                       'text': self.args.foreign_text}))

    # ----------------------------------------------------------------
    # The match

    def play(self):
        """Runs the match; returns the reason it ended."""
        m, s, args = self.match, self.session, self.args
        # The coach asks for the global view right after registering.
        self.pump(1.0, lambda: s.eye or s.bye)
        missed_in_a_row = 0
        while True:
            if S_stop_requested:
                return 'signal'
            if s.bye:
                return 'bye'
            before_view = m.step()
            if args.silence_from is not None and m.cycle >= args.silence_from:
                self.faults.append(self.stamp({'kind': 'silence'}))
                self.pump(args.silence_wait, lambda: s.bye)
                return 'silence'
            self.inject_faults()
            for text in before_view:
                self.send(text)
            if s.eye:
                if args.drop_view_every and \
                        m.step_index % args.drop_view_every == \
                        args.drop_view_every - 1:
                    self.faults.append(self.stamp({'kind': 'dropped_view'}))
                else:
                    self.send(m.view_text())
            if m.phase == 'over':
                # As the real server does, a (think) follows the end words;
                # the coach, gone, owes no (done) for it.
                if args.sync:
                    self.send('(think)')
                self.pump(args.end_wait, lambda: s.bye)
                if s.bye:
                    # What the coach sends after its goodbye is recorded.
                    self.pump(AFTER_BYE_WAIT)
                return 'bye' if s.bye else 'time_over'
            if not args.sync:
                self.pump(args.step_ms / 1000.0, lambda: s.bye)
                continue
            s.awaiting_done = True
            self.thinks += 1
            self.send('(think)')
            if self.pump(args.think_timeout,
                         lambda: not s.awaiting_done or s.bye):
                missed_in_a_row = 0
                continue
            if S_stop_requested:
                continue
            self.missed_dones += 1
            missed_in_a_row += 1
            self.log('no (done) at step %d' % m.step_index)
            if missed_in_a_row >= MISSED_THINKS_GIVE_UP:
                return 'coach_gone'

    def truth(self, end):
        data = {
            'end': end,
            'seed': self.args.seed,
            'sync': self.args.sync,
            'half_cycles': self.args.half_cycles,
            'cycles': self.args.cycles,
            'coach': self.coach,
            'player_param': {
                'player_types': len(self.types), 'pt_max': self.args.pt_max,
                'subs_max': self.args.subs_max,
                'allow_mult_default_type': self.args.allow_mult_default_type},
            'goalie_sub_prob': self.args.goalie_sub_prob,
            'player_types': self.types,
            'commands': self.received,
            'faults': self.faults,
            'thinks': self.thinks,
            'missed_dones': self.missed_dones,
        }
        if self.session is not None:
            s = self.session
            data.update({
                'dones': s.dones, 'extra_dones': s.extra_dones,
                'bye': s.bye, 'eye': s.eye, 'compression': s.compression,
                'tiles_acknowledged': sorted(list(t) for t in s.tiles)})
        if self.match is not None:
            data.update(self.match.truth())
        return data

    def run(self):
        self.open_listener()
        registered = self.pump(self.args.register_timeout,
                               lambda: self.coach is not None)
        if S_stop_requested:
            end = 'signal'
        elif not registered:
            end = 'no_coach'
        else:
            end = self.play()
        self.log('end: %s' % end)
        if self.args.truth_json:
            with open(self.args.truth_json, 'w') as f:
                json.dump(self.truth(end), f, indent=1)
        if self.ocl:
            self.ocl.close()
        return {'signal': 1, 'no_coach': 3, 'coach_gone': 4}.get(end, 0)


def main(argv):
    args = parse_args(argv)
    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)
    try:
        server = Server(args)
        return server.run()
    except OSError as e:
        print('simserver: %s' % e, file=sys.stderr)
        return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
