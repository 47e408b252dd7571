"""The tournament's statistics on a table of fixed results whose figures
are worked out by hand below, and the sequential rule's decisions.

Arm A over seeds 1 to 5 scores 3:1, 1:2, 4:1, 2:2, 1:0 (win, loss, win,
draw, win): goal differences 2, -1, 3, 0, 1.  Mean 1; squared deviations
1 + 4 + 4 + 1 + 0 = 10, variance 10 / 4 = 2.5, standard error
sqrt(2.5 / 5) = 0.707107; t(0.975, 4) = 2.776445, so the interval is
1 -+ 1.963243.  Wins 3 of 5: Wilson's interval with z = 1.959964 is
centre (0.6 + z^2 / 10) / (1 + z^2 / 5) = 0.556552, half width
z sqrt(0.6 * 0.4 / 5 + z^2 / 100) / (1 + z^2 / 5) = 0.325827.

Arm B on the same seeds scores 1:1, 0:2, 2:2, 1:3, 0:0, and a sixth seed
A did not play validly: goal differences 0, -2, 0, -2, 0.  Paired, A - B:
2, 1, 3, 2, 1, mean 1.8, squared deviations 2.8, variance 0.7, standard
error sqrt(0.14) = 0.374166, half width 1.038852.  Points A 3, 0, 3, 1, 3
and B 1, 0, 1, 0, 1: differences 2, 0, 2, 1, 2, mean 1.4, variance 0.8,
standard error 0.4, half width 1.110578.

Run: python3 tests/tournament/test_stats.py
"""

import argparse
import math
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tools', 'tournament'))

import stats  # noqa: E402
import summary  # noqa: E402
import tournament  # noqa: E402


def results(arm, scores, first_seed=1, valid=True):
    return [{'arm': arm, 'seed': first_seed + i, 'goals_for': f,
             'goals_against': a, 'valid': valid, 'figures': {}}
            for i, (f, a) in enumerate(scores)]


ARM_A = results('A', [(3, 1), (1, 2), (4, 1), (2, 2), (1, 0)])
ARM_B = results('B', [(1, 1), (0, 2), (2, 2), (1, 3), (0, 0), (5, 0)])


class Quantiles(unittest.TestCase):

    def test_student_and_normal_quantiles_of_the_tables(self):
        for df, t in ((1, 12.706205), (2, 4.302653), (4, 2.776445),
                      (9, 2.262157), (30, 2.042272), (120, 1.979930)):
            self.assertAlmostEqual(t, stats.t_quantile(0.975, df), places=5,
                                   msg='df %d' % df)
        self.assertAlmostEqual(1.959964, stats.normal_quantile(0.975),
                               places=6)


class ArmFigures(unittest.TestCase):

    def test_outcomes_points_goals_and_distributions(self):
        a = stats.arm_summary(ARM_A)
        self.assertEqual((5, 3, 1, 1, 10, 11, 6),
                         (a['matches'], a['wins'], a['draws'], a['losses'],
                          a['points'], a['goals_for'], a['goals_against']))
        self.assertEqual({0: 1, 1: 2, 2: 2}, a['goals_against_distribution'])
        self.assertEqual({1: 2, 2: 1, 3: 1, 4: 1},
                         a['goals_for_distribution'])
        self.assertEqual({'1:0': 1, '1:2': 1, '2:2': 1, '3:1': 1, '4:1': 1},
                         a['scores'])

    def test_goal_difference_mean_and_t_interval(self):
        g = stats.arm_summary(ARM_A)['goal_difference']
        self.assertEqual((1.0, 5), (g['mean'], g['n']))
        self.assertAlmostEqual(1 - 1.963243, g['low'], places=5)
        self.assertAlmostEqual(1 + 1.963243, g['high'], places=5)

    def test_win_rate_and_wilson_interval(self):
        w = stats.arm_summary(ARM_A)['win_rate']
        self.assertAlmostEqual(0.6, w['share'])
        self.assertAlmostEqual(0.556552 - 0.325827, w['low'], places=5)
        self.assertAlmostEqual(0.556552 + 0.325827, w['high'], places=5)

    def test_edges_no_match_one_match_all_equal_all_won(self):
        self.assertEqual((None, None, None), stats.mean_interval([]))
        self.assertEqual((2, None, None), stats.mean_interval([2]))
        self.assertEqual((1.0, 1.0, 1.0), stats.mean_interval([1, 1, 1]))
        self.assertEqual((None, None, None), stats.wilson(0, 0))
        share, low, high = stats.wilson(4, 4)
        self.assertEqual((1.0, 1.0), (share, high))
        # z^2 / (n + z^2) below 1 for n = 4: 1 - 3.841459 / 7.841459.
        self.assertAlmostEqual(4 / 7.841459, low, places=5)


