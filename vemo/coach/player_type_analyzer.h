#ifndef VEMO_COACH_PLAYER_TYPE_ANALYZER_H
#define VEMO_COACH_PLAYER_TYPE_ANALYZER_H

#include <array>
#include <map>
#include <vector>

#include "vemo/coach/global_object.h"
#include "vemo/common/game_time.h"
#include "vemo/geom/vector_2d.h"

namespace vemo {

class GlobalWorldModel;

// Infers the heterogeneous player type of each substituted opponent by
// elimination: every cycle it rules out the types that cannot produce the
// motion seen between two consecutive global views. An opponent enters
// analysis on reset(); when one type remains it is determined.
class PlayerTypeAnalyzer {
 public:
  // What the analyzer knows of one player.
  struct Data {
    // Recomputed by every analysis step.
    bool turned = false;
    bool kicked = false;
    bool tackling = false;
    bool maybe_referee = false;  // may have been moved by the referee
    bool maybe_collide = false;  // may have hit the ball, a player or a post
    bool maybe_kick = false;     // may have kicked the ball in the last cycle

    // The player in the previous view; body -360 until seen.
    Vector2D pos = Vector2D::INVALIDATED;
    Vector2D vel;
    double body = -360.0;

    // The type ids ruled out, ascending, each below the number of player
    // types. Only ids that were ruled out take room, however many types the
    // server counts.
    std::vector<int> excluded;
    // 0 (default type, not analysed), -1 (under analysis) or the determined
    // type id.
    int type = 0;

    // Clears the exclusions and marks the type open (-1).
    void setUnknownType();
    // Clears the exclusions and marks the default type 0.
    void setDefaultType();
    // Rules type t out; a t outside the current player types is ignored.
    void exclude(int t);
    bool isExcluded(int t) const;
  };

  // world is not owned and must outlive the analyzer.
  explicit PlayerTypeAnalyzer(const GlobalWorldModel& world);

  // Runs after the world model has taken over a new global view: analyses
  // the step from the previous view when both are consecutive, in the same
  // play mode, and that mode lets the players move freely; decides every
  // opponent left with one candidate type (a line on std::cout).
  void update();

  // The opponent's conclusion: 0, -1 or the determined type id. A unum
  // outside 1..11 is reported on std::cerr and answers -1.
  int heteroID(int unum) const;

  // Opponent unum changed its type: its analysis starts from no exclusions.
  // A unum outside 1..11 is reported on std::cerr and changes nothing.
  void reset(int unum);

  // How far a figure the server wrote with six significant digits may be
  // from the true value: half a unit of its sixth digit; 0 for 0, infinity
  // and not-a-number.
  static double shownError(double value);

 private:
  // A player's uniform number (0 where it does not matter) and position.
  struct Place {
    int unum;
    Vector2D pos;
  };

  void resizeTables();
  void storePrevData();
  void analyze();

  void checkTurn();
  void checkTackle();
  void checkReferee();
  void checkCollisions();
  void checkKick();
  void checkPlayerDecay();
  void checkPlayerSpeedMax();
  void checkTurnMoment();
  void decide();

  // Sorts places and drops the copies of each one.
  static void keepDistinct(std::vector<Place>& places);

  const GlobalWorldModel& M_world;
  GameTime M_time;
  int M_playmode;
  GlobalBallObject M_prev_ball;
  std::array<Data, 11> M_teammate_data;
  std::array<Data, 11> M_opponent_data;
  // Per type id: how many opponents were determined to have it; ids never
  // assigned are absent. Kept for M_assigned_types player types.
  std::map<int, int> M_assigned_count;
  int M_assigned_types;
  // Scratch of the collision tests, kept to spare an allocation per cycle.
  std::vector<Place> M_opponent_places;
  std::vector<Place> M_teammate_places;
};

}  // namespace vemo

#endif
