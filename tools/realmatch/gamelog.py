"""Reads what the real soccer server records of a match: its game log
(text, uncompressed, version 5 or 6, the server's default: the true type
and condition of every player every cycle) and its text log (the referee's
words and what the online coaches sent, each with the server time).

    sys.path.insert(0, 'tools/realmatch')
    import gamelog
    game = gamelog.read_game_log('match.rcg')
    game.type_at('r', 3, 250)         # the type of the right team's player 3
    text = gamelog.read_text_log('match.rcl')
    text.coach_commands('Dorvel')     # [(cycle, stopped, '(eye on)'), ...]

Standard library only.
"""

import re

# ((SIDE UNUM) TYPE STATE x y vx vy body neck [arm x y] (v ...) [(fp ...)]
# (s STAMINA EFFORT RECOVERY CAPACITY) [(f ...)] (c COUNTS...) ...; version 6
# adds the focus point (fp) and a twelfth count.
PLAYER = re.compile(
    r'\(\(([lr]) (\d+)\) (-?\d+) (\S+) (\S+) (\S+) (\S+) (\S+) (\S+) (\S+)'
    r'[^(]*\(v [hl] \S+\)(?: \(fp \S+ \S+\))?'
    r' \(s (\S+) (\S+) (\S+)(?: (\S+))?\)'
    r'(?: \(f [lr] \d+\))? \(c ([\d ]+)\)')
SHOW = re.compile(r'\(show (\d+) ')
BALL = re.compile(r'\(\(b\) (\S+) (\S+) (\S+) (\S+)\)')
PLAY_MODE = re.compile(r'\(playmode (\d+) (\S+)\)$')
TEAM = re.compile(r'\(team (\d+) (\S+) (\S+) (-?\d+) (-?\d+)')
PARAM = re.compile(r'\((\w+) ("[^"]*"|[^()\s]+)\)')
# The (c ...) counts, in their order in the log.
COUNTS = ('kick', 'dash', 'turn', 'catch', 'move', 'turn_neck',
          'change_view', 'say', 'tackle', 'point_to', 'attention_to',
          'change_focus')
TEXT_LINE = re.compile(r'(\d+),(\d+)\t(.*)$')


# The first line of the text game logs read here.
HEADERS = ('ULG5', 'ULG6')
GZIP_MAGIC = '\x1f\x8b'


class GameLogError(ValueError):
    """A file that is not a game log of a version read here; the message
    names the file and says why, in one line."""


class PlayerState:
    """One player in one cycle, as the game log shows it."""

    __slots__ = ('type', 'state', 'x', 'y', 'vx', 'vy', 'body', 'neck',
                 'stamina', 'effort', 'recovery', 'capacity', 'counts')

    def __init__(self, fields):
        (self.type, self.state, self.x, self.y, self.vx, self.vy, self.body,
         self.neck, self.stamina, self.effort, self.recovery, self.capacity,
         self.counts) = fields

    def count(self, name):
        """A command count by its name in COUNTS (0 when the log has none)."""
        i = COUNTS.index(name)
        return self.counts[i] if i < len(self.counts) else 0


def number(text):
    """A parameter value as the log writes it: int, float or string."""
    if text.startswith('"'):
        return text[1:-1]
    try:
        return int(text)
    except ValueError:
        return float(text)


def params(line):
    return {name: number(value) for name, value in PARAM.findall(line)}


def parse_players(line):
    """{(side, unum): PlayerState} of one show line."""
    players = {}
    for m in PLAYER.finditer(line):
        g = m.groups()
        players[(g[0], int(g[1]))] = PlayerState((
            int(g[2]), int(g[3], 16), float(g[4]), float(g[5]), float(g[6]),
            float(g[7]), float(g[8]), float(g[9]), float(g[10]),
            float(g[11]), float(g[12]),
            float(g[13]) if g[13] is not None else None,
            tuple(int(c) for c in g[14].split())))
    return players


