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
//
// When the world model asks for the motion check, each clean pair of
// play-on views also pins the opponent's decay: the server moves a player by
// its velocity and only then decays it, so the velocity shown is the decay
// times the step between the two positions shown. The checks then also
// read collisions and turns as the server makes them: a collision is
// possible only where its separation of bodies may have left the player and
// at a velocity it may have left, and a small change of body direction may
// be a dash's.
class PlayerTypeAnalyzer {
 public:
  // What the analyzer knows of one player.
  struct Data {
    // Recomputed by every analysis step.
    bool turned = false;
    bool kicked = false;
    bool tackling = false;
    // May have been moved by the referee, or by its own move as a goalie.
    bool maybe_referee = false;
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
    // The check that ruled out a type last, and the one that ruled out the
    // last other candidate of the determined type; "" for none.
    const char* last_check = "";
    const char* settled_by = "";
    // Whether the player was in the previous view (pos, vel and body are
    // older otherwise), and whether it was substituted since (that view
    // shows it with its former type).
    bool in_prev_view = false;
    bool substituted = false;

    // Clears the exclusions and marks the type open (-1).
    void setUnknownType();
    // Clears the exclusions and marks the default type 0.
    void setDefaultType();
    // Rules type t out by check (a short name); a t outside the current
    // player types is ignored. True when t was not ruled out before.
    bool exclude(int t, const char* check);
    bool isExcluded(int t) const;
  };

  // world is not owned and must outlive the analyzer.
  explicit PlayerTypeAnalyzer(const GlobalWorldModel& world);

  // Runs after the world model has taken over a new global view: analyses
  // the step from the previous view when both are consecutive, in the same
  // play mode, that mode lets the players move freely and the world model
  // has read every parameter message (parameters().complete()); decides
  // every opponent left with one candidate type (a line on std::cout).
  void update();

  // The opponent's conclusion: 0, -1 or the determined type id. A unum
  // outside 1..11 is reported on std::cerr and answers -1.
  int heteroID(int unum) const;

  // Opponent unum changed its type: its analysis starts from no exclusions
  // (with the motion check: but for the types the server no longer grants).
  // A unum outside 1..11 is reported on std::cerr and changes nothing.
  void reset(int unum);

  // The short name of the check that ruled out the last other candidate of
  // determined opponent unum ("motion", "decay", "speed_max", "turn_moment",
  // "kick", "type_limit", "default_type"); "" when there is none.
  const char* settledBy(int unum) const;

  // Pairs of views whose motion would have ruled out every type still
  // possible for an opponent, and so were set aside.
  int discardedMotionPairs() const { return M_discarded_motion_pairs; }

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
  // With the motion check: whether a lone opponent's marked kick from dist
  // may rule out types (no other body touched the ball, some candidate
  // reaches that far).
  bool kickTellsKickableArea(const Data& kicker, double dist) const;
  void checkPlayerDecay();
  void checkPlayerSpeedMax();
  void checkTurnMoment();
  void checkMotion();
  void decide();

  // How near, in the current view, a body must be to an opponent for a
  // collision in the last cycle to be possible.
  struct CollisionReach {
    double ball;
    double catcher;   // more for the ball and a goalie, that may have caught it
    double opponent;  // another opponent
    double teammate;  // one of our players
  };
  // With the motion check by the server's geometry of collisions, else a
  // little more than the bodies' sizes.
  CollisionReach collisionReach() const;
  // With the motion check: whether opponent p's velocity may be what a
  // collision with the ball or a player leaves, when the collision pushed
  // it at most push.
  bool mayBeCollisionVelocity(const GlobalPlayerObject& p, double push) const;

  // The largest figures of the player types in force (a player's size
  // counting the server's default), which the motion check reads.
  struct TypeExtremes {
    double size;
    double decay;
    double step;       // the longest step in one cycle
    double dash_turn;  // the largest change of body direction by a dash, degrees
  };
  static TypeExtremes typeExtremes();
  // Rules out for opponent unum's data the types no new substitution may
  // take: those the server has granted pt_max times.
  void excludeUsedUpTypes(Data& data, int unum);

  // Sorts places and drops the copies of each one.
  static void keepDistinct(std::vector<Place>& places);

  const GlobalWorldModel& M_world;
  GameTime M_time;
  int M_playmode;
  GlobalBallObject M_prev_ball;
  std::array<Data, 11> M_teammate_data;
  std::array<Data, 11> M_opponent_data;
  // Per type id: how many opponents were determined to have it; ids never
  // assigned are absent. Kept for M_assigned_types player types. Never
  // lowered when an opponent changes type again: the server counts every
  // substitution to a type over the whole match and refuses the type once
  // pt_max of them have used it, even if their players have left it since.
  std::map<int, int> M_assigned_count;
  int M_assigned_types;
  // The world model's count of play-mode announcements at the previous view.
  long M_prev_playmode_count;
  int M_discarded_motion_pairs;
  // With the motion check: found at each analysis step.
  TypeExtremes M_type_extremes;
  // Scratch of the collision tests, kept to spare an allocation per cycle.
  std::vector<Place> M_opponent_places;
  std::vector<Place> M_teammate_places;
};

}  // namespace vemo

#endif
