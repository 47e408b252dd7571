"""The figures of one tournament match, read from what its folder keeps:
the score, the cycles the server or the coach missed, and what the coach
did for its team, judged against the server's own record (the truth).

On the real server (runner.py's folder: match.rcg, match.rcl, run.json, the
coach's event and offline client logs):
    - the opponents' types: every stretch of an opponent player's type in
      the game log (but a player's first of the default type: a player
      never substituted, whose type the coach takes for granted) is right,
      wrong or undetermined by the coach's last determination of that
      player in the stretch (a determination at cycle c names the type the
      log shows at c + 1: the log shows a cycle once the server has
      stepped it);
    - the condition estimate's accuracy beside the plain model's
      (condition_figures.py);
    - worn-out player-cycles of our field players in each half;
    - the refresh substitutions sent and the server's answers.
On the simulated server (truth.json) the score and the opponents' types
only: it keeps no game log of the players' condition.

    python3 tools/tournament/figures.py real|simulated DIR
        prints the figures as one JSON object

Standard library only.
"""

import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'realmatch'))
sys.path.insert(0, os.path.join(HERE, '..'))

import coach_events  # noqa: E402
import condition_figures  # noqa: E402

DEFAULT_TYPE = 0
SERVER_MISSED = 'Someone missed a cycle at '
SERVER_GAVE_UP = 'Waiting too long for clients! Exiting'
# How the simulated server's match ends when the coach failed it.
SIMULATED_GAVE_UP = ('no_coach', 'coach_gone')
COACH_MISSED = re.compile(r'missed cycles\?|missed an action!')


def other(side):
    return 'r' if side == 'l' else 'l'


def opponent_types(stretches, determinations):
    """{'right', 'wrong', 'undetermined'} counts over the type stretches
    {unum: [(first log cycle, type)]} judged by the determinations (dicts
    of cycle, unum and type, in order)."""
    counts = {'right': 0, 'wrong': 0, 'undetermined': 0}
    for unum, history in stretches.items():
        for i, (first, type_id) in enumerate(history):
            end = history[i + 1][0] if i + 1 < len(history) else None
            if end == first:
                continue  # changed again before the next cycle was played
            if i == 0 and type_id == DEFAULT_TYPE:
                continue  # never substituted: nothing to determine
            said = [d['type'] for d in determinations
                    if d['unum'] == unum and first <= d['cycle'] + 1 and
                    (end is None or d['cycle'] + 1 < end)]
            counts['undetermined' if not said else
                   'right' if said[-1] == type_id else 'wrong'] += 1
    return counts


def count_lines(path, test):
    try:
        with open(path, encoding='latin-1') as f:
            return sum(1 for line in f if test(line))
    except OSError:
        return 0


def refreshes(run_dir):
    """The refresh substitutions the coach sent after kick-off and what the
    server answered them."""
    summary = condition_figures.refresh_summary(run_dir)
    return {'made': sum(1 for e in summary['refreshes'] if e.get('sent')),
            'accepted': len(summary['accepted']),
            'refused': len(summary['refused']),
            'in_play_on': len(summary['in_play_on'])}


def real(run_dir):
    """The figures of a match on the real server; ValueError or OSError
    (with gamelog.GameLogError, a ValueError) when its logs cannot tell."""
    run = condition_figures.load(run_dir)
    side = run.side
    stretches = {u: run.game.type_history(other(side), u)
                 for u in range(1, 12)}
    determined = coach_events.named(run.events, 'determined')
    return {
        'side': side,
        'goals_for': run.game.score[side],
        'goals_against': run.game.score[other(side)],
        'last_cycle': run.game.last_cycle,
        'server_missed': count_lines(
            os.path.join(run_dir, 'server.err'),
            lambda line: line.startswith(SERVER_MISSED)),
        'server_gave_up': count_lines(
            os.path.join(run_dir, 'server.err'),
            lambda line: line.startswith(SERVER_GAVE_UP)) > 0,
        'coach_missed': count_lines(os.path.join(run_dir, 'coach.err'),
                                    COACH_MISSED.search),
        'opponent_types': opponent_types(stretches, determined),
        'accuracy': condition_figures.accuracy(run_dir),
        'plain_accuracy': condition_figures.plain_accuracy(run_dir),
        'worn': {'1': condition_figures.worn(run_dir, 1),
                 '2': condition_figures.worn(run_dir, 2)},
        'refreshes': refreshes(run_dir),
    }


def simulated(run_dir):
    """The figures of a match on the simulated server, from its truth.json
    and the coach's event log."""
    with open(os.path.join(run_dir, 'truth.json')) as f:
        truth = json.load(f)
    events = coach_events.read(condition_figures.event_log(run_dir))
    side = truth['coach_side']
    modes = [m['mode'] for m in truth['play_modes']]
    history = truth['type_history'][other(side)]
    stretches = {int(u): [(e['cycle'], e['type']) for e in entries]
                 for u, entries in history.items()}
    return {
        'side': side,
        'goals_for': modes.count('goal_' + side),
        'goals_against': modes.count('goal_' + other(side)),
        'last_cycle': truth['last_cycle'],
        'server_missed': truth['missed_dones'],
        'server_gave_up': truth['end'] in SIMULATED_GAVE_UP,
        'coach_missed': count_lines(os.path.join(run_dir, 'coach.err'),
                                    COACH_MISSED.search),
        'opponent_types': opponent_types(
            stretches, coach_events.named(events, 'determined')),
        'refreshes': {'made': sum(1 for e in coach_events.named(
            events, 'refresh') if e.get('sent'))},
    }


def main(argv):
    if len(argv) != 2 or argv[0] not in ('real', 'simulated'):
        print('usage: figures.py real|simulated DIR', file=sys.stderr)
        return 2
    try:
        figures = (real if argv[0] == 'real' else simulated)(argv[1])
    except (OSError, ValueError, KeyError) as e:
        print('figures: %s' % e, file=sys.stderr)
        return 1
    print(json.dumps(figures))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
