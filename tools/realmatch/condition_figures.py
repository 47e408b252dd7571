"""Figures of the coach's condition estimate and of its refresh
substitutions, judged on a match played on the real server (a folder left
by runner.py: match.rcg, match.rcl, run.json and the coach's event log with
a condition record every cycle, --condition_log_interval 1).

    sys.path.insert(0, 'tools/realmatch')
    import condition_figures
    condition_figures.accuracy('/tmp/m')      # estimate against the truth
    condition_figures.worn('/tmp/m', 2)       # worn player-cycles, 2nd half
    condition_figures.best_saving('/tmp/without', 3)

Only our field players count (uniform numbers 2 to 11): the goalie hardly
runs.  A player is worn in a cycle when its stamina capacity is used up or
its recovery has fallen below 1; either lasts until the half ends or the
player is substituted (the server makes it fresh).

    python3 tools/realmatch/condition_figures.py accuracy DIR
        (the estimate's figures, then those of the plain model beside it)
    python3 tools/realmatch/condition_figures.py refresh DIR_WITH DIR_WITHOUT

Standard library only.
"""

import bisect
import functools
import glob
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                '..'))

import coach_events  # noqa: E402
import gamelog  # noqa: E402
import plain_model  # noqa: E402
import truth  # noqa: E402

FIELD_PLAYERS = range(2, 12)


def event_log(run_dir):
    """The path of the one coach event log in the folder; ValueError when
    there is none or more than one."""
    logs = glob.glob(os.path.join(run_dir, '*-coach.jsonl'))
    if len(logs) != 1:
        raise ValueError('%s: expected one coach event log, found %d'
                         % (run_dir, len(logs)))
    return logs[0]


class Run:
    """What the figures read of one run folder: the game log with one show
    per cycle, the text log, the coach's events, our side and team, and the
    half length in cycles."""

    def __init__(self, run_dir):
        self.dir = run_dir
        self.game = gamelog.read_game_log(os.path.join(run_dir, 'match.rcg'))
        self.text = gamelog.read_text_log(os.path.join(run_dir, 'match.rcl'))
        record = {}
        if os.path.exists(os.path.join(run_dir, 'run.json')):
            with open(os.path.join(run_dir, 'run.json')) as f:
                record = json.load(f)
        log = event_log(run_dir)
        self.events = coach_events.read(log)
        registered = coach_events.named(self.events, 'registered')
        if not registered:
            raise ValueError('%s: the coach never registered' % log)
        self.side = registered[0]['side']
        self.team = registered[0]['team']
        self.half_length = (record['cycles'] // 2 if record.get('cycles')
                            else self.game.server_param['half_time'] * 10)
        # The first show of a cycle is its step in play (stopped 0); the
        # server shows a stopped clock again with the same cycle.
        self.shows = {}
        for cycle, players in self.game.shows:
            self.shows.setdefault(cycle, players)

    def half(self, half):
        """(first cycle before, last cycle) of half 1, 2, ...: its cycles
        are first < c <= last."""
        return (half - 1) * self.half_length, half * self.half_length

    def own(self, cycle):
        """{unum: PlayerState} of our field players shown in the cycle."""
        players = self.shows.get(cycle, {})
        return {u: players[(self.side, u)] for u in FIELD_PLAYERS
                if (self.side, u) in players}


@functools.lru_cache(maxsize=4)
def _load(run_dir, stamp):
    return Run(run_dir)


def load(run_dir):
    """The run in the folder, read once for as long as its game log is
    unchanged."""
    run_dir = os.path.abspath(run_dir)
    return _load(run_dir, os.stat(os.path.join(run_dir, 'match.rcg'))
                 .st_mtime_ns)


def percentile(values, q):
    """Nearest-rank percentile (q in 0..100) of a non-empty list."""
    ordered = sorted(values)
    return ordered[max(1, math.ceil(len(ordered) * q / 100)) - 1]


def accuracy(run_dir):
    """The coach's condition estimates of our field players against the
    game log, over every cycle in play (stopped 0) that both show: shares of
    stamina within 1% and 5% of stamina_max, of effort and recovery exact
    (within 0.001), the 90th percentile of the capacity error as a share of
    the capacity a half starts with (None when the server sets none), and
    the number of player-cycles."""
    run = load(run_dir)
    estimates = {e['cycle']: {o['unum']: o for o in e['own']}
                 for e in coach_events.named(run.events, 'condition')
                 if e['stopped'] == 0}
    return score(run, estimates)


def plain_accuracy(run_dir):
    """The same figures of the plain replay of the server's model from the
    views the coach received (plain_model.py), the floor of the estimate."""
    run = load(run_dir)
    logs = glob.glob(os.path.join(run.dir, '*-coach.ocl'))
    if len(logs) != 1:
        raise ValueError('%s: expected one offline client log, found %d'
                         % (run.dir, len(logs)))
    return score(run, plain_model.replay(logs[0], run.team))


