"""Processes and a datagram relay for the fault tests of the coach program.

A match is the simulated server, the coach program and, between them, a
relay that the coach takes for the server: it forwards every datagram both
ways, keeps the texts it forwarded, lets a test look at each message on its
way, and sends a test's own datagrams to the coach from the very address and
port the server's messages come from, so that the coach cannot tell them
apart.  Everything the relay sends to the coach is paced by the coach's
receive queue, so no datagram is lost in the kernel.

Standard library only.
"""

import collections
import json
import os
import random
import re
import select
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                '..', '..', 'tools'))

import coach_events  # noqa: E402

TEAM = 'Dorvel'
LISTENING = re.compile(r'simserver: listening on port (\d+)$')
SANITIZER_REPORT = re.compile(r'Sanitizer|runtime error:')
SIGNALS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)

# A short match: 15 views before kick-off, two halves of 40 cycles.
SHORT_MATCH = ['--seed', '3', '--half-time', '4', '--pre-views', '15',
               '--break-views', '5']

# Hard limits, far above what a healthy run needs even beside busy loops on
# every core (the flood's match then takes a minute), so that a hung
# process fails a test instead of the suite.
PROCESS_TIMEOUT = 240.0
EVENT_TIMEOUT = 60.0


def deflate(data, level=6):
    """One datagram in the server's compressed form (sync flush, no end)."""
    stream = zlib.compressobj(level)
    return stream.compress(data) + stream.flush(zlib.Z_SYNC_FLUSH)


def inflate(data, limit=1 << 24):
    stream = zlib.decompressobj()
    return stream.decompress(data, limit)


def read_text(path):
    with open(path, 'r', encoding='latin-1') as f:
        return f.read()


def receive_queue_limit():
    """Half the coach socket's receive buffer, in the kernel's count."""
    try:
        with open('/proc/sys/net/core/rmem_default') as f:
            return int(f.read()) // 2
    except (OSError, ValueError):
        return 65536


def udp_receive_queue(port):
    """Bytes waiting in the receive queue of the local UDP socket bound to
    port (0 when it is not found)."""
    wanted = ':%04X' % port
    try:
        with open('/proc/net/udp') as f:
            lines = f.read().splitlines()[1:]
    except OSError:
        return 0
    for line in lines:
        fields = line.split()
        if len(fields) > 4 and fields[1].endswith(wanted):
            return int(fields[4].split(':')[1], 16)
    return 0


def process_memory_kib(pid, field='VmRSS'):
    """A memory figure of /proc/PID/status in KiB, or None."""
    try:
        with open('/proc/%d/status' % pid) as f:
            for line in f:
                if line.startswith(field + ':'):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


class LossRules:
    """What a lossy network does to each datagram, by rule, with a seeded
    draw so that a run can be repeated.

      named: (sender, pattern) pairs; the first datagram of that sender
        ('server' or 'coach') whose text matches the pattern (re.match) is
        lost, each pair once.
      loss, duplicate, delay: the chance that any other datagram, either
        way, is lost, arrives twice, or arrives delay_seconds late.
    The relay's own record (lost, duplicated, delayed) counts what it did.
    """

    def __init__(self, named=(), loss=0.0, duplicate=0.0, delay=0.0,
                 delay_seconds=0.25, seed=1):
        self.named = [(sender, re.compile(pattern)) for sender, pattern in named]
        self.loss = loss
        self.duplicate = duplicate
        self.delay = delay
        self.delay_seconds = delay_seconds
        self.rng = random.Random(seed)
        self.lost = []           # (sender, text) of every datagram lost
        self.duplicated = 0
        self.delayed = 0

    def fates(self, sender, text):
        for i, (who, pattern) in enumerate(self.named):
            if who == sender and text is not None and pattern.match(text):
                del self.named[i]
                self.lost.append((sender, text))
                return []
        if self.rng.random() < self.loss:
            self.lost.append((sender, text))
            return []
        copies = [0]
        if self.rng.random() < self.duplicate:
            copies.append(0)
            self.duplicated += 1
        if self.rng.random() < self.delay:
            copies[0] = self.delay_seconds
            self.delayed += 1
        return copies


