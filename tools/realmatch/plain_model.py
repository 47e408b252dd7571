"""A plain replay of the server's stamina model for one team, driven only by
the motion in the global views a coach received, with no rule fitted to any
team: the floor the coach's own condition estimate must stay above.

Each new view is one server step of every player: its dash is read from the
change of velocity (the server moves a player by its velocity and then
decays it, so a shown velocity divided by the decay is the step's motion,
and that minus the previous velocity is the dash's push plus the server's
noise).  A push within what the noise alone can give is no dash; a push
against the body is a back dash.  A move the velocity does not explain (a
collision, a referee's placement) shows no dash.  The dash is charged as the
server charges it, then the step's regain (player.cpp updateStamina): the
server's own formulas, read from its source, nothing tuned.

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

    def dash_consumed(self, seen):
        """The stamina the step's dash consumed, as the motion shows it."""
        if self.seen is None:
            return 0.0
        x0, y0, vx0, vy0, body0 = self.seen
        x1, y1, vx1, vy1, _ = seen
        decay = self.pt['player_decay']
        mx, my = vx1 / decay, vy1 / decay
        # A move the velocity does not explain is a placement (the referee
        # holds players in their half at a kick-off, keeping the velocity)
        # or a collision (which turns the velocity back): only a forward
        # push is read there.
        placed = math.hypot(x1 - x0 - mx, y1 - y0 - my) > 0.02
        ax, ay = mx - vx0, my - vy0
        noise = self.sp['player_rand'] * math.hypot(mx, my) * math.sqrt(2.0)
        push = math.hypot(ax, ay)
        if push <= noise:
            return 0.0
        rate = self.pt['dash_power_rate'] * self.effort
        along = ax * math.cos(math.radians(body0)) + ay * math.sin(math.radians(body0))
        # The noise moves a reading either way: a full dash cut at the full
        # power would be charged too little on average, so a reading may
        # pass it by what the noise allows.
        allowance = 1.0 + noise / push
        if along >= 0.0:
            return min(push / rate, self.sp['max_dash_power'] * allowance)
        if placed:
            return 0.0
        # A back dash pushes at back_dash_rate and costs twice its power.
        return min(2.0 * push / (rate * self.sp['back_dash_rate']),
                   2.0 * self.sp['max_dash_power'] * allowance)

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
