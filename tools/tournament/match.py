"""Plays one tournament match in a folder of its own and writes its one line
of results there (result.json); the tournament starts it as a child
process, one per match, so that the matches run side by side and a fault
in one touches no other.

    python3 tools/tournament/match.py SETUP.json

SETUP.json names the server ('real': rcssserver through runner.py, or
'simulated': tools/simserver), the seed, our side, the teams, the coach
and its options, the half length, the time bound.  Every process the match
starts runs in one process group that is ended, by its id, whatever
happens; SIGTERM or SIGINT ends the match with no result written.

The result: arm, seed, side, goals_for, goals_against, valid, reason (why
it is invalid, else None), game_log, seconds, cpu (seconds of processor
time by kind of process), and the figures of figures.py.  Standard
library only.
"""

import json
import os
import random
import resource
import signal
import subprocess
import sys
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.join(HERE, '..', '..')
sys.path.insert(0, os.path.join(SOURCE_DIR, 'tools', 'realmatch'))
SIMSERVER = os.path.join(SOURCE_DIR, 'tools', 'simserver', 'simserver.py')

import figures  # noqa: E402
import runner  # noqa: E402

# The coach writes its condition estimate every cycle, which the accuracy
# figures compare with the game log cycle by cycle.
COACH_LOGGING = ['--condition_log_interval', '1']
# The scripted opponent coach substitutes this many field players before
# kick-off and as many in the half-time break, each to a type of its own.
SUBS_PER_BREAK = 2
UNSUPPORTED = 'detected unsupported options: '
SAMPLE_PERIOD = 0.5  # seconds between two readings of the processor time
SIMULATED_REGISTER_TIMEOUT = 10.0  # seconds the simulated server waits


def opponent_subs(seed, types=18):
    """The scripted opponent coach's substitutions of the seed: distinct
    field players, half of them before kick-off (cycle 0) to distinct
    non-default types, half at half time to types none of its players
    holds then.  At kick-off the server gives each player not substituted
    the lowest type still unused (only one player may have each type), so
    the types free at half time are known beforehand; a type on the field
    would be refused."""
    rng = random.Random(seed)
    players = rng.sample(range(2, 12), 2 * SUBS_PER_BREAK)
    before = rng.sample(range(1, types), SUBS_PER_BREAK)
    assigned = [t for t in range(types) if t not in before][
        :11 - SUBS_PER_BREAK]
    free = [t for t in range(types) if t not in before + assigned]
    after = rng.sample(free, SUBS_PER_BREAK)
    return [(0 if i < SUBS_PER_BREAK else 'half', u, t)
            for i, (u, t) in enumerate(zip(players, before + after))]


def crashed_coach(match):
    """[why] when our coach had ended badly before the match was given
    up, which is then the first cause."""
    coach = match.coach
    # SIGTERM and SIGKILL are the ending of the group, no crash.
    if coach is None or coach.returncode in (-signal.SIGTERM,
                                             -signal.SIGKILL):
        return []
    reason = status_reason('our coach', coach.returncode)
    return [reason] if reason else []


def player_types(setup):
    """The number of player types the server offers: its default 18, or
    what a server option sets."""
    for option in setup['server_args']:
        name, _, value = option.partition('=')
        if name == 'player::player_types' and value.isdigit():
            return int(value)
    return 18


def status_reason(name, status):
    """Why a process's exit status makes a match invalid; None for 0."""
    if status is None or status == 0:
        return None
    if status < 0:
        try:
            return '%s was ended by signal %s' % (
                name, signal.Signals(-status).name)
        except ValueError:
            return '%s was ended by signal %d' % (name, -status)
    return '%s ended with status %d' % (name, status)


def cpu_seconds(pid):
    """The processor time (user and system) a running process has used;
    None when it is gone."""
    try:
        with open('/proc/%d/stat' % pid) as f:
            fields = f.read().rsplit(')', 1)[1].split()
    except OSError:
        return None
    return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')