class Relay(threading.Thread):
    """Forwards datagrams between the coach and the server.

    Hooks, called on the relay's thread:
      on_server(relay, text): each server message before it is queued for
        the coach (text is None when it cannot be decoded); answering False
        drops it.
      on_coach(relay, text): each coach command before it is forwarded; the
        same answer drops it.
    Inside a hook, inject() queues datagrams for the coach ahead of the
    message at hand.

    rules (a LossRules) may drop, duplicate or delay any datagram either
    way, as a lossy network would, after the hooks let it pass.
    """

    def __init__(self, on_server=None, on_coach=None, rules=None):
        super().__init__(daemon=True)
        self.on_server = on_server
        self.on_coach = on_coach
        self.rules = rules
        self.held = []           # (due time, to the coach, datagram)
        self.coach_sock = self._socket()
        self.server_sock = self._socket()
        self.port = self.coach_sock.getsockname()[1]
        self.server_addr = None
        self.coach_addr = None
        self.coach_pid = None
        self.queue = collections.deque()
        self.queue_limit = receive_queue_limit()
        self.compression = 0
        self.server_texts = []   # decoded texts forwarded to the coach
        self.server_times = []   # and when each was forwarded (monotonic)
        self.cycle = 0           # of the last view forwarded
        self.kicked_off = False  # a kick-off was announced
        self.dones = 0           # (done) commands received
        self.error = None
        self._halt = threading.Event()

    @staticmethod
    def _socket():
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        sock.bind(('127.0.0.1', 0))
        sock.setblocking(False)
        return sock

    def set_server_port(self, port):
        self.server_addr = ('127.0.0.1', port)

    def first_forwarded(self, heads, since):
        """Seconds from since to the first text forwarded to the coach that
        starts with one of heads; None before there is one."""
        for text, at in zip(self.server_texts, self.server_times):
            if text and text.startswith(heads):
                return at - since
        return None

    def signal_coach(self, signum):
        try:
            os.kill(self.coach_pid, signum)
        except ProcessLookupError:
            pass  # already gone: the test sees its status

    def inject(self, data):
        self.queue.append(data)

    def encode(self, text):
        """A message as the server would send it now."""
        data = text.encode('latin-1') + b'\0'
        return deflate(data, self.compression) if self.compression else data

    def decode(self, data, compressed):
        # By its first byte, not by what was agreed: a lost confirmation
        # must not make the relay misread what follows.
        if not data.startswith(b'('):
            try:
                data = inflate(data)
            except zlib.error:
                return None
        return data.split(b'\0', 1)[0].decode('latin-1')

    def run(self):
        try:
            while not self._halt.is_set():
                wait = 0.001 if self.queue and self.coach_addr else 0.05
                ready, _, _ = select.select(
                    [self.coach_sock, self.server_sock], [], [], wait)
                for sock in ready:
                    self._drain(sock)
                self._release_held()
                self._send_queued()
        except Exception as e:  # reported by stop(), in the test's thread
            self.error = e

    def stop(self):
        self._halt.set()
        self.join(10)
        self.coach_sock.close()
        self.server_sock.close()
        if self.error is not None:
            raise self.error

    def _drain(self, sock):
        while True:
            try:
                data, addr = sock.recvfrom(65536)
            except (BlockingIOError, InterruptedError):
                return
            except OSError:
                return  # e.g. the server is gone
            if sock is self.coach_sock:
                self.coach_addr = addr
                self._from_coach(data)
            else:
                self.server_addr = addr
                self._from_server(data)

    def _from_coach(self, data):
        text = self.decode(data, self.compression > 0)
        if text == '(done)':
            self.dones += 1
        if self.on_coach and self.on_coach(self, text) is False:
            return
        for delay in self._fates('coach', text):
            if delay:
                self.held.append((time.monotonic() + delay, False, data))
            else:
                self._to_server(data)

    def _to_server(self, data):
        if self.server_addr:
            try:
                self.server_sock.sendto(data, self.server_addr)
            except OSError:
                pass

    def _fates(self, sender, text):
        """The delays of the copies of a datagram to deliver: [0] for one
        copy at once, [] when it is lost."""
        return self.rules.fates(sender, text) if self.rules else [0]

    def _release_held(self):
        now = time.monotonic()
        due = [h for h in self.held if h[0] <= now]
        self.held = [h for h in self.held if h[0] > now]
        for _, to_coach, data in due:
            if to_coach:
                self.queue.append(data)
            else:
                self._to_server(data)

    def _from_server(self, data):
        text = self.decode(data, self.compression > 0)
        if text is not None:
            if text.startswith('(see_global '):
                self.cycle = int(text.split()[1])
            elif re.match(r'\(hear \d+ referee kick_off_', text):
                self.kicked_off = True
        if self.on_server and self.on_server(self, text) is False:
            return
        fates = self._fates('server', text)
        if fates:
            self.server_texts.append(text)
            self.server_times.append(time.monotonic())
        for delay in fates:
            if delay:
                self.held.append((time.monotonic() + delay, True, data))
            else:
                self.queue.append(data)
        compression = re.match(r'\(ok compression (\d)\)$', text or '')
        if compression:
            # The server switches right after its confirmation.
            self.compression = int(compression.group(1))

    def _send_queued(self):
        if not self.queue or not self.coach_addr:
            return
        used = udp_receive_queue(self.coach_addr[1])
        while self.queue:
            data = self.queue[0]
            # The kernel charges a datagram's buffer, not only its bytes.
            cost = len(data) + 2048
            if used > 0 and used + cost > self.queue_limit:
                return
            try:
                self.coach_sock.sendto(data, self.coach_addr)
            except BlockingIOError:
                return
            except OSError:
                pass  # the coach is gone; nothing more can be delivered
            self.queue.popleft()
            used += cost


