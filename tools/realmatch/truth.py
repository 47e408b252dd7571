"""The ground truth of a match played on the real server, in the shape the
simulated server writes its own (truth.json), so that one set of checks and
one report judge the coach on either server.

What the coach sent and when comes from the server's text log; the answers
it got, from the coach's offline client log (what it received); every
player's true type, from the game log, and for each type an opponent held
the clean pairs of views it showed and how many of them told the type
(motion.py).  Standard library only.
"""

import re

import motion


REPLY = re.compile(r'\((ok|error|warning) (\w+)')
INIT_REPLY = re.compile(r'\(init [lr] ok\)$')
# The command kind each refusal of the server answers.
REFUSED_KIND = {
    'cannot_say_freeform_while_playon': 'say',
    'said_too_many_freeform_messages': 'say',
    'cannot_sub_while_playon': 'change_player_type',
    'no_subs_left': 'change_player_type',
    'no_left_of_that_type': 'change_player_type',
    'max_of_that_type_on_field': 'change_player_type',
    'no_such_player': 'change_player_type',
    'out_of_range_player_type': 'change_player_type',
}


def read_received(path):
    """The messages of an offline client log, one per line; [] when it
    cannot be read."""
    try:
        with open(path, encoding='latin-1') as f:
            return f.read().split('\n')
    except OSError:
        return []


def command_kind(text):
    m = re.match(r'\((\w+)', text)
    return m.group(1) if m else ''


def pair_replies(commands, received):
    """Gives each command the answer the server sent to it: answers naming
    the command (ok ..., the init reply) or a refusal only one kind of
    command gets go to the commands of that kind in order; other errors and
    warnings stay unpaired (the checks look for those in what the coach
    received)."""
    queues = {}
    for message in received:
        if INIT_REPLY.match(message):
            queues.setdefault('init', []).append(message)
            continue
        m = REPLY.match(message)
        kind = (m.group(2) if m and m.group(1) == 'ok' else
                REFUSED_KIND.get(m.group(2)) if m else None)
        if kind:
            queues.setdefault(kind, []).append(message)
    for command in commands:
        queue = queues.get(command_kind(command['text']), [])
        command['replies'] = [queue.pop(0)] if queue else []


def coach_commands_in_mode(text, team):
    """The team's coach commands as dicts of text, cycle, stopped, step and
    the play mode the server read each in: a referee word logged after a
    command in the same step (a set play taken at once) came after it."""
    head = 'Recv %s_Coach: ' % team
    mode = 'before_kick_off'
    out = []
    for c, s, line in text.lines:
        if line.startswith('(referee ') and line.endswith(')'):
            mode = line[len('(referee '):-1]
        elif line.startswith(head):
            out.append({'text': line[len(head):], 'cycle': c, 'stopped': s,
                        'step': (c, s), 'mode': mode})
    return out


def type_history(game, side, unum, commands):
    """Every type the player held: the default type first, then each change
    the game log shows, dated by the command that asked for it when the
    team's coach did (the server's own changes at kick-off by the show)."""
    entries = [{'cycle': 0, 'step': (0, 0), 'type': 0, 'by': 'initial',
                'turn': 0}]
    start_turns = last_turns = None
    for cycle, state in game.condition(side, unum):
        turns = state.count('turn')
        if start_turns is None:
            start_turns = turns
        if state.type != entries[-1]['type']:
            entries[-1]['turn'] = max(0, (last_turns or turns) - start_turns)
            start_turns = turns
            asked = [c['step'] for c in commands
                     if c['text'] == '(change_player_type %d %d)'
                     % (unum, state.type) and c['step'][0] <= cycle]
            step = asked[-1] if asked else (cycle, 0)
            entries.append({'cycle': step[0], 'step': step,
                            'type': state.type, 'by': 'substitution',
                            'turn': 0})
        last_turns = turns
    if last_turns is not None:
        entries[-1]['turn'] = max(0, last_turns - start_turns)
    return entries


def add_motion_pairs(entries, pairs):
    """Gives each of the player's type entries its count of clean pairs
    of views (motion.py), of those that tell its type, and the cycle of the
    first that did (None)."""
    for i, entry in enumerate(entries):
        end = entries[i + 1]['cycle'] if i + 1 < len(entries) else None
        mine = [(t, fits) for t, type_id, fits in pairs
                if type_id == entry['type'] and t - 1 >= entry['cycle'] and
                (end is None or t <= end)]
        telling = [t for t, fits in mine if fits == [entry['type']]]
        entry['clean'] = len(mine)
        entry['telling'] = len(telling)
        entry['first_telling'] = telling[0] if telling else None


def build(game, text, received, own_team, opponent_team, seed, sync):
    """The truth dict of one real match (see the module comment)."""
    modes = [{'cycle': c, 'stopped': s, 'step': (c, s), 'mode': m}
             for c, s, m in text.referee()]

    commands = coach_commands_in_mode(text, own_team)
    pair_replies(commands, received)
    opponent_commands = coach_commands_in_mode(text, opponent_team)
    side = 'l' if game.teams['l'] == own_team else 'r'
    history = {s: {str(u): type_history(game, s, u, opponent_commands
                                        if s != side else commands)
                   for u in range(1, 12)} for s in 'lr'}
    views = motion.Views(game)
    in_play_on = motion.play_on_pairs(text.referee())
    opponent = 'r' if side == 'l' else 'l'
    for unum in range(1, 12):
        add_motion_pairs(history[opponent][str(unum)],
                         views.clean_pairs((opponent, unum), in_play_on))
    return {
        'seed': seed,
        'sync': sync,
        'coach_side': side,
        'team_names': dict(game.teams),
        'last_cycle': game.last_cycle,
        'play_modes': modes,
        'commands': commands,
        'received': received,
        'type_history': history,
        'player_types': [dict(t) for t in game.player_types],
        'player_param': {
            'pt_max': game.player_param.get('pt_max', 1),
            'allow_mult_default_type':
                bool(game.player_param.get('allow_mult_default_type', 0)),
        },
        'eye': '(ok eye on)' in received,
    }
