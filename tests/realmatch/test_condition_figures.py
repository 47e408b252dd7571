"""The condition and refresh figures of a real-server match, on a tiny
hand-made run folder whose answers are known: two halves of 10 cycles, our
team on the right with field players 2 and 3 (player 2 worn in cycles 5-10
and from 14 on, player 3 from 19 on), the coach's estimate of player 2 exact
and of player 3 off by 2% of stamina_max, 0.01 of recovery and 1% of the
capacity.  The opponent, on the left, is worn throughout and never counts.

Run: python3 tests/realmatch/test_condition_figures.py
"""

import json
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tools', 'realmatch'))

import condition_figures as cf  # noqa: E402
import plain_model  # noqa: E402

CYCLES = 20
CAPACITY = 130600


def true_state(side, unum, cycle, capacity):
    """(stamina, effort, recovery, capacity) in the game log."""
    if side == 'l':
        return 1000, 0.5, 0.5, 0
    recovery = 0.9 if unum == 2 and (5 <= cycle <= 10 or cycle >= 14) else 1
    # Without a capacity (negative) player 3 wears through its recovery.
    left = capacity - 50 * cycle if capacity > 0 else capacity
    if unum == 3 and cycle >= 19:
        if capacity > 0:
            left = 0
        else:
            recovery = 0.95
    return 8000 - 100 * cycle, 1, recovery, left


def show(cycle, capacity, change=None):
    players = []
    for side in 'lr':
        for unum in (1, 2, 3):
            state = true_state(side, unum, cycle, capacity)
            if change and (side, unum) in change:
                state = change[(side, unum)]
            players.append('((%s %d) 0 0x1 0 0 0 0 0 0 (v h 120) '
                           '(s %g %g %g %g) (c 0 0 0 0 0 0 0 0 0 0 0))'
                           % ((side, unum) + state))
    return '(show %d ((b) 0 0 0 0) %s)' % (cycle, ' '.join(players))


def estimate(unum, cycle, capacity):
    stamina, effort, recovery, left = true_state('r', unum, cycle, capacity)
    if unum == 1:  # the goalie's estimate is far off, and ignored
        stamina = 0
    if unum == 3:
        stamina += 160
        recovery -= 0.01
        left += 0.01 * capacity
    return {'unum': unum, 'type': 0, 'stamina': stamina, 'effort': effort,
            'recovery': recovery, 'capacity': left}


# The referee's words, our coach's commands and the opponent's.  Stopped
# cycles of the first half after kick-off: 0 and 7 (kick-in); of the
# second: 10, 11 (kick-off) and 15 (kick-in); 17's drop ball is play on at
# once.
TEXT_LOG = [
    '0,2\tRecv Dorvel_Coach: (change_player_type 2 4)',
    '0,5\t(referee kick_off_l)',
    '1,0\t(referee play_on)',
    '7,0\t(referee kick_in_l)',
    '8,0\t(referee play_on)',
    '10,0\t(referee half_time)',
    '10,3\t(referee kick_off_r)',
    '12,0\t(referee play_on)',
    '15,0\t(referee kick_in_r)',
    '15,0\tRecv Dorvel_Coach: (change_player_type 2 5)',
    '16,0\t(referee play_on)',
    '16,0\tRecv Opponent_Coach: (change_player_type 3 6)',
    '17,0\t(referee drop_ball)',
    '17,0\t(referee play_on)',
    '17,0\tRecv Dorvel_Coach: (change_player_type 3 6)',
    '20,0\t(referee time_up)',
]


def events(capacity):
    out = [
        {'event': 'registered', 'cycle': 0, 'stopped': 0, 'team': 'Dorvel',
         'side': 'r', 'version': 13.0},
        {'event': 'substitution_ok', 'cycle': 0, 'stopped': 1, 'unum': 2,
         'type': 4},
        {'event': 'play_mode', 'cycle': 0, 'stopped': 4, 'mode': 'kick_off_l'},
    ]
    for cycle in range(1, CYCLES + 2):  # 21 is never shown
        out.append({'event': 'condition', 'cycle': cycle, 'stopped': 0,
                    'own': [estimate(u, cycle, capacity) for u in (1, 2, 3)]})
    # A stopped clock is not judged.
    out.append({'event': 'condition', 'cycle': 4, 'stopped': 1,
                'own': [dict(estimate(2, 4, capacity), stamina=0)]})
    out += [
        {'event': 'refresh', 'cycle': 15, 'stopped': 0, 'unum': 2, 'type': 5,
         'reason': 'worn', 'saving': 3, 'sent': True},
        {'event': 'substitution_ok', 'cycle': 15, 'stopped': 0, 'unum': 2,
         'type': 5},
        {'event': 'refusal', 'cycle': 16, 'stopped': 0,
         'text': '(error cannot_say_freeform_while_playon)'},
        {'event': 'refresh', 'cycle': 17, 'stopped': 0, 'unum': 3, 'type': 6,
         'reason': 'worn', 'saving': 2, 'sent': True},
        {'event': 'refusal', 'cycle': 17, 'stopped': 0,
         'text': '(warning cannot_sub_while_playon)'},
    ]
    return out