class CpuSampler:
    """Reads now and then the processor time of each child of a process
    group, so that the time of each kind of process is known after they
    are gone (it misses at most a sampling period of each)."""

    def __init__(self, kind_of):
        self.kind_of = kind_of
        self.last = {}  # pid: (kind, seconds)
        self.match = None  # whose process group is followed
        self.began = time.monotonic()
        self.coach_started = None  # seconds from the start to our coach
        self.stop = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)

    def run(self):
        while not self.stop.wait(SAMPLE_PERIOD):
            self.sample()

    def sample(self):
        group = getattr(self.match, 'group', None)
        for child in list(getattr(group, 'children', None) or []):
            kind = self.kind_of(child.args)
            if kind == 'coach' and self.coach_started is None:
                self.coach_started = time.monotonic() - self.began
            seconds = cpu_seconds(child.pid)
            if seconds is not None:
                self.last[child.pid] = (kind, seconds)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.stop.set()
        self.thread.join()

    def by_kind(self):
        out = {}
        for kind, seconds in self.last.values():
            out[kind] = out.get(kind, 0.0) + seconds
        return out


def kind_of(setup):
    def kind(args):
        if args[0] == setup['coach']:
            return 'coach'
        if args[0] == setup['server'] or SIMSERVER in args:
            return 'server'
        if runner.WRIGHTEAGLE_PROGRAM in ' '.join(args):
            return 'wrighteagle'
        if runner.TEAM_PROGRAM in args:
            return 'scripted'
        return 'team command'
    return kind


def team_options(team, role):
    """The runner's options for a team: None for the scripted team, the
    folder of WrightEagle BASE, or a command template."""
    if team['kind'] == 'wrighteagle':
        return {role + '_wrighteagle': team['folder']}
    if team['kind'] == 'command':
        return {'team_commands': {role: team['command']}}
    return {}


def play_real(setup, sampler):
    """Plays the match on the real server; (reasons it is invalid, figures
    or None)."""
    options = dict(seed=setup['seed'], sync=setup['sync'],
                   half_time=setup['half_time'],
                   coach_args=COACH_LOGGING + setup['coach_args'],
                   opponent_subs=opponent_subs(setup['seed'],
                                               player_types(setup)),
                   server_args=setup['server_args'],
                   timeout=setup['timeout'], own_side=setup['side'],
                   opponent_coach=setup['opponent_coach'] == 'scripted')
    commands = {}
    for role in ('own', 'opponent'):
        extra = team_options(setup[role], role)
        commands.update(extra.pop('team_commands', {}))
        options.update(extra)
    options['team_commands'] = commands
    match = runner.RealMatch(setup['server'], setup['coach'], setup['folder'],
                             **options)
    return played(match, sampler, 'real', setup, match.cycles)


def played(match, sampler, kind, setup, cycles):
    """Plays the match (RealMatch or SimulatedMatch) while the sampler
    follows its processes; (reasons it is invalid, figures or None)."""
    sampler.match = match
    try:
        match.play()
    except runner.RealMatchError as e:
        return crashed_coach(match) + [str(e)], None
    reasons = [r for r in (
        status_reason('our coach', match.coach.returncode),
        status_reason('the server', match.server.returncode)) if r]
    found_reasons, found = judge(kind, setup, cycles)
    return reasons + found_reasons, found


def judge(kind, setup, cycles):
    """[reason] and the figures of a played match: no figures, a server
    that gave up waiting for a client or a match cut short make it
    invalid."""
    try:
        found = (figures.real if kind == 'real' else
                 figures.simulated)(setup['folder'])
    except (OSError, ValueError, KeyError) as e:
        return ['no figures from the match\'s logs: %s' % e], None
    reasons = []
    unknown = unknown_options(setup['folder'])
    if unknown:
        reasons.append('our coach does not know the options: %s' % unknown)
    if found['server_gave_up']:
        reasons.append('the server gave up waiting for a client (%d missed '
                       'cycles)' % found['server_missed'])
    elif found['last_cycle'] < cycles:
        reasons.append('the match stopped at cycle %d of %d'
                       % (found['last_cycle'], cycles))
    return reasons, found


def unknown_options(folder):
    """The options the coach warned it does not support (it plays on
    without them: a misspelt arm would play as another), else None."""
    for line in runner.read_text(os.path.join(folder, 'coach.err')).split(
            '\n'):
        if UNSUPPORTED in line:
            return line.split(UNSUPPORTED, 1)[1].strip()
    return None


