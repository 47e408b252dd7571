#ifndef VEMO_COACH_GLOBAL_WORLD_MODEL_H
#define VEMO_COACH_GLOBAL_WORLD_MODEL_H

#include <memory>
#include <ostream>
#include <string>

#include "vemo/coach/global_object.h"
#include "vemo/coach/parameter_receipt.h"
#include "vemo/coach/player_type_analyzer.h"
#include "vemo/common/game_mode.h"
#include "vemo/common/game_time.h"
#include "vemo/common/side_id.h"
#include "vemo/common/uniform_number.h"
#include "vemo/geom/vector_2d.h"

namespace vemo {

class AudioMemory;
class GlobalVisualSensor;

// Where the ball is, as answered by GlobalWorldModel::getBallStatus().
enum BallStatus {
  InField = 1,
  InGoalLeft = 2,
  InGoalRight = 3,
  OutOfField = 4,
};

// The coach's picture of the match: time, play mode, team names, ball and
// players, every player's type, and when the coach may speak. Owns the
// opponent player type analyzer. Not copyable (the analyzer refers to it).
class GlobalWorldModel {
 public:
  // Empty model; the freeform allowance is the server's say_coach_cnt_max.
  GlobalWorldModel();
  ~GlobalWorldModel();
  GlobalWorldModel(const GlobalWorldModel&) = delete;
  GlobalWorldModel& operator=(const GlobalWorldModel&) = delete;

  // Called once the server has accepted the coach.
  void init(SideID our_side, int client_version);
  // Whether the analyzer also reads each opponent's decay from its motion
  // (on by default); off, it rules types out exactly as it did without.
  void setAnalyzeMotion(bool on) { M_analyze_motion = on; }
  bool analyzeMotion() const { return M_analyze_motion; }
  // Keeps the shared memory of what our players said alive.
  void setAudioMemory(std::shared_ptr<AudioMemory> memory);
  const std::shared_ptr<AudioMemory>& audioMemory() const { return M_audio_memory; }

  int clientVersion() const { return M_client_version; }
  // The current time; its address stays valid for the model's life.
  const GameTime& time() const { return M_time; }
  SideID ourSide() const { return M_our_side; }
  // RIGHT when our side is LEFT, otherwise LEFT.
  SideID theirSide() const { return M_our_side == LEFT ? RIGHT : LEFT; }
  const std::string& teamNameLeft() const { return M_team_name_left; }
  const std::string& teamNameRight() const { return M_team_name_right; }
  const std::string& ourTeamName() const {
    return M_our_side == LEFT ? M_team_name_left : M_team_name_right;
  }
  const GameMode& gameMode() const { return M_game_mode; }
  // How many play modes the referee has announced: two views with the same
  // count saw no referee act between them, even when the mode is the same
  // (a drop ball followed by play on moves players within one cycle).
  long playModeCount() const { return M_playmode_count; }
  const GlobalBallObject& ball() const { return M_ball; }

  // Every player of the last view taken over, in the view's order.
  const GlobalPlayerCont& players() const { return M_players; }
  const GlobalPlayerPtrCont& playersLeft() const { return M_players_left; }
  const GlobalPlayerPtrCont& playersRight() const { return M_players_right; }
  const GlobalPlayerPtrCont& teammates() const {
    return M_our_side == LEFT ? M_players_left : M_players_right;
  }
  const GlobalPlayerPtrCont& opponents() const {
    return M_our_side == LEFT ? M_players_right : M_players_left;
  }
  // The first teammate (opponent) with that uniform number, or nullptr.
  const GlobalPlayerObject* teammate(int unum) const;
  const GlobalPlayerObject* opponent(int unum) const;

  // The player type of a player: a type id, or -1 when not identified. A
  // NEUTRAL side or a unum outside 1..11 is reported on std::cerr and
  // answers -1.
  int heteroID(SideID side, int unum) const;

