"""Plays one match on the real soccer server (rcssserver, version 19): the
server with a private configuration folder on free ports, two teams of
scripted players (team.py) or of WrightEagle BASE players, the opponent's
scripted online coach with its substitutions, and our coach, started after
its team's players.  Everything a run leaves is in one folder:

    server.out, server.err    the server's output
    conf/                      its private configuration (RCSS_CONF_DIR)
    match.rcg, match.rcl       its game log (version 5 text) and text log
    own.out, own.err           our team's players
    opponent.out, opponent.err the opponent's players and online coach
    ROLE-N.out, ROLE-N.err     a WrightEagle BASE player N of the own or
    ROLE-logs/                 the opponent team, and its logs
    coach.out, coach.err       our coach; its logs beside them
    run.json                   the commands, ports, exit statuses and times

The peers are found by path and never fetched or built: the server is
RCSSSERVER, else rcssserver on PATH; WrightEagle BASE is the folder
WRIGHTEAGLE_DIR, else /opt/wrighteagle, holding its program WEBase at its
top or, as its own build leaves it, in Release/; the players run from that
folder either way.

Every child runs in one process group that the runner owns and ends, so a
run leaves nothing behind, whatever happens.  Standard library only.
"""

import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TEAM_PROGRAM = os.path.join(HERE, 'team.py')
HOST = '127.0.0.1'
OWN_TEAM = 'Dorvel'
OPPONENT_TEAM = 'Opponent'
PORT_IN_USE = re.compile(r'Error initializing sockets: port=(\d+)')
# The opponent's coach changes a field player and its goalie before kick-off
# and two more in the half-time break: (cycle, unum, type); cycle 0 is
# before kick-off, the half-time cycle is filled in from the half length.
OPPONENT_SUBS = ((0, 4, 11), (0, 1, 12), ('half', 7, 13), ('half', 9, 14))
START_TIMEOUT = 15.0  # seconds for the server to open its sockets
REGISTER_TIMEOUT = 20.0  # seconds for a team to register its clients
KICK_OFF_WAIT = 60  # server steps (50 ms before kick-off when synchronous)
# Server steps after time over, so that the clients' goodbyes are read (and
# logged) before it ends: synchronous steps go as fast as the players
# answer, which they do for a moment after time over (team.py).
GAME_OVER_WAIT = {True: 100, False: 10}
END_GRACE = 2.0  # seconds a child gets after SIGTERM before SIGKILL
# WrightEagle BASE: its program, where in its folder it is looked for (its
# build leaves it in Release/), the folder looked in when WRIGHTEAGLE_DIR
# names none, and the pauses of its own start script between the goalie and
# the others and between two field players.
WRIGHTEAGLE_PROGRAM = 'WEBase'
WRIGHTEAGLE_PLACES = ('', 'Release')
WRIGHTEAGLE_HOME = '/opt/wrighteagle'
WRIGHTEAGLE_GOALIE_PAUSE = 1.0
WRIGHTEAGLE_PLAYER_PAUSE = 0.1
PLAYER_CONNECTED = re.compile(
    r'A new \(v\d+\) player \((\S+) (\d+)\) connected\.$', re.M)


class RealMatchError(Exception):
    """A run that could not be completed; the message says why."""


def installed_server():
    """(path, None) of the real server: RCSSSERVER, else rcssserver on
    PATH; (None, why not) when there is none."""
    named = os.environ.get('RCSSSERVER')
    if named:
        if os.path.isfile(named) and os.access(named, os.X_OK):
            return named, None
        return None, 'RCSSSERVER=%s is not an executable file' % named
    found = shutil.which('rcssserver')
    if found:
        return found, None
    return None, 'no soccer server: RCSSSERVER is not set and there is ' \
        'no rcssserver on PATH'


def wrighteagle_program(folder):
    """The path of WrightEagle BASE's program in folder (its top first,
    then Release/), or None when neither holds it."""
    for place in WRIGHTEAGLE_PLACES:
        program = os.path.join(folder, place, WRIGHTEAGLE_PROGRAM)
        if os.path.isfile(program) and os.access(program, os.X_OK):
            return os.path.abspath(program)
    return None


def wrighteagle_folder(folder):
    """None when folder holds WrightEagle BASE's program, else why not."""
    if wrighteagle_program(folder):
        return None
    return '%s holds no executable %s (nor %s)' % (
        folder, WRIGHTEAGLE_PROGRAM,
        os.path.join('Release', WRIGHTEAGLE_PROGRAM))