class SimServer:
    """The simulated server as a child process on a free port."""

    def __init__(self, script, workdir, options):
        self.truth_path = os.path.join(workdir, 'truth.json')
        self.out_path = os.path.join(workdir, 'server.out')
        self.err_path = os.path.join(workdir, 'server.err')
        with open(self.out_path, 'w') as out, open(self.err_path, 'w') as err:
            self.proc = subprocess.Popen(
                [sys.executable, script, '--port', '0',
                 '--truth-json', self.truth_path,
                 '--register-timeout', '30', '--think-timeout', '30'] +
                list(options), stdout=out, stderr=err)
        self.port = self._wait_for_port()

    def _wait_for_port(self):
        deadline = time.monotonic() + EVENT_TIMEOUT
        while time.monotonic() < deadline:
            first = read_text(self.out_path).split('\n', 1)
            if len(first) == 2:
                m = LISTENING.match(first[0])
                if m:
                    return int(m.group(1))
                break
            if self.proc.poll() is not None:
                break
            time.sleep(0.02)
        self.close()
        raise RuntimeError('the simulated server did not start: ' +
                           read_text(self.err_path))

    def finish(self):
        """Waits for the end; (exit status, ground truth)."""
        status = self.proc.wait(PROCESS_TIMEOUT)
        truth = None
        if os.path.exists(self.truth_path):
            with open(self.truth_path) as f:
                truth = json.load(f)
        return status, truth

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


class Coach:
    """The coach program as a child process, its outputs in files."""

    def __init__(self, program, workdir, port, options, asan_options=''):
        self.workdir = workdir
        self.out_path = os.path.join(workdir, 'coach.out')
        self.err_path = os.path.join(workdir, 'coach.err')
        env = dict(os.environ)
        if asan_options:
            env['ASAN_OPTIONS'] = ':'.join(
                o for o in (env.get('ASAN_OPTIONS'), asan_options) if o)
        with open(self.out_path, 'w') as out, open(self.err_path, 'w') as err:
            self.proc = subprocess.Popen(
                [program, '-h', '127.0.0.1', '-p', str(port), '-t', TEAM,
                 '--log_dir', workdir] + list(options),
                stdout=out, stderr=err, env=env)
        self.pid = self.proc.pid

    # The coach's logs, by the names it gives them.
    @property
    def offline_log(self):
        return coach_events.log_path(self.workdir, TEAM, '.ocl')

    @property
    def debug_log(self):
        return coach_events.log_path(self.workdir, TEAM, '.log')

    @property
    def event_log(self):
        return coach_events.log_path(self.workdir, TEAM, '.jsonl')

    def signal(self, signum):
        if self.proc.poll() is None:
            os.kill(self.pid, signum)

    def wait(self):
        return self.proc.wait(PROCESS_TIMEOUT)

    def out(self):
        return read_text(self.out_path)

    def err(self):
        return read_text(self.err_path)

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()


class Match:
    """Simulated server, relay and coach in a temporary directory.

    Use as a context manager; finish() waits for both ends."""

    def __init__(self, program, server_script, server_options=(),
                 coach_options=(), on_server=None, on_coach=None,
                 asan_options='', relay=True, rules=None):
        self.dir = tempfile.TemporaryDirectory(prefix='coach_faults.')
        self.relay = None
        self.server = None
        self.coach = None
        try:
            self.server = SimServer(server_script, self.dir.name,
                                    list(SHORT_MATCH) + list(server_options))
            port = self.server.port
            if relay:
                self.relay = Relay(on_server, on_coach, rules)
                self.relay.set_server_port(port)
                self.relay.start()
                port = self.relay.port
            self.coach = Coach(program, self.dir.name, port, coach_options,
                               asan_options)
            if self.relay:
                self.relay.coach_pid = self.coach.pid
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def finish(self):
        """(coach status, server status, ground truth)."""
        coach_status = self.coach.wait()
        server_status, truth = self.server.finish()
        self._stop_relay()
        return coach_status, server_status, truth

    def finish_coach(self, server_signal=signal.SIGTERM):
        """Waits for the coach, then ends the server with server_signal
        (it still writes its ground truth); (coach status, ground truth)."""
        coach_status = self.coach.wait()
        self._stop_relay()
        if self.server.proc.poll() is None:
            self.server.proc.send_signal(server_signal)
        return coach_status, self.server.finish()[1]

    def _stop_relay(self):
        if self.relay and self.relay.is_alive():
            self.relay.stop()

    def close(self):
        for part in (self.coach, self.server):
            if part is not None:
                part.close()
        try:
            self._stop_relay()
        except Exception:
            pass  # the test has already failed or ended
        self.dir.cleanup()


def wait_for(predicate, what, timeout=EVENT_TIMEOUT):
    deadline = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() > deadline:
            raise AssertionError('timed out waiting for ' + what)
        time.sleep(0.005)