  // Which of the server's parameter messages have been read (noted by the
  // message dispatch). While they are not complete the analyzer determines
  // no opponent and the strategy substitutes nobody.
  const ParameterReceipt& parameters() const { return M_parameters; }
  ParameterReceipt& parameters() { return M_parameters; }

  // The opponent type analyzer, read for how it decided.
  const PlayerTypeAnalyzer& analyzer() const { return M_analyzer; }

  // Stores a player's type (-1: changed to a type not yet identified); an
  // opponent marked -1 enters the analyzer's analysis. Bad arguments are
  // reported on std::cerr and change nothing.
  void setPlayerType(SideID side, int unum, int type);
  // Stores a side's team name; an empty name is reported but stored, a
  // NEUTRAL side is reported and ignored.
  void setTeamName(SideID side, const std::string& name);

  // Takes over the view the sensor read at now: team names, ball, players
  // (merged, so each player keeps its record while it stays in view), then
  // runs the analyzer and copies its answers. A gap since the last view is
  // reported on std::cerr; the same time twice is taken over once.
  void updateAfterSeeGlobal(const GlobalVisualSensor& sensor, const GameTime& now);
  // Takes over the referee's new play mode heard at now.
  void updatePlayMode(const GameMode& mode, const GameTime& now);
  // Both updates raise a limited freeform allowance by say_coach_cnt_max
  // when their time is the first to reach a multiple of the normal time, as
  // the server does.

  // The freeform allowance becomes the server's say_coach_cnt_max again.
  void initFreeformCount();
  // Records one freeform message sent.
  void incFreeformSendCount() { ++M_freeform_send_count; }
  // Whether the server's freeform rules allow a message now: always outside
  // play on, in the server's windows during play on, never beyond the
  // allowance (a negative allowance has no limit).
  bool canSendFreeform() const;

  // The player nearest to point, or nullptr when there is none within
  // sqrt(200000) metres.
  const GlobalPlayerObject* getPlayerNearestTo(const Vector2D& point) const;
  // True when some player is strictly closer to the ball than its type's
  // kickable area.
  bool existKickablePlayer() const;
  // Classifies the ball position: in a goal, out of the field, or in field.
  BallStatus getBallStatus() const;

  // Writes the time, the ball and one line per player, then flushes.
  std::ostream& print(std::ostream& os) const;

 private:
  // Raises the freeform allowance when now reaches a new multiple of the
  // normal time.
  void noteNormalTimeEnd(const GameTime& now);
  void mergePlayers(const GlobalVisualSensor& sensor);
  void copyAnalyzedTypes();
  // A side's player types (the right side's for any side but LEFT).
  PerUnum<int>& playerTypes(SideID side) {
    return side == LEFT ? M_player_types_left : M_player_types_right;
  }
  const PerUnum<int>& playerTypes(SideID side) const {
    return side == LEFT ? M_player_types_left : M_player_types_right;
  }

  int M_client_version;
  bool M_analyze_motion;
  std::shared_ptr<AudioMemory> M_audio_memory;
  GameTime M_time;
  GameTime M_see_time;
  SideID M_our_side;
  std::string M_team_name_left;
  std::string M_team_name_right;
  GameMode M_game_mode;
  long M_playmode_count;
  GlobalBallObject M_ball;
  GlobalPlayerCont M_players;
  GlobalPlayerPtrCont M_players_left;
  GlobalPlayerPtrCont M_players_right;
  ParameterReceipt M_parameters;
  PlayerTypeAnalyzer M_analyzer;
  // Each side's player types by uniform number.
  PerUnum<int> M_player_types_left;
  PerUnum<int> M_player_types_right;
  long M_playon_start_cycle;
  // How many multiples of the normal time the latest time has reached.
  long M_normal_time_ends;
  int M_freeform_allowed_count;
  int M_freeform_send_count;
};

}  // namespace vemo

#endif