def installed_wrighteagle():
    """(folder, None) of WrightEagle BASE: WRIGHTEAGLE_DIR, else
    /opt/wrighteagle; (None, why not) when neither holds it."""
    named = os.environ.get('WRIGHTEAGLE_DIR')
    folder = named or WRIGHTEAGLE_HOME
    why = wrighteagle_folder(folder)
    if why is None:
        return folder, None
    return None, ('WRIGHTEAGLE_DIR=%s' % why if named else
                  'no WrightEagle BASE: WRIGHTEAGLE_DIR is not set and %s'
                  % why)


def free_ports(count):
    """count UDP ports free on this machine now, all different."""
    sockets = []
    try:
        for _ in range(count):
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.bind(('', 0))
            sockets.append(s)
        return [s.getsockname()[1] for s in sockets]
    finally:
        for s in sockets:
            s.close()


def bound_udp_ports():
    """The UDP ports some socket on this machine is bound to."""
    ports = set()
    for table in ('/proc/net/udp', '/proc/net/udp6'):
        try:
            with open(table) as f:
                next(f)
                for line in f:
                    ports.add(int(line.split()[1].rsplit(':', 1)[1], 16))
        except (OSError, StopIteration, IndexError, ValueError):
            continue
    return ports


def read_text(path):
    try:
        with open(path, encoding='latin-1') as f:
            return f.read()
    except OSError:
        return ''


def tail(path, lines=5):
    return '\n'.join(read_text(path).strip().split('\n')[-lines:])


def team_command(template, host, ports, team, log_dir):
    """A team's start command from its template: {host}, {port},
    {coach_port}, {olcoach_port}, {team} and {log_dir} filled in."""
    port, coach_port, olcoach_port = ports
    return template.format(host=host, port=port, coach_port=coach_port,
                           olcoach_port=olcoach_port, team=team,
                           log_dir=log_dir)


