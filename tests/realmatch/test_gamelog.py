"""The readers of the real server's logs and the truth built from them,
on a capture of a real match (tests/data/realmatch: the game log cut to a
few cycles, the coach and referee lines of the text log, the answers in the
coach's offline client log).  The opponent's coach changed its player 4 to
type 11 and its goalie to type 12 before kick-off, its players 7 and 9 to
types 13 and 14 at half time (cycle 300); the server gave the opponent's
other field players but one the types 1 to 8 at kick-off.

Run: python3 tests/realmatch/test_gamelog.py
"""

import gzip
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, '..', 'data', 'realmatch')
sys.path.insert(0, os.path.join(HERE, '..', '..', 'tools', 'realmatch'))

import gamelog  # noqa: E402
import truth  # noqa: E402


def data(name):
    return os.path.join(DATA, name)


class GameLogTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.game = gamelog.read_game_log(data('match.rcg'))

    def test_parameters_and_types_as_the_server_used_them(self):
        self.assertEqual(18, len(self.game.player_types))
        self.assertEqual(0.4, self.game.player_types[0]['player_decay'])
        self.assertEqual(0, self.game.player_param['allow_mult_default_type'])
        self.assertEqual(30, self.game.server_param['half_time'])
        self.assertEqual({'l': 'Dorvel', 'r': 'Opponent'}, self.game.teams)

    def test_every_player_every_shown_cycle(self):
        self.assertEqual([1, 2, 299, 301], [c for c, _ in self.game.shows])
        self.assertEqual([(0, 0), (0, 0), (47, 9.16), (0, 0)], self.game.balls)
        for _, players in self.game.shows:
            self.assertEqual(22, len(players))
        goalie = self.game.players(1)[('r', 1)]
        self.assertEqual(12, goalie.type)
        # One cycle's regain used from a full stamina capacity.
        self.assertTrue(130000 < goalie.capacity < 130600, goalie.capacity)
        self.assertTrue(0 < goalie.stamina <= 8000)
        self.assertGreaterEqual(self.game.players(301)[('l', 2)].count('dash'),
                                self.game.players(299)[('l', 2)].count('dash'))

    def test_type_history_and_lookup(self):
        self.assertEqual([(1, 4), (301, 13)],
                         self.game.type_history('r', 7))
        self.assertEqual(4, self.game.type_at('r', 7, 300))
        self.assertEqual(13, self.game.type_at('r', 7, 301))
        self.assertIsNone(self.game.type_at('r', 7, 0))



class GameLogVersionTest(unittest.TestCase):
    """The server's default game log (version 6) is read as version 5 is;
    any other file gets one line that says why it is not."""

    def test_version_6_the_servers_default(self):
        game = gamelog.read_game_log(data('match-v6.rcg'))
        self.assertEqual([1, 2], [c for c, _ in game.shows])
        for _, players in game.shows:
            self.assertEqual(22, len(players))
        player = game.players(1)[('l', 2)]
        self.assertEqual((9, 7944.83, 130555.0),
                         (player.type, player.stamina, player.capacity))
        self.assertEqual(12, len(player.counts))
        self.assertEqual(2, game.players(2)[('l', 3)].count('dash'))
        self.assertEqual(18, len(game.player_types))

    def test_every_other_file_gets_its_reason(self):
        with open(data('match.rcg'), 'rb') as f:
            version_5 = f.read()
        cases = (
            ('compressed', gzip.compress(version_5),
             'a compressed (gzip) game log: unpack it with gunzip'),
            ('text version 4', b'ULG4\n(show 1 )\n',
             'a version 4 game log: only versions 5 and 6 are read'),
            ('binary version 3', b'ULG\x03\x00\x01\x02\n\x00',
             'a version 3 game log: only versions 5 and 6 are read'),
            ('JSON', b'[\n{"version":"19.0.0"}',
             'not a text game log of version 5 or 6'),
            ('empty', b'', 'not a text game log of version 5 or 6'),
        )
        for name, content, reason in cases:
            with self.subTest(name), \
                    tempfile.NamedTemporaryFile(suffix='.rcg') as f:
                f.write(content)
                f.flush()
                with self.assertRaises(gamelog.GameLogError) as caught:
                    gamelog.read_game_log(f.name)
                message = str(caught.exception)
                self.assertTrue(message.startswith(f.name + ': ' + reason),
                                message)
                self.assertNotIn('\n', message)


class TextLogTest(unittest.TestCase):

    def test_referee_and_coach_lines_with_their_time(self):
        text = gamelog.read_text_log(data('match.rcl'))
        referee = text.referee()
        self.assertEqual((0, 74, 'kick_off_l'), referee[0])
        self.assertIn((300, 0, 'half_time'), referee)
        commands = text.coach_commands('Dorvel')
        self.assertEqual((0, 16, '(init Dorvel (version 13))'), commands[0])
        self.assertNotIn('Opponent', ' '.join(c for _, _, c in commands))


class TruthTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.truth = truth.build(
            gamelog.read_game_log(data('match.rcg')),
            gamelog.read_text_log(data('match.rcl')),
            truth.read_received(data('Dorvel-coach.ocl')),
            'Dorvel', 'Opponent', 1, True)

    def test_each_command_gets_its_own_answer(self):
        commands = self.truth['commands']
        self.assertEqual(['(init l ok)'], commands[0]['replies'])
        for c in commands:
            if c['text'].startswith('(change_player_type '):
                self.assertEqual(['(ok %s' % c['text'][1:]], c['replies'])
        tiles = [c for c in commands if c['text'].startswith('(team_graphic')]
        self.assertEqual(92, len(tiles))
        self.assertTrue(all(c['replies'] for c in tiles))

    def test_substitutions_dated_by_the_command_that_asked(self):
        history = self.truth['type_history']['r']
        self.assertEqual(
            [(0, 0, 'initial'), (0, 11, 'substitution')],
            [(e['cycle'], e['type'], e['by']) for e in history['4']])
        self.assertEqual((0, 17), history['1'][1]['step'])
        # The half-time change: asked in the break, shown from cycle 301.
        self.assertEqual([0, 4, 13], [e['type'] for e in history['7']])
        self.assertEqual(300, history['7'][2]['cycle'])
        # Changed by the server at kick-off, which no command dates.
        self.assertEqual((1, 0), history['3'][1]['step'])

    def test_play_modes_and_the_mode_of_each_command(self):
        self.assertEqual('l', self.truth['coach_side'])
        first = self.truth['play_modes'][0]
        self.assertEqual(('kick_off_l', (0, 74)), (first['mode'],
                                                    first['step']))
        say = next(c for c in self.truth['commands']
                   if c['text'].startswith('(say'))
        self.assertEqual('kick_in_l', say['mode'])

    def test_a_command_read_before_the_referee_word_of_its_step(self):
        # The kick-in was taken in the step the substitution arrived in:
        # the server read the substitution first, and accepted it.
        text = gamelog.TextLog([
            (390, 0, '(referee kick_in_l)'),
            (400, 0, 'Recv Dorvel_Coach: (change_player_type 8 11)'),
            (400, 0, 'Recv Opponent_Coach: (eye on)'),
            (400, 0, '(referee play_on)'),
            (400, 0, 'Recv Dorvel_Coach: (say (freeform "x"))'),
        ])
        self.assertEqual(
            [((400, 0), 'kick_in_l'), ((400, 0), 'play_on')],
            [(c['step'], c['mode'])
             for c in truth.coach_commands_in_mode(text, 'Dorvel')])


if __name__ == '__main__':
    unittest.main(verbosity=2)