def write_run(folder, capacity, with_record):
    """The run folder; without its run.json, the half length comes from the
    game log's half_time (seconds, 10 cycles each)."""
    os.makedirs(folder)
    with open(os.path.join(folder, 'match.rcg'), 'w') as f:
        f.write('ULG5\n(server_param (half_time %d)(stamina_capacity %d)'
                '(stamina_max 8000))\n(team 1 Opponent Dorvel 0 0)\n'
                % (1 if not with_record else 300, capacity))
        for cycle in range(1, CYCLES + 1):
            f.write(show(cycle, capacity) + '\n')
            if cycle == 15:
                # The stopped clock shown again, every figure awry.
                f.write(show(15, capacity, {('r', 2): (0, 1, 0.9, 0),
                                            ('r', 3): (0, 1, 0.5, 0)}) + '\n')
    with open(os.path.join(folder, 'match.rcl'), 'w') as f:
        f.write('\n'.join(TEXT_LOG) + '\n')
    with open(os.path.join(folder, 'Dorvel-coach.jsonl'), 'w') as f:
        for e in events(capacity):
            f.write(json.dumps(e) + '\n')
    if with_record:
        with open(os.path.join(folder, 'run.json'), 'w') as f:
            json.dump({'cycles': CYCLES, 'half_time': 1}, f)
    return folder


class ConditionFiguresTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix='condition-figures.')
        cls.limited = write_run(os.path.join(cls.tmp, 'capacity'), CAPACITY,
                                True)
        cls.unlimited = write_run(os.path.join(cls.tmp, 'unlimited'), -1,
                                  False)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_accuracy_of_an_exact_and_an_off_estimate(self):
        # Player-cycles: 2 field players x 20 shown cycles in play.
        for folder, p90 in ((self.limited, 0.01), (self.unlimited, None)):
            a = cf.accuracy(folder)
            self.assertEqual(
                {'player_cycles': 40, 'within_1': 0.5, 'within_5': 1.0,
                 'effort': 1.0, 'recovery': 0.5},
                {k: a[k] for k in ('player_cycles', 'within_1', 'within_5',
                                   'effort', 'recovery')})
            if p90 is None:
                self.assertIsNone(a['capacity_p90'])
            else:
                self.assertAlmostEqual(p90, a['capacity_p90'])

    def test_worn_player_cycles_of_each_half(self):
        for folder in (self.limited, self.unlimited):
            # Player 2 in 14-20 and player 3 in 19-20; the first half: 5-10.
            self.assertEqual((6, 9, 15), (cf.worn(folder, 1), cf.worn(folder),
                                          cf.worn(folder, None)))

    def test_best_saving_takes_each_players_best_stoppage(self):
        # Player 2 (onset 4 cycles into the half) refreshed at 15 is worn
        # again from 19: 5 worn cycles after 15 become 2.  Player 3 (onset
        # 9) at 15: its 2 worn cycles go.  A third refresh has no one left.
        for k, total, chosen in (
                (0, 0, []),
                (1, 3, [(2, 15, 3)]),
                (3, 5, [(2, 15, 3), (3, 15, 2)])):
            self.assertEqual((total, chosen), cf.best_saving(self.limited, k))
        self.assertEqual([10, 11, 15],
                         cf.stoppages(cf.load(self.limited), 2))
        # Over the whole match the halves share the refreshes: player 2 at
        # 7 saves 3 of the first half (8-10), as much as at 15.
        self.assertEqual((3, [(2, 7, 3)]), cf.best_saving(self.limited, 1, 1))
        for k, total, chosen in (
                (1, 3, [(2, 15, 3)]),  # a tie: the later half's
                (2, 6, [(2, 7, 3), (2, 15, 3)]),
                (3, 8, [(2, 7, 3), (2, 15, 3), (3, 15, 2)])):
            self.assertEqual((total, chosen),
                             cf.best_saving(self.limited, k, None), k)

    def test_refresh_summary(self):
        s = cf.refresh_summary(self.limited)
        self.assertEqual([15, 17], [e['cycle'] for e in s['refreshes']])
        self.assertEqual([(15, 2)], [(e['cycle'], e['unum'])
                                     for e in s['accepted']])
        self.assertEqual(['(warning cannot_sub_while_playon)'],
                         [e['text'] for e in s['refused']])
        self.assertEqual([(17, 0, '(change_player_type 3 6)')],
                         s['in_play_on'])

    def test_refresh_figures_against_the_match_without(self):
        f = cf.refresh_figures(self.limited, self.unlimited)
        self.assertEqual((2, 1, 1, 1, 9, 9, 1.0, 5, 0.0),
                         (f['made'], f['accepted'], f['refused'],
                          f['in_play_on'], f['worn_with'],
                          f['worn_without'], f['ratio'], f['best_saving'],
                          f['achieved']))