class ProcessGroup:
    """The children of one run in a process group of their own, led by an
    idle holder process so that the group outlives any one child; end()
    stops every member."""

    def __init__(self):
        self.holder = subprocess.Popen(
            ['sleep', 'infinity'], process_group=0,
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        self.children = []

    def start(self, command, out, err, env=None, cwd=None):
        with open(out, 'w') as o, open(err, 'w') as e:
            child = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                     stdout=o, stderr=e, env=env, cwd=cwd,
                                     process_group=self.holder.pid)
        self.children.append(child)
        return child

    def end(self):
        """SIGTERM to every member, SIGKILL to what is left after a grace."""
        if self.holder is None:
            return
        try:
            os.killpg(self.holder.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        deadline = time.monotonic() + END_GRACE
        for child in self.children + [self.holder]:
            try:
                child.wait(max(0.0, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                pass
        try:
            os.killpg(self.holder.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        for child in self.children + [self.holder]:
            child.wait()
        self.holder = None


class RealMatch:
    """One match on the real server.  play() runs it and raises
    RealMatchError when it could not be completed; the folder keeps every
    file either way."""

    def __init__(self, server, coach, workdir, seed=1, sync=True,
                 half_time=30, coach_args=(), opponent_subs=OPPONENT_SUBS,
                 style='mixed', server_args=(), coach_first=False,
                 timeout=None, opponent_style=None, say_stamina=0,
                 own_wrighteagle=None, opponent_wrighteagle=None,
                 players_after=None, team_commands=None, own_side='l',
                 opponent_coach=True):
        """own_wrighteagle, opponent_wrighteagle: the folder of WrightEagle
        BASE to play that side instead of the scripted players (it answers
        each (think) with (done), so it plays synchronously too);
        team_commands: {'own' or 'opponent': a shell command template} that
        starts that side's eleven players instead (team_command()); own_side
        'r' starts the opponent's players first, so that ours play on the
        right; opponent_coach False plays the opponent without its coach."""
        self.server_path = server
        self.coach_path = coach
        self.workdir = os.path.abspath(workdir)
        self.seed = seed
        self.sync = sync
        self.half_time = half_time
        self.coach_args = list(coach_args)
        self.opponent_subs = [(half_time * 10 if c == 'half' else c, u, t)
                              for c, u, t in opponent_subs]
        self.style = style
        self.opponent_style = opponent_style or style
        self.say_stamina = say_stamina
        self.server_args = list(server_args)
        # The coach alone (refused: no player of its team), or, with
        # players_after, the teams that many seconds after the coach.
        self.coach_first = coach_first
        self.wrighteagle = {'own': own_wrighteagle,
                            'opponent': opponent_wrighteagle}
        self.players_after = players_after
        self.team_commands = dict(team_commands or {})
        self.own_side = own_side
        self.opponent_coach = opponent_coach
        self.cycles = 2 * half_time * 10
        self.timeout = timeout or self.default_timeout()
        self.group = self.group_id = None
        self.ports = None
        self.server = self.coach = self.own = self.opponent = None
        self.server_command = self.coach_command = None
        self.seconds = None

    def default_timeout(self):
        """Seconds for the whole run: the match in real time, or a generous
        bound in synchronous mode (as long as real time with WrightEagle
        BASE, whose players think slower than the scripted ones), plus the
        waits before kick-off."""
        per_cycle = (0.03 if self.sync and not any(self.wrighteagle.values())
                     else 0.1)
        return 60.0 + self.cycles * per_cycle + 2 * KICK_OFF_WAIT * 0.1

    def path(self, name):
        return os.path.join(self.workdir, name)

    @property
    def game_log(self):
        return self.path('match.rcg')

    @property
    def text_log(self):
        return self.path('match.rcl')

    def server_options(self, ports):
        port, coach_port, olcoach_port = ports
        return [
            'server::port=%d' % port, 'server::coach_port=%d' % coach_port,
            'server::olcoach_port=%d' % olcoach_port,
            'server::synch_mode=%s' % ('true' if self.sync else 'false'),
            'server::auto_mode=true',
            'server::kick_off_wait=%d' % KICK_OFF_WAIT,
            'server::connect_wait=%d' % 100000,
            'server::game_over_wait=%d' % GAME_OVER_WAIT[self.sync],
            'server::half_time=%d' % self.half_time,
            'server::nr_normal_halfs=2', 'server::nr_extra_halfs=0',
            'server::penalty_shoot_outs=false',
            'server::game_logging=true', 'server::game_log_version=5',
            'server::game_log_compression=0', 'server::game_log_dir=' +
            self.workdir, 'server::game_log_fixed=true',
            'server::game_log_fixed_name=match',
            'server::text_logging=true', 'server::text_log_compression=0',
            'server::text_log_dir=' + self.workdir,
            'server::text_log_fixed=true', 'server::text_log_fixed_name=match',
            'player::random_seed=%d' % self.seed,
        ] + self.server_args

    def play(self):
        """Runs the whole match; the children are ended whatever happens."""
        for role, folder in self.wrighteagle.items():
            why = folder and wrighteagle_folder(folder)
            if why:
                raise RealMatchError('the %s team: %s' % (role, why))
        os.makedirs(self.path('conf'), exist_ok=True)
        start = time.monotonic()
        self.deadline = start + self.timeout
        self.group = ProcessGroup()
        self.group_id = self.group.holder.pid
        try:
            self.start_server()
            if self.coach_first and self.players_after is None:
                self.start_coach()
                self.wait_for(self.coach, 'our coach')
            else:
                if self.coach_first:
                    self.start_coach()
                    time.sleep(self.players_after)
                teams = [('own', OWN_TEAM,
                          ['--say-stamina', str(self.say_stamina)]),
                         ('opponent', OPPONENT_TEAM, self.coach_options())]
                for role, name, extra in (teams if self.own_side == 'l'
                                          else teams[::-1]):
                    self.start_team(role, name, extra)
                if not self.coach_first:
                    self.start_coach()
                # WrightEagle BASE's players end with the server, or are
                # ended with the group.
                for child, name in ((self.coach, 'our coach'),
                                    (self.own, 'our players'),
                                    (self.opponent, 'the opponent'),
                                    (self.server, 'the server')):
                    if child is not None:
                        self.wait_for(child, name)
        finally:
            self.group.end()
            self.seconds = time.monotonic() - start
            self.write_record()
        return self

    def start_server(self):
        """The server on free ports; ports found taken in the meantime are
        picked again (twice at most)."""
        env = dict(os.environ, RCSS_CONF_DIR=self.path('conf'))
        for attempt in range(3):
            self.ports = free_ports(3)
            self.server_command = ([self.server_path] +
                                   self.server_options(self.ports))
            try:
                self.server = self.group.start(
                    self.server_command, self.path('server.out'),
                    self.path('server.err'), env=env, cwd=self.workdir)
            except OSError as e:
                raise RealMatchError('the server %s does not start: %s'
                                     % (self.server_path, e.strerror))
            status = self.wait_for_ports(START_TIMEOUT)
            if status is None:
                return
            err = read_text(self.path('server.err'))
            if not PORT_IN_USE.search(err) or attempt == 2:
                raise RealMatchError(
                    'the server %s stopped at start, status %d: %s'
                    % (self.server_path, status, tail(self.path('server.err'))
                       or tail(self.path('server.out'))))

    def wait_for_ports(self, seconds):
        """None once the server's three ports are open (its output is
        buffered, so it cannot say so in time); its exit status when it
        stopped first; RealMatchError on time out."""
        deadline = min(self.deadline, time.monotonic() + seconds)
        while time.monotonic() < deadline:
            if self.server.poll() is not None:
                return self.server.returncode
            if set(self.ports) <= bound_udp_ports():
                return None
            time.sleep(0.02)
        raise self.timed_out('the server %s did not open its ports within '
                             '%.0f seconds' % (self.server_path, seconds),
                             'the server opening its ports')

    def coach_options(self):
        if not self.opponent_coach:
            return []
        subs = ','.join('%d:%d:%d' % s for s in self.opponent_subs)
        return ['--coach-port', str(self.ports[2])] + (
            ['--subs', subs] if subs else [])

    def start_team(self, role, name, extra):
        """A team's eleven players (and, with extra options, its online
        coach); returns once all are registered."""
        if self.wrighteagle[role] or self.team_commands.get(role):
            if self.wrighteagle[role]:
                self.start_wrighteagle(role, name, self.wrighteagle[role])
            else:
                self.start_team_command(role, name)
            if '--coach-port' not in extra:
                return
            extra = extra + ['--coach-only']
        command = [sys.executable, TEAM_PROGRAM, '--host', HOST,
                   '--port', str(self.ports[0]), '--team', name,
                   '--seed', str(self.seed * 2 + (role == 'opponent')),
                   '--style', self.opponent_style if role == 'opponent'
                   else self.style] + extra
        child = self.group.start(command, self.path(role + '.out'),
                                 self.path(role + '.err'))
        setattr(self, role, child)
        lines = [] if '--coach-only' in extra else [
            'team %s: 11 players registered' % name]
        if '--coach-port' in extra:
            lines.append('team %s: coach registered' % name)
        for line in lines:
            status = self.wait_for_registration(child, role, line)
            if status is not None:
                raise RealMatchError(
                    'the %s team %s could not register (status %d): %s'
                    % (role, name, status, tail(self.path(role + '.err'))))

    def start_wrighteagle(self, role, name, folder):
        """WrightEagle BASE's eleven players, as its own start script starts
        them: from its folder (it reads its conf, data and formations
        there, wherever its program lies), the goalie first, then the others one by one; never its
        coach.  Their logs go to the run's folder.  Returns once the server
        has connected all eleven."""
        logs = self.path(role + '-logs')
        os.makedirs(logs, exist_ok=True)
        options = ['-team_name', name, '-host', HOST,
                   '-port', str(self.ports[0]),
                   '-coach_port', str(self.ports[1]),
                   '-olcoach_port', str(self.ports[2]), '-log_dir', logs]
        # Its signal handler aborts into a core dump: none is written.
        shell = ['/bin/sh', '-c', 'ulimit -c 0; exec "$0" "$@"',
                 wrighteagle_program(folder)]
        players = []
        for unum in range(1, 12):
            out = self.path('%s-%d' % (role, unum))
            try:
                players.append(self.group.start(
                    shell + options + (['-goalie', 'on'] if unum == 1 else []),
                    out + '.out', out + '.err', cwd=folder))
            except OSError as e:
                raise RealMatchError('WrightEagle BASE in %s does not start: '
                                     '%s' % (folder, e.strerror))
            if unum == 1:
                self.wait_for_players(role, name, players, 1)
                time.sleep(WRIGHTEAGLE_GOALIE_PAUSE)
            else:
                time.sleep(WRIGHTEAGLE_PLAYER_PAUSE)
        self.wait_for_players(role, name, players, 11)

    def start_team_command(self, role, name):
        """A team's players by its own start command (team_command()), in
        the group like every child; returns once the server has connected
        all eleven."""
        logs = self.path(role + '-logs')
        os.makedirs(logs, exist_ok=True)
        command = team_command(self.team_commands[role], HOST, self.ports,
                               name, logs)
        try:
            child = self.group.start(['/bin/sh', '-c', command],
                                     self.path(role + '.out'),
                                     self.path(role + '.err'),
                                     cwd=self.workdir)
        except OSError as e:
            raise RealMatchError('the %s team\'s command does not start: %s'
                                 % (role, e.strerror))
        setattr(self, role, child)
        self.wait_for_players(role, name, [child], 11, exited_ok=True)

    def wait_for_players(self, role, name, players, count, exited_ok=False):
        """Waits until the server reports the team's players 1 to count
        connected."""
        deadline = min(self.deadline, time.monotonic() + REGISTER_TIMEOUT)
        wanted = {str(u) for u in range(1, count + 1)}
        while time.monotonic() < deadline:
            said = PLAYER_CONNECTED.findall(read_text(self.path('server.out')))
            if wanted <= {u for team, u in said if team == name}:
                return
            for unum, player in enumerate(players, 1):
                # A start script may end once it has started the players.
                if player.poll() is not None and not (
                        exited_ok and player.returncode == 0):
                    if exited_ok:
                        raise RealMatchError(
                            'the %s team %s could not register: its start '
                            'command stopped, status %d: %s'
                            % (role, name, player.returncode,
                               tail(self.path(role + '.err'))))
                    raise RealMatchError(
                        'the %s team %s could not register: its player %d '
                        'stopped, status %d: %s'
                        % (role, name, unum, player.returncode,
                           tail(self.path('%s-%d.err' % (role, unum)))))
            time.sleep(0.02)
        raise self.timed_out('the %s team did not register within %.0f '
                             'seconds' % (role, REGISTER_TIMEOUT),
                             'the %s team still registering' % role)

    def wait_for_registration(self, child, role, prefix):
        deadline = min(self.deadline, time.monotonic() + REGISTER_TIMEOUT)
        while time.monotonic() < deadline:
            text = read_text(self.path(role + '.out'))
            if any(l.startswith(prefix) for l in text.split('\n')):
                return None
            if child.poll() is not None:
                return child.returncode
            time.sleep(0.02)
        raise self.timed_out('the %s team did not register within %.0f '
                             'seconds' % (role, REGISTER_TIMEOUT),
                             'the %s team still registering' % role)

    def start_coach(self):
        self.coach_command = (
            [self.coach_path, '-t', OWN_TEAM, '-h', HOST,
             '-p', str(self.ports[2]), '--log_dir', self.workdir,
             '--offline_logging', '--event_logging',
             '--use_team_graphic', 'true'] + self.coach_args)
        try:
            self.coach = self.group.start(self.coach_command,
                                          self.path('coach.out'),
                                          self.path('coach.err'))
        except OSError as e:
            raise RealMatchError('the coach %s does not start: %s'
                                 % (self.coach_path, e.strerror))

    def timed_out(self, why, doing):
        """The error of a wait that ran out: why, or the run's own time
        when that ran out first, with what was still being done."""
        if time.monotonic() < self.deadline:
            return RealMatchError(why)
        return RealMatchError('the match did not end within %.0f seconds '
                              '(%s)' % (self.timeout, doing))

    def wait_for(self, child, name):
        try:
            child.wait(max(0.0, self.deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            raise RealMatchError(
                'the match did not end within %.0f seconds (%s still '
                'running)' % (self.timeout, name)) from None

    def write_record(self):
        def status(child):
            return None if child is None else child.returncode
        record = {
            'server': self.server_command, 'coach': self.coach_command,
            'ports': self.ports, 'seed': self.seed, 'sync': self.sync,
            'half_time': self.half_time, 'cycles': self.cycles,
            'style': self.style, 'opponent_style': self.opponent_style,
            'wrighteagle': self.wrighteagle,
            'team_commands': self.team_commands, 'own_side': self.own_side,
            'opponent_subs': self.opponent_subs,
            'status': {'server': status(self.server),
                       'coach': status(self.coach),
                       'own': status(self.own),
                       'opponent': status(self.opponent)},
            'seconds': self.seconds,
        }
        with open(self.path('run.json'), 'w') as f:
            json.dump(record, f, indent=1)
