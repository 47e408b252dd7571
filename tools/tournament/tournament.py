"""Many matches of a team coached by our coach, in arms of coach options
that play the same seeds, with what they tell: scripts/tournament runs it
(see its --help and the README's "Tournaments").

The folder of a tournament (--out) holds
    tournament.json   the settings it was started with (a resumed
                      tournament must have the same)
    matches.jsonl     one line per match, written as it ends
    summary.json      the figures per arm and between arms
    summary.png       their picture (with matplotlib)
    ARM/seed-N/       each match's own folder: game log, the coach's logs,
                      every process's output, result.json
Standard library only (the picture needs matplotlib).
"""

import argparse
import json
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.path.abspath(os.path.join(HERE, '..', '..'))
sys.path.insert(0, os.path.join(SOURCE_DIR, 'tools', 'realmatch'))
MATCH_PROGRAM = os.path.join(HERE, 'match.py')

import bench  # noqa: E402
import runner  # noqa: E402
import stats  # noqa: E402
import summary as summary_module  # noqa: E402

ARM_NAME = re.compile(r'[A-Za-z0-9_.-]{1,40}$')
SIMULATED = 'simulated'
# Seconds a match runner gets beyond its match's bound to write its result,
# and after SIGTERM before SIGKILL.
RUNNER_GRACE = 60.0
STOP_GRACE = 10.0
POLL = 0.2
# The settings a resumed tournament must share with the one it goes on.
SETTINGS = ('team', 'opponent', 'opponent_coach', 'half_time', 'real_time',
            'server_option', 'server', 'first_seed')


class TournamentError(Exception):
    """A tournament that cannot start; the message says why."""


def team_option(text):
    """A team as the command line names it: scripted, wrighteagle[:DIR], or
    a command template with {port}."""
    if text == 'scripted':
        return {'kind': 'scripted'}
    if text == 'wrighteagle':
        folder, why = runner.installed_wrighteagle()
        if folder is None:
            raise argparse.ArgumentTypeError(why)
        return {'kind': 'wrighteagle', 'folder': os.path.abspath(folder)}
    if text.startswith('wrighteagle:'):
        folder = os.path.abspath(text[len('wrighteagle:'):])
        why = runner.wrighteagle_folder(folder)
        if why:
            raise argparse.ArgumentTypeError(why)
        return {'kind': 'wrighteagle', 'folder': folder}
    if '{port}' in text:
        try:
            runner.team_command(text, 'h', (1, 2, 3), 't', 'l')
        except (KeyError, IndexError, ValueError) as e:
            raise argparse.ArgumentTypeError(
                'a command template with an unknown placeholder: %s (%s)'
                % (text, e))
        return {'kind': 'command', 'command': text}
    raise argparse.ArgumentTypeError(
        'not scripted, wrighteagle, wrighteagle:DIR or a command template '
        'with {port}: %s' % text)


def arm_option(text):
    """NAME='COACH OPTIONS' as (name, [options])."""
    name, sep, options = text.partition('=')
    if not sep or not ARM_NAME.match(name):
        raise argparse.ArgumentTypeError(
            'an arm is NAME=\'COACH OPTIONS\' with a name of letters, '
            'digits, ".", "_" or "-": %s' % text)
    try:
        return name, shlex.split(options)
    except ValueError as e:
        raise argparse.ArgumentTypeError('arm %s: %s' % (name, e))


def positive(text):
    value = int(text)
    if value < 1:
        raise argparse.ArgumentTypeError('must be 1 or more: %s' % text)
    return value


