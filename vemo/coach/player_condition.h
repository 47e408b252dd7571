#ifndef VEMO_COACH_PLAYER_CONDITION_H
#define VEMO_COACH_PLAYER_CONDITION_H

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "vemo/common/game_mode.h"
#include "vemo/common/game_time.h"
#include "vemo/common/side_id.h"
#include "vemo/geom/vector_2d.h"

namespace vemo {

class GlobalWorldModel;
class PlayerType;

// A player's condition as the server keeps it: stamina (0..stamina_max),
// effort (the type's effort_min..effort_max), recovery (recover_min..1) and
// what is left of the stamina capacity of the half (negative when the server
// sets no capacity). A plain value.
struct PlayerCondition {
  // False while nothing is estimated: the player was never seen, or it is an
  // opponent whose type is not known yet. The figures are 0 then.
  bool estimated = false;
  double stamina = 0.0;
  double effort = 0.0;
  double recovery = 0.0;
  double capacity = 0.0;
};

// What the motion allows of a player's condition: low is the player had it
// spent, each step, the most its motion allows, high the least; both are
// stepped as the server steps a player. Spending more never leaves more
// stamina, effort or recovery, so the true values lie between them. Not so
// the capacity: spending more regains more from it, but a fallen recovery
// regains less; low's capacity is stepped with the most spent stamina and
// the least fallen recovery, high's the other way, and the true capacity
// lies between the two. Narrowed only by what pins
// the state: rest (the least spent regains to full), a dash the server cut
// to the stamina left (the most spent is exhausted; never the least, since
// a two-leg dash turns the body too), a dash stronger than an effort allows
// (the least effort rises) and a heard stamina that the estimate trusts.
struct ConditionBounds {
  PlayerCondition low;
  PlayerCondition high;

  double capacityLow() const { return std::min(low.capacity, high.capacity); }
  double capacityHigh() const { return std::max(low.capacity, high.capacity); }
};

// The condition of a fresh player of the type, as the server gives it at the
// start of each half and to a substituted player, with the current server
// parameters.
PlayerCondition fullCondition(const PlayerType& type);

// Charges one dash that the server applied with power (its consumed stamina,
// 0 or more): never more than the stamina plus the type's extra stamina, and
// the stamina does not fall below 0.
void chargeDash(const PlayerType& type, double power, PlayerCondition* condition);

// The server's end of every step: recovery and effort fall while the stamina
// is at or below their thresholds, effort rises again at or above its own;
// then the stamina regains recovery x stamina_inc_max, limited by what is
// left of the capacity, which that regain uses up.
void regainStamina(const PlayerType& type, PlayerCondition* condition);

// One server step of a player: its dash (dash / effort when read is true,
// the dash being power x effort as the motion shows it; the power itself
// otherwise) charged, then the step's regain.
void applyStep(const PlayerType& type, double dash, bool read, PlayerCondition* condition);

// What one step of a player's motion shows of its dash.
struct DashReading {
  enum Kind {
    // The motion is the server's own: power is the dash's consumed stamina
    // (0 for no dash).
    Read,
    // The body turned: a turn takes the step, so there was no dash.
    Turned,
    // A collision, a referee placement or any move that does not keep the
    // velocity hides the dash; power is 0.
    Unreadable,
    // A tackle or a foul holds the player: the server ignores its commands.
    Frozen,
  };
  Kind kind = Read;
  double power = 0.0;
  // The dash's power x effort as the motion allows it, the noise taken
  // either way (for a full dash, up to the full power at any effort; for an
  // unreadable step, anything); charged to the bounds, each by its own
  // effort.
  double dash_low = 0.0;
  double dash_high = 0.0;
  // Read as a dash back: a negative power, which the server charges twice,
  // moves a player as a dash of the same power to the back does.
  bool back = false;
  // A straight reading that no dash within max_dash_power could give with
  // the effort taken: the least effort that explains it; 0 otherwise.
  double effort_at_least = 0.0;
  // Read as a full-power dash, whatever the effort.
  bool full = false;
  // For a full reading the top speed did not cut: the power the motion
  // itself shows, and where it lies from the full power in shares of what
  // the noise may move it (-1..1 for a full dash; below for a weaker one).
  bool shown = false;
  double shown_power = 0.0;
  double full_gap = 0.0;
  // A dash that turned the body: the server cut it to the stamina left,
  // which it spent.
  bool spent = false;
};

// Reads the dash of one server step from two consecutive views of a player
// of the type with the given effort: its previous velocity and body angle
// (degrees), the two positions, and the new velocity and body angle (all as
// the view shows them, to six digits). The server moves a player by its velocity before decaying
// it, so a shown velocity divided by the decay is the motion of the step, and
// that minus the previous velocity is the dash's acceleration plus the
// server's motion noise (at most player_rand times the speed). A reading
// may pass max_dash_power by what that noise allows: cut there, the
// readings of full-power dashes would charge too little on average. facing
// is the unit vector of the previous body angle, the one the step's dash
// was made with (kept by a caller while the body does not turn); bumps is
// false where the referee keeps moving the players (a kick-off holds them
// in their half), whose placements a bump's reading of the displacement
// would take for motion: there the velocity alone tells the bumps, one or
// two a step, of players pushing at the centre line.
DashReading readDash(const PlayerType& type, double effort, const Vector2D& prev_vel,
                     double prev_body, const Vector2D& prev_pos, const Vector2D& pos,
                     const Vector2D& vel, double body, const Vector2D& facing, bool bumps);

// Estimates, step by step, the condition of every own player and of every
// opponent whose type is known, from the global views: each view's motion
// gives the dash of the step (readDash), which is charged as the server
// charges it, then the step's regain. Full at each half's kick-off (the
// server's recovery of all players) and at a substitution.
//
// What the views cannot show: a dash that leaves no motion (a player held by
// the referee, or before kick-off; a placement hides the dash of its step
// unless the velocity, kept or bumped, shows it), for which a player the
// referee stopped and moved, or one held at a kick-off, is taken to have
// kept the power of its last dash seen, and any other (a collision whose
// motion no bump explains, a player standing still) to have made none: the
// bounds carry either way; a two-leg dash that
// turns the body of a tired player, or turns it again right after another,
// read as a dash cut to the stamina left, which spends it; a dash a few
// degrees to the side, within the noise, read as a straight one; and the
// motion noise itself, about 10% of the speed, which makes each dash's power
// uncertain by some units. What the own players say of their condition
// (hearStamina, hearRecovery) corrects the estimate where the bounds allow
// it. The bounds (bounds()) carry what the motion leaves open.
//
// A tackle or a foul's hold (the view's t, and from protocol 14 on its f)
// keeps a player from the step of the first view that shows it to the step
// after the last: the server takes no command then, and no dash is charged.
//
// A view more than MAX_WALKED_STEPS server steps after a player's last one
// is not walked step by step: the player's estimate goes on from that view,
// its bounds opened to whatever the steps between may have done.
//
// Fixed storage: nothing is allocated after construction.
class PlayerConditionEstimator {
 public:
  // Views of a substituted opponent kept until its type is known; what came
  // before them is taken as full.
  static constexpr int REPLAY_VIEWS = 128;
  // Server steps of each own player kept for a correction: what it says,
  // or a dash that shows more effort than estimated, moves the stamina of
  // the oldest kept step and the steps since are estimated again with it.
  static constexpr int HISTORY_STEPS = 256;
  // The server sends a view every step; steps are missed only when views
  // are lost on the way, a few in a row at worst. Fifty steps is five
  // seconds of play, far beyond that: a gap that long is a clock that
  // jumped (or a forged cycle), and walking it would charge fifty unseen
  // dashes, an estimate worth no more than starting again.
  static constexpr int MAX_WALKED_STEPS = 50;

