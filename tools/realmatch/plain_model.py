"""A plain replay of the server's stamina model for one team, driven only by
the motion in the global views a coach received, with no rule fitted to any
team: the floor the coach's own condition estimate must stay above.

Each new view is one server step of every player: its dash is read from the
change of velocity (the server moves a player by its velocity and then
decays it, so a shown velocity divided by the decay is the step's motion,
and that minus the previous velocity is the dash's push plus the server's
noise, at most player_rand times the velocity).  A full dash, cut at the
type's top speed as the server cuts it, that explains the motion within the
noise is charged the full power; any other push beyond the noise is charged
its power (at back_dash_rate against the body), at most max_dash_power.  A
collision turns the velocity into -0.1 times itself and pushes the two apart
by at most a player's size: its motion is read through that.  A turn (the
body changed) is no dash, and neither is a move nothing explains; a player
the referee stopped and moved keeps the power of its last dash.  The dash is
charged as the server charges it, then the step's regain (player.cpp
updateStamina): the server's own formulas, read from its source, nothing
tuned to any team.  What it has not: the estimate's corrections (an effort
the motion shows, a capacity that runs out, what players say).

    sys.path.insert(0, 'tools/realmatch')
    import plain_model
    estimates = plain_model.replay('Dorvel-coach.ocl', 'Dorvel')
    # {cycle: {unum: {'stamina', 'effort', 'recovery', 'capacity'}}} for
    # every view in play (stopped 0)

Standard library only.
"""

import math
import re

NUMBER = r'(-?[0-9.eE+-]+)'
PARAM = re.compile(r'\((\w+) ("[^"]*"|[^()\s]+)\)')
PLAYER = re.compile(r'\(\(p "([^"]+)" (\d+)(?: goalie)?\) ' +
                    ' '.join([NUMBER] * 6) + r'\)')


def params(line):
    out = {}
    for name, value in PARAM.findall(line):
        try:
            out[name] = float(value)
        except ValueError:
            out[name] = value
    return out


class Player:
    """One player's condition as the server keeps it, and its last view."""

    def __init__(self, sp, pt):
        self.sp = sp
        self.pt = pt
        self.stamina = sp['stamina_max']
        self.effort = pt['effort_max']
        self.recovery = sp['recover_init']
        self.capacity = sp['stamina_capacity']
        self.seen = None   # (x, y, vx, vy, body) of the last view
        self.last = 0.0    # the power of the last dash read

    def dash_consumed(self, seen):
        """The stamina the step's dash consumed, as the motion shows it."""
        if self.seen is None:
            return 0.0
        sp, pt = self.sp, self.pt
        x0, y0, vx0, vy0, body0 = self.seen
        x1, y1, vx1, vy1, body1 = seen
        decay = pt['player_decay']
        rand = sp['player_rand']
        mx, my = vx1 / decay, vy1 / decay
        if vx1 == 0.0 and vy1 == 0.0:
            # The referee placed the player and stopped it: a player placed
            # where it did not stand was pushing on as before.
            moved = (x1, y1) != (x0, y0)
            return self.last if moved else 0.0
        # The step moves a player by its velocity, then decays it: a
        # displacement the velocity explains (within the six digits the view
        # shows) is the step's own.  A collision turns the velocity into
        # -0.1 times itself after the move, and pushes the two apart by
        # half what they overlap: at most half the sum of their sizes (the
        # other a player as large, at most).  Any other move is a
        # placement, which hides the dash.
        slack = 1.0e-3 + 1.0e-5 * (abs(x1) + abs(y1))
        if math.hypot(x1 - x0 - mx, y1 - y0 - my) > slack:
            mx, my = -10.0 * mx, -10.0 * my
            if (math.hypot(x1 - x0 - mx, y1 - y0 - my) >
                    pt.get('player_size', 0.3) + slack or
                    math.hypot(mx, my) > pt['player_speed_max'] * (1.0 + rand)):
                return 0.0
        if body1 != body0:
            # A turn takes the step.
            return 0.0
        ax, ay = mx - vx0, my - vy0
        push = math.hypot(ax, ay)
        # The server's noise: at most player_rand times the velocity it is
        # added to, the motion less the noise itself.
        noise = rand * math.hypot(mx, my) / (1.0 - rand)
        if push <= noise:
            return 0.0
        rate = pt['dash_power_rate'] * self.effort
        max_power = sp['max_dash_power']
        cos, sin = math.cos(math.radians(body0)), math.sin(math.radians(body0))
        along = ax * cos + ay * sin
        # A full dash, cut at the type's top speed as the server cuts it,
        # that explains the motion within the noise is taken as one.
        fx, fy = vx0 + max_power * rate * cos, vy0 + max_power * rate * sin
        speed = math.hypot(fx, fy)
        top = pt['player_speed_max']
        if speed > top:
            fx, fy = fx * top / speed, fy * top / speed
        if math.hypot(mx - fx, my - fy) <= rand * min(speed, top):
            self.last = max_power
            return max_power
        if along >= 0.0:
            power = min(push / rate, max_power)
            self.last = power
            return power
        # A back dash pushes at back_dash_rate.
        power = min(push / (rate * sp['back_dash_rate']), max_power)
        self.last = power
        return power

    def step(self, consumed):
        sp, pt = self.sp, self.pt
        consumed = min(consumed, self.stamina + pt['extra_stamina'])
        self.stamina = max(0.0, self.stamina - consumed)
        stamina_max = sp['stamina_max']
        if self.stamina <= sp['recover_dec_thr'] * stamina_max:
            self.recovery = max(sp['recover_min'],
                                self.recovery - sp['recover_dec'])
        if self.stamina <= sp['effort_dec_thr'] * stamina_max:
            self.effort = max(pt['effort_min'], self.effort - sp['effort_dec'])
        if self.stamina >= sp['effort_inc_thr'] * stamina_max:
            self.effort = min(pt['effort_max'], self.effort + sp['effort_inc'])
        inc = min(self.recovery * pt['stamina_inc_max'],
                  stamina_max - self.stamina)
        if sp['stamina_capacity'] >= 0:
            inc = min(inc, self.capacity)
            self.capacity = max(0.0, self.capacity - inc)
        self.stamina = min(stamina_max, self.stamina + inc)

    def view(self, seen):
        self.step(self.dash_consumed(seen))
        self.seen = seen