def score(run, estimates):
    """accuracy's figures of estimates, {cycle: {unum: {'stamina',
    'effort', 'recovery', 'capacity'}}}."""
    param = run.game.server_param
    stamina_max = param.get('stamina_max', 8000)
    capacity = param.get('stamina_capacity', -1)
    n = within_1 = within_5 = effort = recovery = 0
    capacity_errors = []
    for cycle in sorted(estimates):
        shown = run.own(cycle)
        for unum, estimate in estimates[cycle].items():
            t = shown.get(unum)
            if t is None:
                continue
            n += 1
            error = abs(estimate['stamina'] - t.stamina)
            within_1 += error <= 0.01 * stamina_max
            within_5 += error <= 0.05 * stamina_max
            effort += abs(estimate['effort'] - t.effort) <= 0.001
            recovery += abs(estimate['recovery'] - t.recovery) <= 0.001
            if capacity > 0 and t.capacity is not None:
                capacity_errors.append(abs(estimate['capacity'] - t.capacity))
    share = (lambda count: count / n) if n else (lambda count: None)
    return {'player_cycles': n, 'within_1': share(within_1),
            'within_5': share(within_5), 'effort': share(effort),
            'recovery': share(recovery),
            'capacity_p90': (percentile(capacity_errors, 90) / capacity
                             if capacity_errors else None)}


def wear(run, half):
    """{unum: (shown cycles, worn cycles)} of our field players in the
    half, both sorted."""
    first, last = run.half(half)
    # Without a capacity (negative) the server shows it as it is.
    limited = run.game.server_param.get('stamina_capacity', -1) >= 0
    out = {u: ([], []) for u in FIELD_PLAYERS}
    for cycle in sorted(run.shows):
        if first < cycle <= last:
            for u, state in run.own(cycle).items():
                out[u][0].append(cycle)
                if state.recovery < 1 or (limited and state.capacity <= 0):
                    out[u][1].append(cycle)
    return out


def worn(run_dir, half=2):
    """Player-cycles of the half (by default the second: the cycles after
    the first half's end) in which one of our field players was worn; None
    for the whole match, both halves."""
    if half is None:
        return worn(run_dir, 1) + worn(run_dir, 2)
    return sum(len(w) for _, w in wear(load(run_dir), half).values())


def play_mode_at(text):
    """{cycle: mode in force at the end of its referee words} for every
    cycle that has some; a referee word and play_on in the same step leave
    no stop."""
    modes = {}
    for cycle, _, mode in text.referee():
        modes[cycle] = mode
    return modes


def stoppages(run, half):
    """Cycles of the half, kick-off included and the end excluded, in which
    the play was stopped (play mode other than play_on), so that a
    substitution could be made."""
    first, last = run.half(half)
    modes = play_mode_at(run.text)
    kicked_off = False
    mode = None
    out = []
    for cycle in range(0, last):
        mode = modes.get(cycle, mode)
        kicked_off = kicked_off or (mode or '').startswith('kick_off')
        if cycle >= first and kicked_off and mode not in (None, 'play_on'):
            out.append(cycle)
    return out


def best_saving(run_dir_without, k, half=2):
    """The most worn player-cycles of the half (as worn() counts them) that
    k refresh substitutions of distinct players, each at one of the half's
    stoppages, could have saved in the match played without refreshes.
    Answers (total, [(unum, cycle, saving)] of the choice, best first).

    Model: a player first worn d cycles into the half (its onset) and
    made fresh at stoppage t wears again as it did from the half's start:
    it is worn from cycle t + d to the half's end.  Its saving is its worn
    cycles after t in the match without, minus the shown cycles from t + d
    on.  A refresh changes no other player, and each player is refreshed
    once at most, so the best choice takes every player's best stoppage
    and keeps the k largest savings.  The new type's own wear is not
    modelled.  half None: the whole match, the k shared between the two
    halves as saves most (a player may be refreshed in each)."""
    if half is None:
        best = {h: [best_saving(run_dir_without, j, h) for j in range(k + 1)]
                for h in (1, 2)}
        first = max(range(k + 1),
                    key=lambda j: best[1][j][0] + best[2][k - j][0])
        one, two = best[1][first], best[2][k - first]
        return one[0] + two[0], sorted(one[1] + two[1], key=lambda o: -o[2])
    run = load(run_dir_without)
    first, _ = run.half(half)
    stops = stoppages(run, half)
    options = []
    for unum, (shown, worn_cycles) in wear(run, half).items():
        if not worn_cycles or not stops:
            continue
        onset = worn_cycles[0] - first

        def saved(t):
            return (len(worn_cycles) - bisect.bisect_right(worn_cycles, t) -
                    (len(shown) - bisect.bisect_left(shown, t + onset)))
        # The earliest of its best stoppages.
        t = max(stops, key=lambda t: (saved(t), -t))
        if saved(t) > 0:
            options.append((unum, t, saved(t)))
    chosen = sorted(options, key=lambda o: -o[2])[:k]
    return sum(s for _, _, s in chosen), chosen