class PairedFigures(unittest.TestCase):

    def test_goal_difference_and_points_paired_by_seed(self):
        p = summary.pair_figures(ARM_A + ARM_B, 'A', 'B', 0.5, 0.05, 0.05)
        self.assertEqual(5, p['pairs'])
        g, pts = p['goal_difference'], p['points']
        self.assertAlmostEqual(1.8, g['mean'])
        self.assertAlmostEqual(1.8 - 1.038852, g['low'], places=5)
        self.assertAlmostEqual(1.8 + 1.038852, g['high'], places=5)
        self.assertAlmostEqual(1.4, pts['mean'])
        self.assertAlmostEqual(1.4 - 1.110578, pts['low'], places=5)
        self.assertAlmostEqual(1.4 + 1.110578, pts['high'], places=5)

    def test_an_invalid_match_leaves_its_seed_out_of_the_pairs(self):
        spoilt = [dict(r, valid=False) if r['seed'] == 3 else r
                  for r in ARM_B]
        p = summary.pair_figures(ARM_A + spoilt, 'A', 'B', 0.5, 0.05, 0.05)
        # 2, 1, 2, 1 without seed 3: mean 1.5.
        self.assertEqual(4, p['pairs'])
        self.assertAlmostEqual(1.5, p['goal_difference']['mean'])

    def test_worn_player_cycles_paired_per_half_and_match(self):
        def worn(arm, halves):
            return [dict(r, figures={'worn': {'1': one, '2': two}})
                    for r, (one, two) in zip(arm, halves)]
        a = worn(ARM_A[:3], [(10, 100), (0, 50), (20, 30)])
        b = worn(ARM_B[:3], [(30, 300), (10, 50), (20, 90)])
        p = summary.pair_figures(a + b, 'A', 'B', 0.5, 0.05, 0.05)
        self.assertAlmostEqual(-10, p['worn']['1']['mean'])
        self.assertAlmostEqual(-260 / 3, p['worn']['2']['mean'])
        self.assertAlmostEqual(-290 / 3, p['worn']['match']['mean'])


class SequentialRule(unittest.TestCase):
    """The log-likelihood ratio of +m against -m for normal differences of
    variance s^2 is 2 m sum(d) / s^2; Wald's bounds are ln(beta / (1 -
    alpha)) and ln((1 - beta) / alpha): -+2.944439 at 0.05 and 0.05."""

    CASES = (
        # differences, margin, alpha, beta, llr, decision
        ('clearly better: sum 18, variance 5.6 / 9',
         [2, 1, 3, 2, 1] * 2, 0.5, 0.05, 0.05, 2 * 0.5 * 18 / (5.6 / 9),
         'better'),
        ('clearly worse',
         [-2, -1, -3, -2, -1] * 2, 0.5, 0.05, 0.05, -2 * 0.5 * 18 / (5.6 / 9),
         'worse'),
        ('noise: sum 1, variance 60.9 / 9',
         [3, -3, 2, -2, 1, -1, 4, -4, 0, 1], 0.5, 0.05, 0.05, 9 / 60.9,
         None),
        ('the same noise decides with a loose alpha: bound ln(0.99 / 0.9)',
         [3, -3, 2, -2, 1, -1, 4, -4, 0, 1], 0.5, 0.9, 0.01, 9 / 60.9,
         'better'),
        ('too few pairs, however clear', [2, 1, 3, 2, 1], 0.5, 0.05, 0.05,
         2 * 0.5 * 9 / 0.7, None),
        ('all equal: no spread to judge by', [1] * 12, 0.5, 0.05, 0.05,
         None, None),
    )

    def test_decisions_on_fixed_differences(self):
        for name, d, margin, alpha, beta, llr, decision in self.CASES:
            with self.subTest(name):
                found = stats.sprt_llr(d, margin)
                if llr is None:
                    self.assertIsNone(found)
                else:
                    self.assertAlmostEqual(llr, found, places=9)
                self.assertEqual(decision, stats.sprt(d, margin, alpha, beta))

    def test_wald_bounds(self):
        lower, upper = stats.sprt_bounds(0.05, 0.05)
        self.assertAlmostEqual(-2.944439, lower, places=6)
        self.assertAlmostEqual(2.944439, upper, places=6)
        self.assertAlmostEqual(math.log(0.01 / 0.8),
                               stats.sprt_bounds(0.2, 0.01)[0])

    def test_the_tournament_stops_once_every_comparison_is_decided(self):
        a = results('A', [(3, 0)] * 6 + [(2, 0)] * 6)
        b = results('B', [(0, 1)] * 12)
        noise = results('C', [(6, 0), (0, 0)] * 6)
        args = argparse.Namespace(arm=[('A', []), ('B', [])],
                                  sprt_margin=0.5, sprt_alpha=0.05,
                                  sprt_beta=0.05)
        self.assertTrue(tournament.decided(a + b, args))
        self.assertFalse(tournament.decided(a[:9] + b[:9], args))
        args.arm.append(('C', []))
        self.assertFalse(tournament.decided(a + b + noise, args))

    def test_the_summary_carries_the_decision(self):
        a = results('A', [(3, 0)] * 6 + [(2, 0)] * 6)
        b = results('B', [(0, 1)] * 12)
        p = summary.pairs(a + b, ['A', 'B'])[0]
        self.assertEqual('better', p['sprt']['decision'])
        self.assertEqual(list(range(2, 13)), [r[0] for r in p['running']])


if __name__ == '__main__':
    unittest.main(verbosity=2)
