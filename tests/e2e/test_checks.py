#!/usr/bin/env python3
"""The match checks on hand-made truths: which refused substitution is a
race no coach can avoid, that such a substitution counts once, and which
worn players a real match's game log shows owed a refresh.

Run: python3 tests/e2e/test_checks.py
"""

import os
import shutil
import sys
import tempfile
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, '..', 'realmatch'))

import coach_match as cm  # noqa: E402
import test_condition_figures as hand_made  # noqa: E402

REFUSED = ['(warning cannot_sub_while_playon)']


def command(text, step, mode, replies=None):
    unum, type_id = text.split()[1:]
    return {'text': text, 'cycle': step[0], 'stopped': step[1], 'step': step,
            'mode': mode, 'replies': replies if replies is not None else
            ['(ok change_player_type %s %s)' % (unum, type_id[:-1])]}


def mode(name, step):
    return {'mode': name, 'cycle': step[0], 'stopped': step[1], 'step': step}


# Kick-off, play on, a kick-in at 94 taken at 124, a goal kick at 200
# taken at 210, a corner kick at 300.
MODES = [mode('kick_off_l', (0, 76)), mode('play_on', (32, 0)),
         mode('kick_in_l', (94, 0)), mode('play_on', (124, 0)),
         mode('goal_kick_r', (200, 0)), mode('play_on', (210, 0)),
         mode('corner_kick_l', (300, 0))]
SENT = '(change_player_type 9 2)'


def truth(*later):
    """The coach's substitution before kick-off, then the later ones."""
    return {'play_modes': MODES, 'player_param': {
        'allow_mult_default_type': False},
        'commands': [command('(change_player_type 2 5)', (0, 30),
                             'before_kick_off')] + list(later)}


class SubstitutionRacesTest(unittest.TestCase):

    def test_a_refusal_is_a_race_only_when_the_logs_prove_it(self):
        race = command(SENT, (124, 0), 'play_on', REFUSED)
        cases = [
            ('sent again at the next stoppage', True, [
                race, command(SENT, (200, 0), 'goal_kick_r')]),
            ('never sent again', False, [race]),
            ('another substitution at the next stoppage', False, [
                race, command('(change_player_type 10 2)', (200, 0),
                              'goal_kick_r')]),
            ('sent again a stoppage later', False, [
                race, command(SENT, (300, 0), 'corner_kick_l')]),
            ('sent again in play on', False, [
                race, command(SENT, (150, 0), 'play_on')]),
            ('play on announced a step earlier', False, [
                command(SENT, (125, 0), 'play_on', REFUSED),
                command(SENT, (200, 0), 'goal_kick_r')]),
            ('read before the referee spoke', False, [
                command(SENT, (124, 0), 'kick_in_l', REFUSED),
                command(SENT, (200, 0), 'goal_kick_r')]),
            ('refused for another reason', False, [
                command(SENT, (124, 0), 'play_on', ['(warning no_subs_left)']),
                command(SENT, (200, 0), 'goal_kick_r')]),
        ]
        for name, allowed, later in cases:
            with self.subTest(name):
                found = cm.substitution_races(truth(*later))
                self.assertEqual([later[0]] if allowed else [], found)

    def test_a_race_counts_once(self):
        later = [command('(change_player_type 3 6)', (94, 0), 'kick_in_l'),
                 command('(change_player_type 4 7)', (94, 1), 'kick_in_l'),
                 command(SENT, (124, 0), 'play_on', REFUSED),
                 command(SENT, (200, 0), 'goal_kick_r')]
        events = [{'event': 'refresh', 'unum': int(c['text'].split()[1]),
                   'type': int(c['text'][:-1].split()[2]), 'sent': True}
                  for c in later]
        match = types.SimpleNamespace(truth=truth(*later), events=events)
        self.assertEqual([], cm.check_refreshes(match))
        # Sent again a stoppage later: the refusal is the coach's own, and
        # both count.
        match.truth['commands'][-1].update(step=(300, 0), mode='corner_kick_l')
        problems = cm.check_refreshes(match)
        self.assertEqual(2, len(problems), problems)
        self.assertIn('refused or not allowed: %s' % later[2], problems[0])
        self.assertEqual('4 substitutions after kick-off', problems[1])


class WrongDeterminationsTest(unittest.TestCase):
    """A determination is judged against the type the views showed; before
    kick-off, against the type the opponent kicks off with."""

    def test_before_kick_off_the_kick_off_type_counts(self):
        # Opponent 5 changed to 12 before kick-off, then 7 at cycle 300.
        history = {str(u): [{'cycle': 0, 'type': 0, 'by': 'initial'}]
                   for u in range(1, 12)}
        history['5'] += [{'cycle': 0, 'type': 12, 'by': 'coach'},
                         {'cycle': 300, 'type': 7, 'by': 'coach'}]
        truth = {'coach_side': 'l', 'type_history': {'r': history}}

        def wrong(*found):
            return cm.wrong_determinations(
                truth, [{'cycle': c, 'stopped': 0, 'unum': 5, 'type': t}
                        for c, t in found])
        cases = [
            ([(0, 12)], 0),
            ([(0, 0)], 1),  # the change filed under the wrong side
            ([(0, 0), (0, 12)], 0),  # replaced within the stoppage
            ([(0, 3), (0, 12)], 1),
            ([(0, 12), (200, 12), (301, 7)], 0),
            ([(301, 12)], 1),
        ]
        for found, count in cases:
            self.assertEqual(count, len(wrong(*found)), found)


class OwedRefreshesTest(unittest.TestCase):
    """On the hand-made run of the condition figures: two halves of 10
    cycles; player 2 worn in 5-10 and from 14 on (refreshed at 15, the one
    substitution the server made, yet shown worn), player 3 from 19 on;
    stoppages begin at 0 and 7, then at 10 (10 and 11 stopped) and 15."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix='owed-refreshes.')
        cls.folder = hand_made.write_run(os.path.join(cls.tmp, 'run'),
                                      hand_made.CAPACITY, True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def test_a_refresh_is_owed_where_the_game_log_shows_lasting_wear(self):
        cases = [
            # Worn 2 cycles at the kick-in at 7 with 3 left: owed there.
            ('worn long enough, time left', 2, 2, [(2, 5, 7)]),
            ('worn too shortly at the last stoppage', 3, 2, []),
            ('too little of the half left', 2, 4, []),
            # From 14, worn 1 cycle at 15: owed with no wait.
            ('no wait', 0, 2, [(2, 5, 7), (2, 14, 15)]),
        ]
        for name, after, room, owed in cases:
            self.assertEqual(owed, cm.owed_refreshes(self.folder, after, room),
                             name)

    def test_none_owed_once_every_substitution_was_made(self):
        saved = cm.SUBS_MAX
        cm.SUBS_MAX = 1
        try:
            self.assertEqual([], cm.owed_refreshes(self.folder, 2, 2))
        finally:
            cm.SUBS_MAX = saved


if __name__ == '__main__':
    unittest.main(verbosity=2)