class GameLog:
    """A whole game log: the parameters and player types the server used,
    the play modes, the team names and score and every player in every
    shown cycle."""

    def __init__(self):
        self.server_param = {}
        self.player_param = {}
        self.player_types = []
        self.play_modes = []  # (cycle, mode) as the log dates them
        self.teams = {'l': None, 'r': None}
        self.score = {'l': 0, 'r': 0}  # goals, as the last team line has them
        self.shows = []  # (cycle, {(side, unum): PlayerState}), in order
        self.balls = []  # (x, y) of the ball in each show, in the same order

    @property
    def last_cycle(self):
        return self.shows[-1][0] if self.shows else 0

    def players(self, cycle):
        """The players of the last show of the cycle or before it; {} when
        none was shown yet."""
        found = {}
        for c, players in self.shows:
            if c > cycle:
                break
            found = players
        return found

    def type_at(self, side, unum, cycle):
        """The player's type in the last show at or before the cycle; None
        when it was never shown by then."""
        state = self.players(cycle).get((side, unum))
        return state.type if state else None

    def type_history(self, side, unum):
        """[(first cycle, type)] of every type the player held, in order."""
        history = []
        for cycle, players in self.shows:
            state = players.get((side, unum))
            if state and (not history or history[-1][1] != state.type):
                history.append((cycle, state.type))
        return history

    def condition(self, side, unum):
        """[(cycle, PlayerState)] of every show of the player."""
        return [(c, p[(side, unum)]) for c, p in self.shows
                if (side, unum) in p]


def unreadable(path, first):
    """Why a game log whose first line is first is not read here."""
    if first.startswith(GZIP_MAGIC):
        return ('%s: a compressed (gzip) game log: unpack it with gunzip, or '
                'let the server write it uncompressed '
                '(server::game_log_compression=0)' % path)
    if first.startswith('ULG') and len(first) > 3:
        # Versions 2 and 3 are binary: their number is a byte.
        version = ord(first[3]) if first[3] < '\x10' else first[3]
        return ('%s: a version %s game log: only versions 5 and 6 are read '
                '(server::game_log_version 5, or 6, the default)'
                % (path, version))
    return '%s: not a text game log of version 5 or 6' % path


def read_game_log(path):
    """The game log at path; GameLogError when it is not an uncompressed
    text log of version 5 or 6, OSError when it cannot be read."""
    game = GameLog()
    with open(path, encoding='latin-1') as f:
        first = f.readline(16).rstrip('\n')
        if first not in HEADERS:
            raise GameLogError(unreadable(path, first))
        for line in f:
            line = line.rstrip('\n')
            show = SHOW.match(line)
            if show:
                game.shows.append((int(show.group(1)), parse_players(line)))
                ball = BALL.search(line)
                game.balls.append((float(ball.group(1)), float(ball.group(2)))
                                  if ball else None)
            elif line.startswith('(playmode '):
                m = PLAY_MODE.match(line)
                if m:
                    game.play_modes.append((int(m.group(1)), m.group(2)))
            elif line.startswith('(team '):
                m = TEAM.match(line)
                if m:
                    game.teams = {'l': m.group(2), 'r': m.group(3)}
                    game.score = {'l': int(m.group(4)), 'r': int(m.group(5))}
            elif line.startswith('(server_param '):
                game.server_param = params(line)
            elif line.startswith('(player_param '):
                game.player_param = params(line)
            elif line.startswith('(player_type '):
                game.player_types.append(params(line))
    return game


class TextLog:
    """The lines of the server's text log that concern the coaches and the
    referee: (cycle, stopped, text), in order."""

    def __init__(self, lines):
        self.lines = lines

    def referee(self):
        """[(cycle, stopped, mode)] of every play mode the referee set."""
        out = []
        for cycle, stopped, text in self.lines:
            if text.startswith('(referee ') and text.endswith(')'):
                out.append((cycle, stopped, text[len('(referee '):-1]))
        return out

    def coach_commands(self, team):
        """[(cycle, stopped, command)] the team's online coach sent, as the
        server received them (after inflating)."""
        head = 'Recv %s_Coach: ' % team
        return [(c, s, t[len(head):]) for c, s, t in self.lines
                if t.startswith(head)]


def read_text_log(path):
    """The coach and referee lines of the text log at path; OSError when it
    cannot be read."""
    lines = []
    with open(path, encoding='latin-1') as f:
        for line in f:
            m = TEXT_LINE.match(line.rstrip('\n'))
            if m and (m.group(3).startswith('(referee ') or
                      '_Coach: ' in m.group(3)):
                lines.append((int(m.group(1)), int(m.group(2)), m.group(3)))
    return TextLog(lines)