def wait_for_port(path, deadline, server):
    """The simulated server's port from its first line."""
    while time.monotonic() < deadline:
        first = runner.read_text(path).split('\n', 1)
        if len(first) == 2 and first[0].startswith(
                'simserver: listening on port '):
            return int(first[0].rsplit(' ', 1)[1])
        if server.poll() is not None:
            raise runner.RealMatchError(
                'the simulated server stopped at start, status %d'
                % server.returncode)
        time.sleep(0.02)
    raise runner.RealMatchError('the simulated server did not report its '
                                'port')


class SimulatedMatch:
    """The coach against the simulated server, in a process group."""

    def __init__(self, setup):
        self.setup = setup
        self.group = None
        self.coach = self.server = None

    def path(self, name):
        return os.path.join(self.setup['folder'], name)

    def play(self):
        setup = self.setup
        deadline = time.monotonic() + setup['timeout']
        self.group = runner.ProcessGroup()
        try:
            self.server = self.group.start(
                [sys.executable, SIMSERVER, '--port', '0',
                 '--seed', str(setup['seed']), '--side', setup['side'],
                 '--half-time', str(setup['half_time']),
                 '--register-timeout', str(SIMULATED_REGISTER_TIMEOUT),
                 '--truth-json', self.path('truth.json')] +
                ([] if setup['sync'] else ['--no-sync']) + setup['server_args'],
                self.path('server.out'), self.path('server.err'))
            port = wait_for_port(self.path('server.out'), deadline,
                                 self.server)
            try:
                self.coach = self.group.start(
                    [setup['coach'], '-t', runner.OWN_TEAM, '-h', runner.HOST,
                     '-p', str(port), '--log_dir', setup['folder'],
                     '--offline_logging', '--event_logging'] +
                    COACH_LOGGING + setup['coach_args'],
                    self.path('coach.out'), self.path('coach.err'))
            except OSError as e:
                raise runner.RealMatchError('the coach %s does not start: %s'
                                            % (setup['coach'], e.strerror))
            for child, name in ((self.coach, 'our coach'),
                                (self.server, 'the server')):
                try:
                    child.wait(max(0.0, deadline - time.monotonic()))
                except subprocess.TimeoutExpired:
                    raise runner.RealMatchError(
                        'the match did not end within %.0f seconds (%s still '
                        'running)' % (setup['timeout'], name)) from None
        finally:
            self.group.end()


def play_simulated(setup, sampler):
    return played(SimulatedMatch(setup), sampler, 'simulated', setup,
                  2 * setup['half_time'] * 10)


def play(setup):
    """The result of the match the setup describes."""
    began = time.monotonic()
    with CpuSampler(kind_of(setup)) as sampler:
        reasons, found = (play_real if setup['server_kind'] == 'real'
                          else play_simulated)(setup, sampler)
        sampler.sample()
    cpu = sampler.by_kind()
    cpu['all children'] = (resource.getrusage(resource.RUSAGE_CHILDREN)
                           .ru_utime + resource.getrusage(
                               resource.RUSAGE_CHILDREN).ru_stime)
    own = resource.getrusage(resource.RUSAGE_SELF)
    cpu['match runner'] = own.ru_utime + own.ru_stime
    found = found or {}
    game_log = os.path.join(setup['folder'], 'match.rcg')
    return {
        'arm': setup['arm'], 'seed': setup['seed'], 'side': setup['side'],
        'goals_for': found.get('goals_for'),
        'goals_against': found.get('goals_against'),
        'valid': not reasons, 'reason': '; '.join(reasons) or None,
        'game_log': game_log if os.path.exists(game_log) else None,
        'seconds': time.monotonic() - began, 'cpu': cpu,
        'seconds_to_coach': sampler.coach_started,
        'figures': {k: v for k, v in found.items()
                    if k not in ('goals_for', 'goals_against', 'side')},
    }


def main(argv):
    if len(argv) != 1:
        print('usage: match.py SETUP.json', file=sys.stderr)
        return 2
    with open(argv[0]) as f:
        setup = json.load(f)
    # Stopping the match ends everything it started, and writes nothing.
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    try:
        result = play(setup)
    except KeyboardInterrupt:
        return 130
    path = os.path.join(setup['folder'], 'result.json')
    with open(path + '.part', 'w') as f:
        json.dump(result, f)
    os.replace(path + '.part', path)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
