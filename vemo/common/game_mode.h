#ifndef VEMO_COMMON_GAME_MODE_H
#define VEMO_COMMON_GAME_MODE_H

#include <ostream>
#include <string>
#include <utility>

#include "vemo/common/game_time.h"
#include "vemo/common/side_id.h"

namespace vemo {

// The play mode last announced by the referee, the side it favours, the time
// it was set, and the score of both teams.
class GameMode {
 public:
  // Play mode kinds; the numbers are fixed (they index the text table and
  // compute the server's play-mode codes).
  enum Type {
    BeforeKickOff = 0,
    TimeOver = 1,
    PlayOn = 2,
    KickOff = 3,
    KickIn = 4,
    FreeKick = 5,
    CornerKick = 6,
    GoalKick = 7,
    Goal = 8,
    OffSide = 9,
    HalfTime = 11,
    BackPass = 18,
    FreeKickFault = 19,
    CatchFault = 20,
    IndFreeKick = 21,
    PenaltySetup = 22,
    PenaltyReady = 23,
    PenaltyTaken = 24,
    PenaltyMiss = 25,
    PenaltyScore = 26,
    PenaltyOnfield = 27,
    PenaltyFoul = 28,
    GoalieCatch = 29,
    TimeExtended = 30,
    MaxType = 31,  // not a mode: the answer of parse() for an unknown word
  };

  // Time [-1, 0], BeforeKickOff, NEUTRAL side, score 0 - 0.
  GameMode();

  const GameTime& time() const { return M_time; }
  Type type() const { return M_type; }
  SideID side() const { return M_side; }
  int scoreLeft() const { return M_score_left; }
  int scoreRight() const { return M_score_right; }

  // Turns a referee's play-mode word into its (type, side); an unknown word
  // gives (MaxType, NEUTRAL). A goal word ("goal_l_3") also stores that
  // team's score (a bare "goal_l" keeps it); nothing else changes.
  std::pair<Type, SideID> parse(const std::string& word);

  // Applies the play-mode word heard at now. Answers false, changing nothing,
  // when the word is not a play mode. A free kick announced for the same side
  // at the same time as a goalie catch keeps the mode GoalieCatch.
  bool update(const std::string& word, const GameTime& now);

  // True in the modes in which the server's cycle stands still.
  bool isServerCycleStoppedMode() const;
  // True for the referee words that are no play mode here but after which
  // rcssserver 19 keeps its cycle still while the players go on moving:
  // the fouls by charge or push and the illegal defence, until the free kick
  // that follows.
  static bool stopsServerCycle(const std::string& word);
  // True when the game has ended (TimeOver).
  bool isGameEndMode() const { return M_type == TimeOver; }
  // True from PenaltySetup up to PenaltyFoul.
  bool isPenaltyKickMode() const { return PenaltySetup <= M_type && M_type <= PenaltyFoul; }
  // True when the current mode is a set play awarded to our_side.
  bool isOurSetPlay(SideID our_side) const;

  // The server's numeric play-mode code for this type and side.
  int getServerPlayMode() const;

  // Writes the time, the mode's text and its side, then a line end.
  std::ostream& print(std::ostream& os) const;

 private:
  GameTime M_time;
  Type M_type;
  SideID M_side;
  int M_score_left;
  int M_score_right;
};

}  // namespace vemo

#endif