class PlainModel(unittest.TestCase):
    """The plain replay of the server's model on views of one player: two
    full dashes from rest along its body, a step coasting, then a move its
    velocity does not explain with the velocity turned back (a collision)."""

    SERVER_PARAM = ('(server_param (stamina_max 8000)(stamina_capacity 130600)'
                    '(recover_init 1)(recover_dec_thr 0.3)(recover_dec 0.002)'
                    '(recover_min 0.5)(effort_dec_thr 0.3)(effort_dec 0.005)'
                    '(effort_inc_thr 0.6)(effort_inc 0.01)(player_rand 0.1)'
                    '(max_dash_power 100)(back_dash_rate 0.7))')
    PLAYER_TYPE = ('(player_type (id 0)(player_speed_max 1.05)'
                   '(stamina_inc_max 45)(player_decay 0.4)'
                   '(dash_power_rate 0.006)(extra_stamina 50)(effort_max 1)'
                   '(effort_min 0.6))')

    def staminas(self, views):
        """Player 2's stamina at each view of (x, vx), its body along x."""
        lines = [self.SERVER_PARAM, self.PLAYER_TYPE,
                 '(hear 0 referee kick_off_l)']
        for cycle, (x, vx) in enumerate(views, 1):
            lines.append('(see_global %d ((b) 0 0 0 0) ((p "Dorvel" 2) %g 0 '
                         '%g 0 0 0))' % (cycle, x, vx))
        tmp = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, tmp)
        path = os.path.join(tmp, 'Dorvel-coach.ocl')
        with open(path, 'w') as f:
            f.write('\n'.join(lines) + '\n')
        return [round(e[2]['stamina'], 3)
                for _, e in sorted(plain_model.replay(path, 'Dorvel').items())]

    def test_dashes_are_charged_and_a_placement_is_not(self):
        # (x, vx): 0.6 pushed and decayed to 0.24, then 0.24 + 0.6 = 0.84;
        # then moved half a metre back with the velocity turned back.
        views = [(0, 0), (0.6, 0.24), (1.44, 0.336), (1.776, 0.1344),
                 (1.5, -0.01)]
        # Full from the start; each dash costs 100 and 45 come back.
        self.assertEqual([8000, 7945, 7890, 7935, 7980], self.staminas(views))

    def test_full_dashes_under_the_top_speed_and_into_a_collision(self):
        # At 0.84 a full dash (0.6) is cut at the top speed 1.05 and moves
        # a little less, within the noise: still a full dash, charged 100.
        # Then a full dash into another player: the velocity after the move
        # is -0.1 times itself and the two were pushed apart by 0.05; read
        # through its velocity, the step was a full dash too.
        cut = 1.05 * 0.97
        views = [(0, 0), (0.6, 0.24), (1.44, 0.336), (1.44 + cut, cut * 0.4)]
        motion = cut * 0.4 + 0.6
        views.append((1.44 + cut + motion - 0.05, -0.1 * motion * 0.4))
        self.assertEqual([8000, 7945, 7890, 7835, 7780], self.staminas(views))


if __name__ == '__main__':
    unittest.main(verbosity=2)