  // Nothing estimated.
  PlayerConditionEstimator();

  // Takes over the world model's last view, once per view after the world
  // model took it (a view of the same time again changes nothing). Reads the
  // play mode (the kick-off of a half resets every player), the players'
  // types (a changed type is a substitution) and their motion.
  // Answers true when the view jumped more than MAX_WALKED_STEPS ahead of
  // some player's last view, which started that player's estimate again;
  // jumpedFrom() is then the time of the view before.
  bool update(const GlobalWorldModel& world);
  const GameTime& jumpedFrom() const { return M_jumped_from; }

  // The server announced a substitution of that player (the type may be the
  // same as before): it starts full, with its new type, at the next update.
  // An opponent waits until its type is known. Answers false for a NEUTRAL
  // side or a unum outside 1..11.
  bool noteSubstitution(SideID side, int unum);

  // What own player unum said of its stamina (its sense_body of the time
  // said), within +-accuracy. Its sayings since its fresh start, each
  // widened by the estimate's possible drift since, bound what the estimate
  // is off by; the estimate moves to the middle of that, and the steps since
  // follow. said must be the time of the last view or of the one before,
  // and not before the last saying used; answers false, and changes
  // nothing, otherwise or when the player is not estimated, when its team
  // speaks a protocol of its own (noteForeignProtocol), and for a stamina
  // that the bounds then exclude, beyond the accuracy.
  bool hearStamina(int unum, double stamina, double accuracy, const GameTime& said);
  // The same for its recovery; the estimate takes the nearest value the
  // server's steps of recover_dec can reach within the range, and the
  // bounds' recovery refuses as the stamina's does.
  bool hearRecovery(int unum, double recovery, double accuracy, const GameTime& said);
  // Our team speaks a say protocol of its own: nothing it says counts any
  // more (one program speaks for a team).
  void noteForeignProtocol();
  // False once noted so, or for a unum outside 1..11.
  bool speaksOurProtocol(int unum) const;