def after_kick_off(events):
    """The events after the first kick-off the coach saw."""
    for i, e in enumerate(events):
        if e['event'] == 'play_mode' and e['mode'].startswith('kick_off'):
            return events[i + 1:]
    return []


def refused_kind(reply):
    """The command kind an error or warning of the server answers."""
    m = truth.REPLY.match(reply)
    return truth.REFUSED_KIND.get(m.group(2)) if m else None


def refresh_summary(run_dir):
    """The coach's refresh substitutions in the run: its refresh events,
    the substitutions the server accepted after kick-off, the refusals of a
    type change it received after kick-off, and every change_player_type it
    sent after kick-off while the server was in play_on, as (cycle, stopped,
    command) from the text log."""
    run = load(run_dir)
    later = after_kick_off(run.events)
    refused = [e for e in coach_events.named(later, 'refusal')
               if refused_kind(e['text']) == 'change_player_type']
    head = 'Recv %s_Coach: ' % run.team
    in_play_on = []
    mode = None
    kicked_off = False
    for cycle, stopped, line in run.text.lines:
        if line.startswith('(referee '):
            mode = line[len('(referee '):-1]
            kicked_off = kicked_off or mode.startswith('kick_off')
        elif (kicked_off and mode == 'play_on' and
              line.startswith(head + '(change_player_type ')):
            in_play_on.append((cycle, stopped, line[len(head):]))
    return {'refreshes': coach_events.named(run.events, 'refresh'),
            'accepted': coach_events.named(later, 'substitution_ok'),
            'refused': refused, 'in_play_on': in_play_on}


def refresh_figures(dir_with, dir_without, half=2):
    """The refresh substitutions of a match played with them against the
    same match without: what was sent and answered, the half's (None: the
    whole match's) worn player-cycles of each and their ratio, the best
    saving of as many substitutions as were made, and the share of it
    achieved."""
    summary = refresh_summary(dir_with)
    made = sum(1 for e in summary['refreshes'] if e.get('sent'))
    with_, without = worn(dir_with, half), worn(dir_without, half)
    best, chosen = best_saving(dir_without, made, half)
    return {'made': made, 'accepted': len(summary['accepted']),
            'refused': len(summary['refused']),
            'in_play_on': len(summary['in_play_on']),
            'worn_with': with_, 'worn_without': without,
            'ratio': with_ / without if without else None,
            'best_saving': best, 'best_choice': chosen,
            'achieved': (without - with_) / best if best else None,
            'summary': summary}


def percent(share, digits=1):
    return 'n/a' if share is None else '%.*f%%' % (digits, 100 * share)


def main(argv):
    usage = ('usage: condition_figures.py accuracy DIR\n'
             '       condition_figures.py refresh DIR_WITH DIR_WITHOUT')
    if argv[:1] == ['accuracy'] and len(argv) == 2:
        for name, figures in (('estimate', accuracy), ('plain model', plain_accuracy)):
            a = figures(argv[1])
            print('%s: %d player-cycles: stamina within 1%% %s, within 5%% %s, '
                  'effort %s, recovery %s, capacity error p90 %s'
                  % (name, a['player_cycles'], percent(a['within_1']),
                     percent(a['within_5']), percent(a['effort']),
                     percent(a['recovery']), percent(a['capacity_p90'], 2)))
        return 0
    if argv[:1] == ['refresh'] and len(argv) == 3:
        f = refresh_figures(argv[1], argv[2])
        for e in f['summary']['refreshes']:
            print('refresh at %d,%d: player %d to type %d (%s, saving %s)'
                  % (e['cycle'], e['stopped'], e['unum'], e['type'],
                     e['reason'], e['saving']))
        for e in f['summary']['refused']:
            print('refused at %d,%d: %s' % (e['cycle'], e['stopped'],
                                            e['text']))
        for c in f['summary']['in_play_on']:
            print('sent in play on at %d,%d: %s' % c)
        print('substitutions made %d, accepted %d, refused %d, in play on %d'
              % (f['made'], f['accepted'], f['refused'], f['in_play_on']))
        print('second-half worn player-cycles: with %d, without %d, ratio %s'
              % (f['worn_with'], f['worn_without'],
                 'n/a' if f['ratio'] is None else '%.2f' % f['ratio']))
        print('best saving of %d: %d (%s); achieved %s'
              % (f['made'], f['best_saving'],
                 ', '.join('player %d at %d: %d' % c
                           for c in f['best_choice']) or 'none',
                 percent(f['achieved'], 0)))
        return 0
    print(usage, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