def parser():
    ap = argparse.ArgumentParser(
        prog='tournament',
        description='Plays many matches of a team coached by our coach, one '
        'arm of coach options against another on the same seeds, and '
        'reports wins, goals and what the coach did, with 95% intervals.',
        epilog='A team is "scripted" (the project\'s scripted players), '
        '"wrighteagle[:DIR]" (WrightEagle BASE players from DIR, default '
        '$WRIGHTEAGLE_DIR, else /opt/wrighteagle; never its coach) or a '
        'command template that starts the eleven players, with {host}, '
        '{port}, {coach_port}, {olcoach_port}, {team} and {log_dir}.  '
        'Our side alternates: left on odd seeds, right on even ones.')
    ap.add_argument('--team', type=team_option,
                    help='our team, coached by our coach')
    ap.add_argument('--opponent', type=team_option, help='the opponent team')
    ap.add_argument('--arm', type=arm_option, action='append', default=[],
                    metavar="NAME='COACH OPTIONS'",
                    help='an arm: a name and the coach options it plays '
                    'with (repeatable; the first is compared with each '
                    'other)')
    ap.add_argument('--matches', type=positive, metavar='N',
                    help='matches per arm (required but with --bench)')
    ap.add_argument('--half-time', type=positive, default=300,
                    metavar='SECONDS',
                    help='seconds of simulated time a half, 10 cycles each '
                    '(default 300: the full 6000-cycle match)')
    ap.add_argument('--parallel', type=positive, metavar='P',
                    default=max(1, (os.cpu_count() or 2) // 2),
                    help='matches at once (default: half the processors, '
                    '%(default)s here)')
    ap.add_argument('--real-time', action='store_true',
                    help='100 ms a cycle instead of synchronous mode')
    ap.add_argument('--server-option', action='append', default=[],
                    metavar='server::NAME=VALUE',
                    help='one more server option (repeatable), e.g. '
                    'server::stamina_capacity=60000')
    ap.add_argument('--opponent-coach', choices=('scripted', 'none'),
                    default='scripted',
                    help='the opponent\'s online coach: the scripted one, '
                    'which gives four field players random types (two '
                    'before kick-off, two at half time; default), or none')
    ap.add_argument('--out', default='tournament', metavar='DIR',
                    help='the tournament\'s folder (default ./tournament); '
                    'a tournament started again in it goes on where it '
                    'stopped')
    ap.add_argument('--stop-when-decided', action='store_true',
                    help='stop once the sequential test has decided every '
                    'comparison with the first arm')
    ap.add_argument('--sprt-margin', type=float, default=stats.SPRT_MARGIN,
                    metavar='GOALS',
                    help='the goal-difference margin the sequential test '
                    'decides between, +M against -M (default %(default)s)')
    ap.add_argument('--sprt-alpha', type=float, default=stats.SPRT_ALPHA,
                    metavar='A',
                    help='its chance of "better" at -M (default %(default)s)')
    ap.add_argument('--sprt-beta', type=float, default=stats.SPRT_BETA,
                    metavar='B',
                    help='its chance of "worse" at +M (default %(default)s)')
    ap.add_argument('--first-seed', type=int, default=1, metavar='N',
                    help='the first seed; arms play seeds first, first + 1, '
                    '... (default 1)')
    ap.add_argument('--server', metavar='PATH|simulated',
                    help='the rcssserver binary (default '
                    '$RCSSSERVER, else rcssserver on PATH), or "simulated" '
                    'for the project\'s simulated server, which plays both '
                    'teams itself (no --team, --opponent)')
    ap.add_argument('--coach', metavar='PATH', default=os.path.join(
        SOURCE_DIR, 'build', 'release', 'dorvel_coach'),
        help='the coach program (default build/release/dorvel_coach)')
    ap.add_argument('--match-timeout', type=float, metavar='SECONDS',
                    help='seconds a match may take in all (default from the '
                    'match length)')
    ap.add_argument('--no-picture', action='store_true',
                    help='draw no summary.png')
    ap.add_argument('--bench', type=levels, metavar='N,N,...',
                    help='instead of a tournament, play one round of N '
                    'matches at once for each N (e.g. 1,2,4,8) with the '
                    'first arm (default: the coach\'s defaults) and print '
                    'the matches an hour, the processor time and where it '
                    'goes; each round in --out/bench-N')
    return ap


def levels(text):
    try:
        found = [int(v) for v in text.split(',')]
    except ValueError:
        found = []
    if not found or min(found) < 1:
        raise argparse.ArgumentTypeError(
            'not a list of numbers of matches at once, e.g. 1,2,4,8: %s'
            % text)
    return found


def check(args, ap):
    """Fills in the server and checks what argparse cannot."""
    if args.bench and not args.arm:
        args.arm = [('default', [])]
    if not args.arm:
        ap.error('give at least one --arm NAME=\'COACH OPTIONS\'')
    if not args.matches and not args.bench:
        ap.error('give --matches N, the matches per arm')
    names = [name for name, _ in args.arm]
    if len(set(names)) != len(names):
        ap.error('two arms have the same name')
    if args.server == SIMULATED:
        if args.team or args.opponent:
            ap.error('the simulated server plays both teams itself: give '
                     'no --team or --opponent')
    else:
        if not (args.team and args.opponent):
            ap.error('give --team and --opponent')
        if not args.server:
            args.server, why = runner.installed_server()
            if not args.server:
                ap.error('%s: give --server PATH' % why)
        args.server = os.path.abspath(args.server)
    args.coach = os.path.abspath(args.coach)
    if not os.access(args.coach, os.X_OK):
        ap.error('the coach %s is not an executable program (build it: '
                 'cmake --build build/release)' % args.coach)


def cycles(args):
    return 2 * args.half_time * 10


def match_timeout(args):
    if args.match_timeout:
        return args.match_timeout
    return 120.0 + cycles(args) * (0.12 if args.real_time else 0.05)


def side(seed):
    """Our side: left on odd seeds, right on even ones."""
    return 'l' if seed % 2 else 'r'


def settings(args):
    return {
        'team': args.team, 'opponent': args.opponent,
        'opponent_coach': args.opponent_coach, 'half_time': args.half_time,
        'real_time': args.real_time, 'server_option': args.server_option,
        'server': args.server, 'first_seed': args.first_seed,
        'coach': args.coach, 'arms': dict(args.arm),
    }


def check_resume(out, current):
    """Writes the settings of a new tournament; for one going on, checks
    that they are the same as its own."""
    path = os.path.join(out, 'tournament.json')
    if not os.path.exists(path):
        with open(path, 'w') as f:
            json.dump(current, f, indent=1)
        return
    with open(path) as f:
        before = json.load(f)
    for key in SETTINGS:
        if before.get(key) != current[key]:
            raise TournamentError(
                '%s holds a tournament with %s %s, not %s: give another --out'
                % (out, key, json.dumps(before.get(key)),
                   json.dumps(current[key])))
    for name, options in current['arms'].items():
        if name in before['arms'] and before['arms'][name] != options:
            raise TournamentError(
                '%s holds the arm %s with the coach options "%s", not "%s"'
                % (out, name, shlex.join(before['arms'][name]),
                   shlex.join(options)))
    before['arms'].update(current['arms'])
    with open(path, 'w') as f:
        json.dump(before, f, indent=1)


def read_matches(path):
    """The results already recorded; a line cut short by an interruption
    is left out."""
    results = []
    try:
        with open(path) as f:
            for line in f:
                try:
                    results.append(json.loads(line))
                except ValueError:
                    continue
    except FileNotFoundError:
        pass
    return results


def record(path, result):
    with open(path, 'a') as f:
        f.write(json.dumps(result) + '\n')
        f.flush()
        os.fsync(f.fileno())


def match_setup(args, arm, options, seed, folder):
    return {
        'server_kind': 'simulated' if args.server == SIMULATED else 'real',
        'server': args.server, 'coach': args.coach, 'arm': arm,
        'coach_args': options, 'seed': seed, 'side': side(seed),
        'half_time': args.half_time, 'sync': not args.real_time,
        'server_args': args.server_option, 'own': args.team,
        'opponent': args.opponent, 'opponent_coach': args.opponent_coach,
        'timeout': match_timeout(args), 'folder': folder,
    }


class Running:
    """One match runner at work."""

    def __init__(self, setup):
        self.setup = setup
        folder = setup['folder']
        # A match cut short by an interruption is played again from nothing.
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        with open(os.path.join(folder, 'setup.json'), 'w') as f:
            json.dump(setup, f, indent=1)
        with open(os.path.join(folder, 'runner.out'), 'w') as out, \
                open(os.path.join(folder, 'runner.err'), 'w') as err:
            self.process = subprocess.Popen(
                [sys.executable, MATCH_PROGRAM,
                 os.path.join(folder, 'setup.json')],
                stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                start_new_session=True)
        self.deadline = time.monotonic() + setup['timeout'] + RUNNER_GRACE

    def stop(self):
        """SIGTERM to the runner (it ends its match's processes), SIGKILL
        after a grace."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(STOP_GRACE)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def result(self):
        """The match's result once its runner has ended, else None."""
        if self.process.poll() is None:
            if time.monotonic() < self.deadline:
                return None
            self.stop()
            return self.invalid('the match runner did not end within %.0f '
                                'seconds' % (self.setup['timeout'] +
                                             RUNNER_GRACE))
        path = os.path.join(self.setup['folder'], 'result.json')
        try:
            with open(path) as f:
                return json.load(f)
        except (OSError, ValueError):
            return self.invalid('the match runner stopped, status %d: %s' % (
                self.process.returncode,
                runner.tail(os.path.join(self.setup['folder'], 'runner.err'),
                            1) or 'no result'))

    def invalid(self, reason):
        setup = self.setup
        return {'arm': setup['arm'], 'seed': setup['seed'],
                'side': setup['side'], 'goals_for': None,
                'goals_against': None, 'valid': False, 'reason': reason,
                'game_log': None, 'seconds': None, 'cpu': {}, 'figures': {}}


def progress(done, total, results, arms, began, played_now):
    """One line: matches done and left, each arm's wins, draws and losses,
    the time left at the pace of this run."""
    parts = []
    for name in arms:
        valid = [r for r in results if r['arm'] == name and r['valid']]
        outcomes = [stats.outcome(r['goals_for'], r['goals_against'])
                    for r in valid]
        invalid = sum(1 for r in results if r['arm'] == name and
                      not r['valid'])
        parts.append('%s %d-%d-%d%s' % (
            name, outcomes.count('win'), outcomes.count('draw'),
            outcomes.count('loss'),
            ' (%d invalid)' % invalid if invalid else ''))
    left = total - done
    if played_now and left:
        seconds = (time.monotonic() - began) / played_now * left
        eta = ', about %d min left' % max(1, round(seconds / 60))
    else:
        eta = ''
    return 'tournament: %d of %d done, %d left%s; W-D-L %s' % (
        done, total, left, eta, ', '.join(parts))


def decided(results, args):
    """Whether the sequential test has decided every comparison with the
    first arm."""
    found = summary_module.pairs(results, [n for n, _ in args.arm],
                                 args.sprt_margin, args.sprt_alpha,
                                 args.sprt_beta)
    return bool(found) and all(p['sprt']['decision'] for p in found)


def play(args, out):
    """Plays what is left of the tournament; the results of all its
    matches, and whether it stopped early (decided, or interrupted)."""
    path = os.path.join(out, 'matches.jsonl')
    results = read_matches(path)
    done = {(r['arm'], r['seed']) for r in results}
    seeds = range(args.first_seed, args.first_seed + args.matches)
    todo = [(name, options, seed) for seed in seeds
            for name, options in args.arm if (name, seed) not in done]
    total = len(args.arm) * args.matches
    already = sum(1 for r in results if (r['arm'], r['seed']) in
                  {(n, s) for n, _ in args.arm for s in seeds})
    arms = [n for n, _ in args.arm]
    running = []
    began = time.monotonic()
    played_now = 0
    stopped = None
    print(progress(already, total, results, arms, began, 0), flush=True)
    try:
        while (todo and stopped is None) or running:
            while todo and stopped is None and len(running) < args.parallel:
                name, options, seed = todo.pop(0)
                folder = os.path.join(out, name, 'seed-%d' % seed)
                running.append(Running(match_setup(args, name, options, seed,
                                                  folder)))
            time.sleep(POLL)
            for r in list(running):
                result = r.result()
                if result is None:
                    continue
                running.remove(r)
                record(path, result)
                results.append(result)
                played_now += 1
                print(progress(already + played_now, total, results, arms,
                               began, played_now), flush=True)
                if args.stop_when_decided and decided(results, args):
                    stopped = 'decided'
                    for other in running:
                        other.stop()
                    running = []
                    break
    except KeyboardInterrupt:
        stopped = 'interrupted'
        for r in running:
            r.stop()
    return results, stopped


def main(argv):
    ap = parser()
    args = ap.parse_args(argv)
    check(args, ap)
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    if args.bench:
        return bench.main(args, args.bench)
    try:
        check_resume(out, settings(args))
    except TournamentError as e:
        print('tournament: %s' % e, file=sys.stderr)
        return 2
    results, stopped = play(args, out)
    arms = [n for n, _ in args.arm]
    results = [r for r in results if r['arm'] in arms]
    summary = summary_module.summarize(results, args.arm, args.sprt_margin,
                                       args.sprt_alpha, args.sprt_beta)
    summary['stopped'] = stopped
    with open(os.path.join(out, 'summary.json'), 'w') as f:
        json.dump(summary, f, indent=1)
    print()
    print(summary_module.table(summary))
    if not args.no_picture:
        print(summary_module.draw(summary, results,
                                  os.path.join(out, 'summary.png')))
    if stopped == 'interrupted':
        print('tournament: interrupted; started again with the same options '
              'it goes on where it stopped (%s)' % out, file=sys.stderr)
        return 130
    if stopped == 'decided':
        print('tournament: stopped, the sequential test has decided')
    return 0
