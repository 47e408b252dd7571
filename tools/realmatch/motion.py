"""Which pairs of views of a real match show a player's type in its motion,
judged from the server's game log alone.

Between two consecutive views of free play a player moves by its velocity
before the decay, and the later view shows that velocity decayed: the
velocity over the step is the player's decay, within what the printed digits
hide, whatever the player did.  A pair is clean when nothing else can have
moved the player: both views in one stretch of play on, no collision, tackle
or foul flagged by the server, the ball and every other player beyond a
collision's reach, the player away from the goal mouth, the posts and the
ground beyond the lines, the step and the velocity large against their
rounding on some axis, and both axes agreeing.  A clean pair tells the type
when the decay of only one offered type fits it.

The game log prints four decimals; a view prints six significant digits,
which is never coarser on the field.  Every error here is twice the game
log's own, so that a type this rules out, the view rules out too.
Standard library only.
"""

import bisect
import math

PITCH_HALF_LENGTH = 52.5
PITCH_HALF_WIDTH = 34.0
GOAL_POST_RADIUS = 0.06
# Beyond the sizes and steps of two objects: how far a collision may have
# pushed them apart, and a centimetre for the rounding of the places.
COLLISION_ROOM = 1.0 + 0.01
# The step of a player not shown in the earlier view.
UNKNOWN_STEP = 3.0
# A figure is read only when it is this many times its error.
MEASURABLE = 4.0
ERROR = 2 * 0.5e-4
# What the server flags when something but the player's own motion acted.
DISTURBED = (0x400 | 0x800 | 0x10000  # collided: ball, player, post
             | 0x1000 | 0x2000 | 0x20000)  # tackling, tackle fault, fouled
GOALIE = 0x8


def decay_error(decay):
    """The rounding of a type's decay as the server prints it (six
    significant digits)."""
    return 0.5 * 10 ** (math.floor(math.log10(decay)) - 5) if decay > 0 else 0


def axis_range(before, after, vel):
    """(lo, hi) of the decays that turn the step before -> after into vel
    along one axis; None when the step or the velocity is too small to be
    read or the velocity points against the step."""
    step = after - before
    if abs(step) <= MEASURABLE * 2 * ERROR or abs(vel) <= MEASURABLE * ERROR:
        return None
    if (step > 0) != (vel > 0):
        return None
    return ((abs(vel) - ERROR) / (abs(step) + 2 * ERROR),
            (abs(vel) + ERROR) / (abs(step) - 2 * ERROR))


def decay_range(before, after):
    """The decays both axes allow; None when neither can be read or they
    disagree."""
    ranges = [r for r in (axis_range(before.x, after.x, after.vx),
                          axis_range(before.y, after.y, after.vy)) if r]
    if not ranges:
        return None
    lo = max(r[0] for r in ranges)
    hi = min(r[1] for r in ranges)
    return (lo, hi) if lo <= hi else None


def play_on_pairs(referee):
    """A test of whether the views of cycles t - 1 and t lie in one stretch
    of play on, given the referee's words [(cycle, stopped, mode)]: play on
    before t - 1 and no word at t - 1 or t."""
    words = sorted(referee)
    cycles = [c for c, _, _ in words]

    def test(t):
        before = bisect.bisect_right(cycles, t - 2)
        return (before > 0 and words[before - 1][2] == 'play_on' and
                bisect.bisect_right(cycles, t) == before)
    return test


class Views:
    """The shows of a game log as the views a coach gets of each cycle; a
    cycle shown more than once (a stopped clock) is left out."""

    def __init__(self, game):
        counts = {}
        for cycle, _ in game.shows:
            counts[cycle] = counts.get(cycle, 0) + 1
        self.shows = {c: (players, ball) for (c, players), ball
                      in zip(game.shows, game.balls)
                      if counts[c] == 1 and ball is not None}
        param = game.server_param
        self.size = max([param.get('player_size', 0.3)] +
                        [t.get('player_size', 0.3) for t in game.player_types])
        self.default_size = param.get('player_size', 0.3)
        self.ball_size = param.get('ball_size', 0.085)
        self.catch_reach = max(
            param.get('catchable_area_l', 1.2) *
            game.player_param.get('catchable_area_l_stretch_max', 1.0),
            param.get('catchable_area_w', 1.0))
        self.goal_half_width = param.get('goal_width', 14.02) / 2
        self.decays = [(t['id'], t['player_decay']) for t in game.player_types]

    def disturbed(self, key, t):
        """Whether anything but its own motion may have moved the player
        between the views of t - 1 and t."""
        before_players, before_ball = self.shows[t - 1]
        players, ball = self.shows[t]
        before, now = before_players[key], players[key]
        if (before.state | now.state) & DISTURBED:
            return True
        for p in (before, now):
            if abs(p.x) > PITCH_HALF_LENGTH + 3 or \
                    abs(p.y) > PITCH_HALF_WIDTH + 3:
                return True
        if abs(now.x) > PITCH_HALF_LENGTH - 2 and \
                abs(now.y) < self.goal_half_width + GOAL_POST_RADIUS + 2:
            return True
        post = (PITCH_HALF_LENGTH - GOAL_POST_RADIUS,
                self.goal_half_width + GOAL_POST_RADIUS)
        if math.dist((abs(now.x), abs(now.y)), post) < \
                self.default_size + GOAL_POST_RADIUS + 2:
            return True
        step = math.dist((before.x, before.y), (now.x, now.y))
        reach = (self.size + self.ball_size + step +
                 math.dist(before_ball, ball) + COLLISION_ROOM)
        if now.state & GOALIE:
            reach += self.catch_reach
        if math.dist((now.x, now.y), ball) < reach:
            return True
        for other_key, other in players.items():
            if other_key == key:
                continue
            earlier = before_players.get(other_key)
            other_step = (math.dist((earlier.x, earlier.y), (other.x, other.y))
                          if earlier else UNKNOWN_STEP)
            if math.dist((now.x, now.y), (other.x, other.y)) < \
                    2 * self.size + step + other_step + COLLISION_ROOM:
                return True
        return False

    def clean_pairs(self, key, in_play_on):
        """[(t, type, [ids of the types whose decay fits])] of every clean
        pair of views t - 1, t of the player key = (side, unum), with its
        true type; in_play_on(t) tells whether both views are of one
        stretch of play on."""
        out = []
        for t in sorted(self.shows):
            if t - 1 not in self.shows or not in_play_on(t):
                continue
            before = self.shows[t - 1][0].get(key)
            now = self.shows[t][0].get(key)
            if before is None or now is None or before.type != now.type or \
                    self.disturbed(key, t):
                continue
            found = decay_range(before, now)
            if found is None:
                continue
            lo, hi = found
            fits = [i for i, d in self.decays
                    if d + decay_error(d) >= lo and d - decay_error(d) <= hi]
            if fits:  # else the pair shows what no type does: set aside
                out.append((t, now.type, fits))
        return out
