"""Reading the online coach's commands and answering them with the real
server's replies."""

import re

INTEGER = re.compile(r'-?[0-9]+$')
NUMBER = re.compile(r'-?[0-9]+(\.[0-9]*)?([eE][-+]?[0-9]+)?$')
TEAM_NAME = re.compile(r'[A-Za-z0-9_\-]{1,31}$')

ILLEGAL = '(error illegal_command_form)'


def parse_sexp(text):
    """The nested lists of one parenthesised text, or None when it is not
    exactly one balanced list.  Atoms are strings; a double-quoted atom
    keeps its quotes (the protocol has no escapes)."""
    stack = [[]]
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == '(':
            stack.append([])
            i += 1
        elif c == ')':
            if len(stack) == 1:
                return None
            done = stack.pop()
            stack[-1].append(done)
            i += 1
        elif c == '"':
            end = text.find('"', i + 1)
            if end < 0:
                return None
            stack[-1].append(text[i:end + 1])
            i = end + 1
        elif c.isspace():
            i += 1
        else:
            j = i
            while j < n and not text[j].isspace() and text[j] not in '()"':
                j += 1
            stack[-1].append(text[i:j])
            i = j
    if len(stack) != 1 or len(stack[0]) != 1 or not isinstance(stack[0][0],
                                                               list):
        return None
    return stack[0][0]


def is_quoted(atom):
    return isinstance(atom, str) and len(atom) >= 2 and atom[0] == '"' and \
        atom[-1] == '"'


def parse_init(text):
    """(team, coach_name, version) of an init command, or None."""
    cmd = parse_sexp(text)
    if not cmd or cmd[0] != 'init' or len(cmd) not in (3, 4):
        return None
    version = cmd[-1]
    if not (isinstance(version, list) and len(version) == 2 and
            version[0] == 'version' and isinstance(version[1], str) and
            NUMBER.match(version[1])):
        return None
    names = cmd[1:-1]
    if not all(isinstance(n, str) and TEAM_NAME.match(n) for n in names):
        return None
    coach_name = names[1] if len(names) == 2 else ''
    return names[0], coach_name, float(version[1])


def tile_is_valid(parts):
    """A team_graphic argument: column, row, then an 8 by 8 XPM tile whose
    colour table lists the colours its pixels use."""
    if len(parts) < 3 or not all(isinstance(p, str) for p in parts):
        return False
    if not INTEGER.match(parts[0]) or not INTEGER.match(parts[1]):
        return False
    if not (0 <= int(parts[0]) < 32 and 0 <= int(parts[1]) < 8):
        return False
    strings = parts[2:]
    if not all(is_quoted(s) for s in strings):
        return False
    strings = [s[1:-1] for s in strings]
    header = strings[0].split()
    if len(header) < 4 or not all(INTEGER.match(h) for h in header[:4]):
        return False
    width, height, colours, cpp = (int(h) for h in header[:4])
    if (width, height, cpp) != (8, 8, 1) or colours < 1:
        return False
    if len(strings) != 1 + colours + 8:
        return False
    keys = {c[0] for c in strings[1:1 + colours] if c}
    if len(keys) != colours:
        return False
    pixels = strings[1 + colours:]
    return all(len(line) == 8 and set(line) <= keys for line in pixels)


class CoachSession:
    """The server's side of one registered coach: what it asked for and
    the answers to its commands."""

    def __init__(self, match):
        self.match = match
        self.eye = False
        self.compression = 0
        self.bye = False
        self.awaiting_done = False
        self.dones = 0
        self.extra_dones = 0
        self.tiles = set()

    def handle(self, text):
        """Applies one command and returns the replies, in sending order."""
        cmd = parse_sexp(text)
        if not cmd or not isinstance(cmd[0], str):
            return [ILLEGAL]
        head, args = cmd[0], cmd[1:]
        handler = getattr(self, '_cmd_' + head, None)
        if handler is None:
            return ['(error unknown_command)']
        return handler(args)

    def _cmd_init(self, args):
        return ['(error no_more_team_or_player)']

    def _cmd_bye(self, args):
        self.bye = True
        return []

    def _cmd_done(self, args):
        if self.awaiting_done:
            self.awaiting_done = False
            self.dones += 1
        else:
            self.extra_dones += 1
        return []

    def _cmd_eye(self, args):
        if args not in (['on'], ['off']):
            return [ILLEGAL]
        self.eye = args[0] == 'on'
        return ['(ok eye %s)' % args[0]]

    def _cmd_check_ball(self, args):
        if args:
            return [ILLEGAL]
        return ['(ok check_ball %d %s)' % (self.match.cycle,
                                           self.match.ball_status())]

    def _cmd_look(self, args):
        return [self.match.look_text()] if not args else [ILLEGAL]

    def _cmd_team_names(self, args):
        return [self.match.team_names_text()] if not args else [ILLEGAL]

    def _cmd_change_player_type(self, args):
        if len(args) != 2 or not all(isinstance(a, str) and INTEGER.match(a)
                                     for a in args):
            return [ILLEGAL]
        unum, type_id = int(args[0]), int(args[1])
        side = self.match.coach_side
        refusal = self.match.change_refusal(side, unum, type_id)
        if refusal:
            return [refusal]
        announcement = self.match.apply_change(side, unum, type_id, 'coach')
        return [announcement,
                '(ok change_player_type %d %d)' % (unum, type_id)]

    def _cmd_say(self, args):
        if not (len(args) == 1 and isinstance(args[0], list) and
                len(args[0]) == 2 and args[0][0] == 'freeform' and
                is_quoted(args[0][1])):
            return [ILLEGAL]
        refusal = self.match.freeform_refusal(args[0][1][1:-1])
        return [refusal or '(ok say)']

    def _cmd_team_graphic(self, args):
        if len(args) != 1 or not isinstance(args[0], list) or \
                not tile_is_valid(args[0]):
            return [ILLEGAL]
        x, y = int(args[0][0]), int(args[0][1])
        self.tiles.add((x, y))
        return ['(ok team_graphic %d %d)' % (x, y)]

    def _cmd_compression(self, args):
        if len(args) != 1 or not isinstance(args[0], str) or \
                not INTEGER.match(args[0]) or not 0 <= int(args[0]) <= 9:
            return [ILLEGAL]
        # The confirmation still travels in the old form; the caller
        # switches after sending it.
        self.compression = int(args[0])
        return ['(ok compression %d)' % self.compression]