def replay(ocl_path, team):
    """The plain model's estimates of team's players at every view in play
    of the coach's offline client log."""
    sp = {}
    types = {}
    own_types = {u: 0 for u in range(1, 12)}
    players = {}
    mode = 'before_kick_off'
    last_time = None
    out = {}

    def fresh(unum):
        players[unum] = Player(sp, types.get(own_types[unum], types.get(0)))

    with open(ocl_path, encoding='latin-1') as f:
        for line in f:
            if line.startswith('(server_param '):
                sp = params(line)
            elif line.startswith('(player_type '):
                t = params(line)
                types[int(t['id'])] = t
            elif line.startswith('(hear ') and ' referee ' in line:
                new = line.split(' referee ', 1)[1].strip().rstrip(')')
                # The server makes every player fresh at each half's start.
                if new.startswith('kick_off') and mode == 'before_kick_off':
                    for u in list(players):
                        fresh(u)
                mode = new
            elif line.startswith(('(change_player_type ',
                                  '(ok change_player_type ')):
                numbers = re.findall(r'-?\d+', line)
                if len(numbers) == 2:
                    unum, type_id = int(numbers[0]), int(numbers[1])
                    if 1 <= unum <= 11 and type_id in types:
                        own_types[unum] = type_id
                        fresh(unum)
            elif line.startswith('(see_global '):
                cycle = int(line.split()[1])
                time = (cycle, 0 if last_time is None or cycle != last_time[0]
                        else last_time[1] + 1)
                # Steps whose views were lost: no dash seen, only the regain.
                skipped = cycle - last_time[0] - 1 if last_time else 0
                for _ in range(max(0, min(skipped, 100))):
                    for p in players.values():
                        p.step(0.0)
                last_time = time
                seen_now = {}
                for name, unum, x, y, vx, vy, body, _ in PLAYER.findall(line):
                    if name == team:
                        seen_now[int(unum)] = tuple(
                            float(v) for v in (x, y, vx, vy, body))
                for unum, seen in seen_now.items():
                    if unum not in players:
                        if not sp or 0 not in types:
                            continue
                        fresh(unum)
                    players[unum].view(seen)
                if time[1] == 0:
                    out[cycle] = {u: {'stamina': p.stamina, 'effort': p.effort,
                                      'recovery': p.recovery,
                                      'capacity': p.capacity}
                                  for u, p in players.items()}
    return out
