"""Which pairs of views show a player's type in its motion (motion.py), on
a hand-made game log: one opponent stepping from one cycle to the next,
and each thing that may have moved it besides its own motion.

Run: python3 tests/realmatch/test_motion.py
"""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tools', 'realmatch'))

import gamelog  # noqa: E402
import motion  # noqa: E402
import truth  # noqa: E402

KEY = ('r', 7)
DECAYS = {0: 0.4, 1: 0.45, 2: 0.47}


def state(x, y, vx, vy, flags=0x1, type_id=1):
    return gamelog.PlayerState((type_id, flags, x, y, vx, vy, 0.0, 0.0,
                                8000.0, 1.0, 1.0, 130000.0, ()))


def game(before, after, ball=(-30.0, -20.0), others=(), decays=DECAYS,
         shown_twice=False):
    """Two shows, cycles 10 and 11, of the opponent and the others."""
    g = gamelog.GameLog()
    g.server_param = {'player_size': 0.3, 'ball_size': 0.085,
                      'catchable_area_l': 1.2, 'catchable_area_w': 1.0,
                      'goal_width': 14.02}
    g.player_param = {'catchable_area_l_stretch_max': 1.3}
    g.player_types = [{'id': i, 'player_decay': d, 'player_size': 0.3}
                      for i, d in sorted(decays.items())]
    far = {('l', 1): state(-50.0, 0.0, 0, 0),
           ('l', 2): state(-40.0, 20.0, 0, 0)}
    for cycle, me in ((10, before), (11, after)):
        players = dict(far)
        players[KEY] = me
        players.update(others)
        g.shows.append((cycle, players))
        g.balls.append(ball)
    if shown_twice:
        g.shows.append(g.shows[-1])
        g.balls.append(ball)
    return g


# The opponent steps (0.5, 0.2) and shows that velocity decayed by 0.45.
BEFORE = state(10.0, 5.0, 0.3, 0.1)
AFTER = state(10.5, 5.2, 0.225, 0.09)
PLAY_ON = [(3, 0, 'play_on')]


class CleanPairsTest(unittest.TestCase):

    def pairs(self, g, referee=PLAY_ON):
        return motion.Views(g).clean_pairs(KEY, motion.play_on_pairs(referee))

    def test_a_clean_pair_tells_the_only_type_its_decay_fits(self):
        self.assertEqual([(11, 1, [1])], self.pairs(game(BEFORE, AFTER)))
        # A type within the printed digits of the decay fits as well.
        near = dict(DECAYS)
        near[3] = 0.45001
        self.assertEqual([(11, 1, [1, 3])],
                         self.pairs(game(BEFORE, AFTER, decays=near)))
        # A step along one axis alone is read on that axis.
        self.assertEqual([(11, 1, [1])], self.pairs(
            game(BEFORE, state(10.5, 5.0, 0.225, 0.0))))

    def test_what_else_may_have_moved_the_player_leaves_no_clean_pair(self):
        cases = [
            ('collided with a player', game(BEFORE, state(
                10.5, 5.2, 0.225, 0.09, flags=0x801)), PLAY_ON),
            ('tackling in the earlier view', game(
                state(10.0, 5.0, 0.3, 0.1, flags=0x1001), AFTER), PLAY_ON),
            ('the ball within reach', game(BEFORE, AFTER, ball=(11.8, 5.2)),
             PLAY_ON),
            ('a player within reach', game(BEFORE, AFTER, others=[
                (('l', 5), state(12.3, 5.2, 0, 0))]), PLAY_ON),
            ('in the goal mouth', game(
                state(51.0, 1.0, 0.3, 0.1), state(51.5, 1.2, 0.225, 0.09)),
             PLAY_ON),
            ('beyond the touch line', game(state(10.0, 37.0, 0.3, 0.1),
                                           state(10.5, 37.2, 0.225, 0.09)),
             PLAY_ON),
            ('a kick-in before the views', game(BEFORE, AFTER),
             PLAY_ON + [(8, 0, 'kick_in_l')]),
            ('the referee between the views', game(BEFORE, AFTER),
             PLAY_ON + [(11, 0, 'play_on')]),
            ('a stopped clock', game(BEFORE, AFTER, shown_twice=True),
             PLAY_ON),
            ('a step hidden by the rounding', game(
                BEFORE, state(10.0006, 5.0, 0.00027, 0.0)), PLAY_ON),
            ('a velocity against the step', game(
                BEFORE, state(10.5, 5.2, -0.225, -0.09)), PLAY_ON),
            ('axes that disagree', game(BEFORE, state(10.5, 5.2, 0.225, 0.08)),
             PLAY_ON),
            ('a decay no type has', game(BEFORE, state(10.5, 5.2, 0.3, 0.12)),
             PLAY_ON),
            ('a substitution between the views', game(
                BEFORE, state(10.5, 5.2, 0.225, 0.09, type_id=2)), PLAY_ON),
        ]
        for name, g, referee in cases:
            with self.subTest(name):
                self.assertEqual([], self.pairs(g, referee))

    def test_only_the_goalie_is_kept_further_from_the_ball(self):
        ball = (12.6, 5.2)  # beyond a field player's reach, within a goalie's
        self.assertEqual(1, len(self.pairs(game(BEFORE, AFTER, ball=ball))))
        goalie = [state(10.0, 5.0, 0.3, 0.1, flags=0x9),
                  state(10.5, 5.2, 0.225, 0.09, flags=0x9)]
        self.assertEqual([], self.pairs(game(*goalie, ball=ball)))


class TypePeriodsTest(unittest.TestCase):

    def test_each_type_held_gets_the_pairs_of_its_own_period(self):
        entries = [{'cycle': 0, 'type': 0}, {'cycle': 1, 'type': 4},
                   {'cycle': 300, 'type': 13}]
        pairs = [(40, 4, [4]), (41, 4, [4, 5]), (300, 4, [4]),
                 (301, 13, [13]), (302, 13, [13, 1])]
        truth.add_motion_pairs(entries, pairs)
        self.assertEqual([(0, 0, None), (3, 2, 40), (2, 1, 301)],
                         [(e['clean'], e['telling'], e['first_telling'])
                          for e in entries])


if __name__ == '__main__':
    unittest.main(verbosity=2)