  // The estimate for a player; not estimated for a NEUTRAL side or a unum
  // outside 1..11.
  const PlayerCondition& condition(SideID side, int unum) const;
  // An own player's bounds; both not estimated where the condition is not,
  // and for an opponent (nothing of ours reads them: they are not kept).
  const ConditionBounds& bounds(SideID side, int unum) const;

 private:
  // One view of a player, as kept for the replay.
  struct Seen {
    Vector2D pos;
    Vector2D vel;
    double body = 0.0;
    // Server steps since the previous view; 0 for the first view.
    int steps = 0;
    // Whether the play mode moves players (not before kick-off).
    bool moving = false;
    // Whether a kick-off holds the players in their half.
    bool held = false;
    // Shown tackling or held after its foul.
    bool frozen = false;
  };

  // One server step of a player: its condition before the step and the
  // dash it made, as power x effort when read from the motion (the power
  // then depends on the effort of the step) or as the power itself.
  struct Step {
    PlayerCondition before;
    double dash = 0.0;
    bool read = false;
  };

  struct Track {
    PlayerCondition condition;
    ConditionBounds bounds;
    // The type the estimate runs with; -1 when none.
    int type = -1;
    // The type of that id, as found at the set's count of clears.
    const PlayerType* type_found = nullptr;
    int type_found_id = -1;
    unsigned long type_found_clears = 0;
    // Full again at the next view.
    bool substituted = true;
    bool seen = false;
    // The last view's step was a dash that turned the body.
    bool spent_before = false;
    Seen last;
    GameTime time;
    // The power of the last dash read, taken for the dashes not seen.
    double last_power = 0.0;
    // The time of the previous view, for what was said then.
    GameTime prev_time;
    // An opponent's views since its substitution, while its type is unknown.
    int replay_begin = 0;
    int replay_count = 0;
    // The steps kept for a correction, a ring, and where the last view's
    // steps start among them.
    int history_begin = 0;
    int history_count = 0;
    int view_begin = 0;
    // Views until the next correction by effort may be tried.
    int effort_wait = 0;
    // What the estimate may be off by at said_time, as the player's sayings
    // bound it; none before the first since its fresh start.
    bool said_known = false;
    double said_low = 0.0;
    double said_high = 0.0;
    GameTime said_time;
    // The unit vector of the body angle facing_body (degrees); NaN: none.
    double facing_body = std::numeric_limits<double>::quiet_NaN();
    Vector2D facing;
  };

  Track& track(SideID side, int unum);
  void resetHalf();
  // The dash of the step the view shows; unreadable over several steps or
  // where nothing moves.
  DashReading readStep(Track& track, const PlayerType& type, const Seen& seen);
  void follow(int index, const PlayerType& type, const Seen& seen);
  void correctEffort(int index, const PlayerType& type, double effort);
  void keepForReplay(int index, const Seen& seen);
  void replay(int index, const PlayerType& type);
  Step& historyStep(int index, int i);
  void clearHistory(Track& track);
  // Full from this view on, as at a substitution.
  void restart(Track& track, const PlayerType* type);
  // Goes on after a view steps ahead, without walking them.
  void startAfterJump(Track& track, long steps);
  // One step's charge to the bounds.
  void stepBounds(const PlayerType& type, const DashReading& reading, bool moving,
                  Track& track) const;
  void keepStep(int index, const Step& step);
  // The condition after the first count kept steps, estimated again with
  // the stamina of the oldest moved by offset; write keeps that estimate.
  PlayerCondition estimateAgain(int index, const PlayerType& type, double offset, int count,
                                bool write);
  // The smallest stamina offset of the oldest kept step, from low to high,
  // whose estimate after count steps meets test; high when none does.
  template <typename Test>
  double leastOffset(int index, const PlayerType& type, double low, double high, int count,
                     Test test);

  // Left side's 11 players, then the right side's, by unum - 1.
  std::array<Track, 22> M_tracks;
  // The recent mean of each player's full readings' full_gap, as tracked.
  std::array<double, 22> M_full_gaps{};
  // REPLAY_VIEWS views for each opponent uniform number, a ring each.
  std::vector<Seen> M_replay;
  // HISTORY_STEPS steps for each of our players, a ring each.
  std::vector<Step> M_history;
  SideID M_our_side;
  GameTime M_time;
  bool M_started;
  GameMode::Type M_mode;
  long M_mode_count;
  // Kick-offs of halves seen: the coach starts before the first.
  int M_half_starts;
  PlayerCondition M_none;
  ConditionBounds M_no_bounds;
  GameTime M_jumped_from;
  // The team speaks a protocol of its own.
  bool M_foreign_team;
};

}  // namespace vemo

#endif
