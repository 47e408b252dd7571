/*
 * Feeds referee words to GameMode and checks the mode, side, score and time that result. parse()
 * turns a word into a type and a side and records only scores; update() also takes the time,
 * stores the new mode and answers whether the word was known. The later tests use update() to
 * reach a mode and then read what is derived from it: the predicates, the server's play mode code
 * and the printed form.
 */
#include "vemo/common/game_mode.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace vemo {
namespace {

// side is the side that the mode belongs to, which need not be the letter in the word: "foul_l"
// expects a free kick for RIGHT, as the other team gets the ball. Words that end the game, such as
// "penalty_winner_l", expect NEUTRAL in spite of their letter.
struct WordCase {
  const char* word;
  GameMode::Type type;
  SideID side;
};

// Every word the referee may announce, with the mode it stands for.
const WordCase PLAY_MODE_WORDS[] = {
    {"before_kick_off", GameMode::BeforeKickOff, NEUTRAL},
    {"time_over", GameMode::TimeOver, NEUTRAL},
    {"play_on", GameMode::PlayOn, NEUTRAL},
    {"kick_off_l", GameMode::KickOff, LEFT},
    {"kick_off_r", GameMode::KickOff, RIGHT},
    {"kick_in_l", GameMode::KickIn, LEFT},
    {"kick_in_r", GameMode::KickIn, RIGHT},
    {"free_kick_l", GameMode::FreeKick, LEFT},
    {"free_kick_r", GameMode::FreeKick, RIGHT},
    {"corner_kick_l", GameMode::CornerKick, LEFT},
    {"corner_kick_r", GameMode::CornerKick, RIGHT},
    {"goal_kick_l", GameMode::GoalKick, LEFT},
    {"goal_kick_r", GameMode::GoalKick, RIGHT},
    {"drop_ball", GameMode::PlayOn, NEUTRAL},
    {"offside_l", GameMode::OffSide, LEFT},
    {"offside_r", GameMode::OffSide, RIGHT},
    {"back_pass_l", GameMode::BackPass, LEFT},
    {"back_pass_r", GameMode::BackPass, RIGHT},
    {"free_kick_fault_l", GameMode::FreeKickFault, LEFT},
    {"free_kick_fault_r", GameMode::FreeKickFault, RIGHT},
    {"catch_fault_l", GameMode::CatchFault, LEFT},
    {"catch_fault_r", GameMode::CatchFault, RIGHT},
    {"indirect_free_kick_l", GameMode::IndFreeKick, LEFT},
    {"indirect_free_kick_r", GameMode::IndFreeKick, RIGHT},
    {"penalty_setup_l", GameMode::PenaltySetup, LEFT},
    {"penalty_setup_r", GameMode::PenaltySetup, RIGHT},
    {"penalty_ready_l", GameMode::PenaltyReady, LEFT},
    {"penalty_ready_r", GameMode::PenaltyReady, RIGHT},
    {"penalty_taken_l", GameMode::PenaltyTaken, LEFT},
    {"penalty_taken_r", GameMode::PenaltyTaken, RIGHT},
    {"penalty_miss_l", GameMode::PenaltyMiss, LEFT},
    {"penalty_miss_r", GameMode::PenaltyMiss, RIGHT},
    {"penalty_score_l", GameMode::PenaltyScore, LEFT},
    {"penalty_score_r", GameMode::PenaltyScore, RIGHT},
    {"half_time", GameMode::HalfTime, NEUTRAL},
    {"time_extended", GameMode::TimeExtended, NEUTRAL},
    {"time_up_without_a_team", GameMode::TimeOver, NEUTRAL},
    {"time_up", GameMode::TimeOver, NEUTRAL},
    {"foul_l", GameMode::FreeKick, RIGHT},
    {"foul_r", GameMode::FreeKick, LEFT},
    {"goalie_catch_ball_l", GameMode::GoalieCatch, LEFT},
    {"goalie_catch_ball_r", GameMode::GoalieCatch, RIGHT},
    {"penalty_onfield_l", GameMode::PenaltyOnfield, LEFT},
    {"penalty_onfield_r", GameMode::PenaltyOnfield, RIGHT},
    {"penalty_foul_l", GameMode::PenaltyFoul, LEFT},
    {"penalty_foul_r", GameMode::PenaltyFoul, RIGHT},
    {"penalty_winner_l", GameMode::TimeOver, NEUTRAL},
    {"penalty_winner_r", GameMode::TimeOver, NEUTRAL},
    {"penalty_draw", GameMode::TimeOver, NEUTRAL},
};

// A new mode is used for each word, so the checks after parse() compare with the default state,
// BeforeKickOff at (-1, 0). Goal words are tested on their own below, since they carry a score.
TEST(GameMode, ParsesEveryRefereeWord) {
  for (const WordCase& c : PLAY_MODE_WORDS) {
    GameMode mode;
    const auto [type, side] = mode.parse(c.word);
    EXPECT_EQ(type, c.type) << c.word;
    EXPECT_EQ(side, c.side) << c.word;
    // parse alone changes nothing but scores
    EXPECT_EQ(mode.type(), GameMode::BeforeKickOff) << c.word;
    EXPECT_EQ(mode.time(), GameTime(-1, 0)) << c.word;
  }
}

TEST(GameMode, RejectsUnknownWordsWithoutChange) {
  // Near misses of valid words: a missing side, a wrong side letter, a trailing space or
  // underscore, and upper case. They show that a word has to match as a whole and that a known
  // prefix is not enough.
  const char* const words[] = {"goal_x",   "",           "play_on_",   "PLAY_ON",
                               "kick_off", "foul",       "goal",       "goalie_catch_ball",
                               "goal_",    "drop_ball ", "free_kick_x"};
  for (const char* word : words) {
    GameMode mode;
    // Puts the mode in a state that differs from the default, so that a reset to the default would
    // be noticed as well as a wrong change.
    mode.update("kick_off_l", GameTime(0, 0));
    // MaxType stands for "no such mode". update() answers false for it and keeps the old type,
    // side and time, so time 7 must not show up.
    EXPECT_EQ(mode.parse(word).first, GameMode::MaxType) << word;
    EXPECT_FALSE(mode.update(word, GameTime(7, 0))) << word;
    EXPECT_EQ(mode.type(), GameMode::KickOff) << word;
    EXPECT_EQ(mode.side(), LEFT) << word;
    EXPECT_EQ(mode.time(), GameTime(0, 0)) << word;
  }
}

TEST(GameMode, GoalWordsRecordTheScore) {
  struct Case {
    const char* word;
    SideID side;
    int left;
    int right;
  };
  // The number is read from its leading digits: "4x" gives 4, and "abc" or nothing gives 0. A
  // number too large for an int stops at 2147483647 instead of wrapping.
  const Case cases[] = {
      {"goal_l_3", LEFT, 3, 0},   {"goal_r_12", RIGHT, 0, 12},
      {"goal_l_abc", LEFT, 0, 0}, {"goal_l_4x", LEFT, 4, 0},
      {"goal_l_", LEFT, 0, 0},    {"goal_r_99999999999999999999", RIGHT, 0, 2147483647},
  };
  for (const Case& c : cases) {
    GameMode mode;
    // Both scores start at 1, recorded by parse() alone. A word that reads as 0, such as
    // "goal_l_abc", must therefore overwrite the 1, which a start at 0 could not show.
    mode.parse("goal_l_1");
    mode.parse("goal_r_1");
    // the other team's score stays as it was
    const int left = c.side == LEFT ? c.left : 1;
    const int right = c.side == RIGHT ? c.right : 1;
    ASSERT_TRUE(mode.update(c.word, GameTime(50, 0))) << c.word;
    EXPECT_EQ(mode.type(), GameMode::Goal) << c.word;
    EXPECT_EQ(mode.side(), c.side) << c.word;
    EXPECT_EQ(mode.scoreLeft(), left) << c.word;
    EXPECT_EQ(mode.scoreRight(), right) << c.word;
  }
}

TEST(GameMode, BareGoalWordKeepsTheScore) {
  GameMode mode;
  mode.parse("goal_r_2");
  // Without a second underscore there is no number to read, so the score stays at 2. "goal_r_"
  // would set it to 0.
  ASSERT_TRUE(mode.update("goal_r", GameTime(80, 0)));
  EXPECT_EQ(mode.type(), GameMode::Goal);
  EXPECT_EQ(mode.side(), RIGHT);
  EXPECT_EQ(mode.scoreRight(), 2);
}

TEST(GameMode, GoalieCatchSurvivesFreeKickInSameStep) {
  GameMode mode;
  ASSERT_TRUE(mode.update("goalie_catch_ball_l", GameTime(100, 0)));
  // update() answers true because the word is known, although the mode stays GoalieCatch. The
  // answer tells that the word was understood, not that the mode changed.
  ASSERT_TRUE(mode.update("free_kick_l", GameTime(100, 0)));
  EXPECT_EQ(mode.type(), GameMode::GoalieCatch);
  EXPECT_EQ(mode.side(), LEFT);

  // The same word one cycle later does replace the catch. The rule needs the same side and exactly
  // the same time.
  ASSERT_TRUE(mode.update("free_kick_l", GameTime(101, 0)));
  EXPECT_EQ(mode.type(), GameMode::FreeKick);
  EXPECT_EQ(mode.time(), GameTime(101, 0));

  // a free kick for the other side, or at another stopped step, replaces it
  GameMode other;
  other.update("goalie_catch_ball_r", GameTime(100, 0));
  other.update("free_kick_l", GameTime(100, 0));
  EXPECT_EQ(other.type(), GameMode::FreeKick);
  EXPECT_EQ(other.side(), LEFT);

  GameMode later;
  later.update("goalie_catch_ball_r", GameTime(100, 0));
  // The cycle is still 100 and only the second part of the time differs, which is enough to count
  // as another step.
  later.update("free_kick_r", GameTime(100, 1));
  EXPECT_EQ(later.type(), GameMode::FreeKick);
  EXPECT_EQ(later.time(), GameTime(100, 1));
}

TEST(GameMode, ModePredicates) {
  struct Case {
    const char* word;
    // The columns are independent: "time_over" ends the game but is not a stopped mode, and
    // "half_time" is none of these.
    bool stopped;
    bool end;
    bool penalty;
    // Whether the set play belongs to a team on the left, and below on the right. For faults the
    // side is the offender's and the ball goes to the other team, so "offside_r" is true for LEFT.
    // Goals and penalty modes have a side but are a set play for neither team.
    bool our_set_play_left;
    bool our_set_play_right;
  };
  const Case cases[] = {
      {"before_kick_off", true, false, false, false, false},
      {"time_over", false, true, false, false, false},
      {"play_on", false, false, false, false, false},
      {"kick_off_l", false, false, false, true, false},
      {"kick_in_r", false, false, false, false, true},
      {"free_kick_l", false, false, false, true, false},
      {"corner_kick_r", false, false, false, false, true},
      {"goal_kick_l", false, false, false, true, false},
      {"goal_l_1", true, false, false, false, false},
      {"offside_r", true, false, false, true, false},
      {"offside_l", true, false, false, false, true},
      {"back_pass_l", true, false, false, false, true},
      {"free_kick_fault_r", true, false, false, true, false},
      {"catch_fault_l", true, false, false, false, true},
      {"indirect_free_kick_r", false, false, false, false, true},
      {"goalie_catch_ball_l", false, false, false, true, false},
      {"half_time", false, false, false, false, false},
      {"time_extended", false, false, false, false, false},
      {"penalty_setup_l", false, false, true, false, false},
      {"penalty_score_r", false, false, true, false, false},
      {"penalty_foul_l", false, false, true, false, false},
  };
  for (const Case& c : cases) {
    GameMode mode;
    ASSERT_TRUE(mode.update(c.word, GameTime(1, 0))) << c.word;
    EXPECT_EQ(mode.isServerCycleStoppedMode(), c.stopped) << c.word;
    EXPECT_EQ(mode.isGameEndMode(), c.end) << c.word;
    EXPECT_EQ(mode.isPenaltyKickMode(), c.penalty) << c.word;
    EXPECT_EQ(mode.isOurSetPlay(LEFT), c.our_set_play_left) << c.word;
    EXPECT_EQ(mode.isOurSetPlay(RIGHT), c.our_set_play_right) << c.word;
  }
}

TEST(GameMode, ServerPlayModeCodes) {
  struct Case {
    const char* word;
    // Where both sides of a mode are listed, the right code is the left one plus 1, as 4 and 5 for
    // the kick-off. "foul_l" gives 9, the code next to the 8 of "free_kick_l", because it is a
    // free kick for the right. Modes as different as "goalie_catch_ball_l" and "time_extended"
    // share 50, so 50 cannot be turned back into a mode.
    int code;
  };
  const Case cases[] = {
      {"before_kick_off", 1},
      {"time_over", 2},
      {"play_on", 3},
      {"drop_ball", 3},
      {"kick_off_l", 4},
      {"kick_off_r", 5},
      {"kick_in_l", 6},
      {"kick_in_r", 7},
      {"free_kick_l", 8},
      {"foul_l", 9},
      {"corner_kick_l", 10},
      {"corner_kick_r", 11},
      {"goal_kick_l", 12},
      {"goal_kick_r", 13},
      {"goal_l_1", 14},
      {"goal_r_1", 15},
      {"offside_l", 17},
      {"offside_r", 18},
      {"half_time", 21},
      {"back_pass_l", 32},
      {"back_pass_r", 33},
      {"free_kick_fault_l", 34},
      {"catch_fault_r", 37},
      {"indirect_free_kick_l", 38},
      {"penalty_setup_r", 41},
      {"penalty_ready_l", 42},
      {"penalty_taken_l", 44},
      {"penalty_miss_r", 47},
      {"penalty_score_l", 48},
      {"penalty_score_r", 49},
      {"penalty_onfield_l", 50},
      {"penalty_foul_r", 50},
      {"goalie_catch_ball_l", 50},
      {"time_extended", 50},
  };
  for (const Case& c : cases) {
    GameMode mode;
    ASSERT_TRUE(mode.update(c.word, GameTime(1, 0))) << c.word;
    EXPECT_EQ(mode.getServerPlayMode(), c.code) << c.word;
  }
}

TEST(GameMode, NeutralSideTakesTheRightCode) {
  // No referee word gives a neutral kick-off, but a default mode is neutral.
  GameMode mode;
  // A new mode gives the same 1 as "before_kick_off", so the code can be read before the first
  // update().
  EXPECT_EQ(mode.getServerPlayMode(), 1);
  mode.update("kick_off_l", GameTime(0, 0));
  EXPECT_EQ(mode.getServerPlayMode(), 4);
}

TEST(GameMode, PrintsTimeTypeAndSide) {
  struct Case {
    const char* word;  // null: a fresh mode
    std::string text;
  };
  // The text is compared exactly, with its spacing and the newline at the end. The printed names
  // are not the referee's words: "time_up" comes out as game_over, so the output cannot be passed
  // back to parse().
  const Case cases[] = {
      {nullptr, "[-1, 0] before_kick_off Neutral\n"},
      {"time_up", "[10, 2] game_over Neutral\n"},
      {"kick_off_r", "[10, 2] kick_off Right\n"},
      {"goal_l_2", "[10, 2]goal_? Left\n"},
      {"penalty_setup_l", "[10, 2] penalty_setup_ Left\n"},
      {"penalty_taken_r", "[10, 2]penalty_taken Right\n"},
      {"penalty_onfield_r", "[10, 2]penalty_onfield_l Right\n"},
      {"time_extended", "[10, 2] time_extend Neutral\n"},
      {"goalie_catch_ball_l", "[10, 2] goalie_catch Left\n"},
      {"indirect_free_kick_l", "[10, 2] indirect_free_kick Left\n"},
  };
  for (const Case& c : cases) {
    GameMode mode;
    // The null case skips update(), so it prints the default time [-1, 0] instead of [10, 2].
    if (c.word) {
      mode.update(c.word, GameTime(10, 2));
    }
    std::ostringstream os;
    mode.print(os);
    EXPECT_EQ(os.str(), c.text) << (c.word ? c.word : "fresh");
  }
}

}  // namespace
}  // namespace vemo
