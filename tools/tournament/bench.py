"""How many whole matches an hour this machine plays at 1, 2, 4, 8 ... at
once, and where their time goes: scripts/tournament --bench 1,2,4,8.

Each level plays one round of as many matches as it runs at once (seeds 1
to N, the first arm's coach options), in a folder of its own under --out,
and measures the round's wall time, the processor time of every process
of its matches by kind (the server, the players, our coach, the scripted
opponent coach, the match runner with its figures), the seconds from a
match's start to our coach's (the teams' start), and how busy the whole
machine was (other work included).  Standard library only.
"""

import copy
import json
import os
import shutil
import time

import tournament

KINDS = ('server', 'wrighteagle', 'team command', 'scripted', 'coach',
         'match runner')


def busy_ticks():
    """(busy, all) processor ticks of the whole machine since boot."""
    with open('/proc/stat') as f:
        fields = [int(v) for v in f.readline().split()[1:]]
    idle = fields[3] + fields[4]  # idle and iowait
    return sum(fields) - idle, sum(fields)


def run_json_seconds(folder):
    try:
        with open(os.path.join(folder, 'run.json')) as f:
            return json.load(f)['seconds']
    except (OSError, ValueError, KeyError):
        return None


def level(args, at_once):
    """One round of at_once matches played at once: its figures."""
    out = os.path.join(os.path.abspath(args.out), 'bench-%d' % at_once)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    round_args = copy.copy(args)
    round_args.matches = at_once
    round_args.parallel = at_once
    round_args.arm = args.arm[:1]
    round_args.stop_when_decided = False
    tournament.check_resume(out, tournament.settings(round_args))
    before = busy_ticks()
    began = time.monotonic()
    results, stopped = tournament.play(round_args, out)
    wall = time.monotonic() - began
    after = busy_ticks()
    if stopped:
        raise KeyboardInterrupt
    cpu = {k: sum(r['cpu'].get(k, 0.0) for r in results) for k in KINDS}
    ours = sum(r['cpu'].get('all children', 0.0) +
               r['cpu'].get('match runner', 0.0) for r in results)
    plays = [run_json_seconds(os.path.join(out, r['arm'], 'seed-%d'
                                           % r['seed'])) for r in results]
    played = [(r['seconds'], p) for r, p in zip(results, plays)
              if p is not None and r['seconds'] is not None]
    return {
        'at_once': at_once, 'matches': len(results),
        'valid': sum(1 for r in results if r['valid']),
        'wall_seconds': wall,
        'matches_per_hour': len(results) * 3600.0 / wall,
        'cpu_seconds': ours, 'cores_used': ours / wall,
        'machine_busy': (after[0] - before[0]) / max(1, after[1] - before[1]),
        'cpu_by_kind': cpu,
        'match_seconds': tournament.stats.mean(
            [r['seconds'] for r in results if r['seconds'] is not None]),
        'start_seconds': tournament.stats.mean(
            [r['seconds_to_coach'] for r in results
             if r.get('seconds_to_coach') is not None]),
        'figures_seconds': tournament.stats.mean([s - p for s, p in played]),
    }


def table(rows):
    lines = ['%7s %7s %7s %8s %12s %10s %8s  %s' % (
        'at once', 'matches', 'valid', 'wall s', 'matches/hour',
        'our cores', 'machine', 'a match: wall s (start, figures); CPU s '
        'server / players / coach / opponent coach / runner')]
    for r in rows:
        n = max(1, r['matches'])
        c = r['cpu_by_kind']
        lines.append('%7d %7d %7d %8.0f %12.0f %10.1f %7.0f%%  %.0f (%.1f, '
                     '%.1f); %.0f / %.0f / %.1f / %.1f / %.1f' % (
                         r['at_once'], r['matches'], r['valid'],
                         r['wall_seconds'], r['matches_per_hour'],
                         r['cores_used'], 100 * r['machine_busy'],
                         r['match_seconds'] or 0, r['start_seconds'] or 0,
                         r['figures_seconds'] or 0, c['server'] / n,
                         (c['wrighteagle'] + c['team command']) / n,
                         c['coach'] / n, c['scripted'] / n,
                         c['match runner'] / n))
    return '\n'.join(lines)


def main(args, levels):
    rows = []
    try:
        for at_once in levels:
            rows.append(level(args, at_once))
            print(table(rows[-1:]).split('\n')[1], flush=True)
    except KeyboardInterrupt:
        print('tournament: bench interrupted')
        return 130
    with open(os.path.join(os.path.abspath(args.out), 'bench.json'),
              'w') as f:
        json.dump(rows, f, indent=1)
    print()
    print(table(rows))
    return 0
