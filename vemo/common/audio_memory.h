#ifndef VEMO_COMMON_AUDIO_MEMORY_H
#define VEMO_COMMON_AUDIO_MEMORY_H

#include <ostream>
#include <string>
#include <vector>

#include "vemo/common/game_time.h"
#include "vemo/geom/angle_deg.h"
#include "vemo/geom/vector_2d.h"

namespace vemo {

// What the own players said, per kind of information, as heard in the latest
// cycle in which that kind was heard. Filled by the say message parsers and
// shared with the world model through a std::shared_ptr.
class AudioMemory {
 public:
  // A heard ball: position and velocity as told by sender.
  struct Ball {
    int sender;
    Vector2D pos;
    Vector2D vel;
  };

  // A pass announced by sender to receiver at receive point pos.
  struct Pass {
    int sender;
    int receiver;
    Vector2D receive_pos;
  };

  // A player (uniform number 1..11 of its team) expected to reach the ball in
  // cycle: a teammate in ourIntercept(), an opponent in oppIntercept().
  struct Intercept {
    int sender;
    int interceptor;
    int cycle;
  };
  using OurIntercept = Intercept;
  using OppIntercept = Intercept;

  // The opponent goalie's position and body direction.
  struct Goalie {
    int sender;
    Vector2D pos;
    AngleDeg body;
  };

  // A player: unum 1..11 are teammates, 12..22 opponents 1..11 shifted by 11.
  // body is -360.0 and stamina -1.0 when not told.
  struct Player {
    int sender;
    int unum;
    Vector2D pos;
    double body;
    double stamina;
  };

  // The opponents' offside line x (metres).
  struct OffsideLine {
    int sender;
    double x;
  };

  // The own defence line x (metres).
  struct DefenseLine {
    int sender;
    double x;
  };

  // The sender asks its teammates to wait.
  struct WaitRequest {
    int sender;
  };

  // The sender wants the ball at pos.
  struct PassRequest {
    int sender;
    Vector2D pos;
  };

  // The sender asks runner to run to pos.
  struct RunRequest {
    int sender;
    int runner;
    Vector2D pos;
  };

  // The sender's stamina as a fraction (0..1) of the maximum stamina.
  struct Stamina {
    int sender;
    double rate;
  };

  // The sender's recovery as a fraction (0..1) between minimum and initial.
  struct Recovery {
    int sender;
    double rate;
  };

  // The sender's dribble target and the count of queued dribble actions.
  struct Dribble {
    int sender;
    Vector2D target;
    int queue_count;
  };

  // Free text said by sender.
  struct FreeMessage {
    int sender;
    std::string message;
  };

  // An empty memory: every time is [0, 0], except the ball time [-1, 0].
  AudioMemory();
  virtual ~AudioMemory() = default;

  // Each setter stores one record heard at current: the records of its kind
  // heard at another time are dropped first, those of the same time are kept.
  // Each writes one debug line at the WORLD level.
  virtual void setBall(int sender, const Vector2D& pos, const Vector2D& vel,
                       const GameTime& current);
  virtual void setPass(int sender, int receiver, const Vector2D& pos, const GameTime& current);
  // unum above 11 is opponent unum - 11; the stored cycles are cycle - 1, not
  // below 0, because the message is heard one cycle after it was said.
  virtual void setIntercept(int sender, int unum, int cycle, const GameTime& current);
  virtual void setOpponentGoalie(int sender, const Vector2D& pos, const AngleDeg& body,
                                 const GameTime& current);
  // Without body and stamina: stores body -360.0 and stamina -1.0.
  virtual void setPlayer(int sender, int unum, const Vector2D& pos, const GameTime& current);
  virtual void setPlayer(int sender, int unum, const Vector2D& pos, const double& body,
                         const double& stamina, const GameTime& current);
  virtual void setOffsideLine(int sender, const double& x, const GameTime& current);
  virtual void setDefenseLine(int sender, const double& x, const GameTime& current);
  virtual void setWaitRequest(int sender, const GameTime& current);
  virtual void setPassRequest(int sender, const Vector2D& pos, const GameTime& current);
  virtual void setRunRequest(int sender, int runner, const Vector2D& pos, const GameTime& current);
  virtual void setStamina(int sender, const double& rate, const GameTime& current);
  virtual void setRecovery(int sender, const double& rate, const GameTime& current);
  virtual void setDribbleTarget(int sender, const Vector2D& target, int queue_count,
                                const GameTime& current);
  virtual void setFreeMessage(int sender, const std::string& message, const GameTime& current);

  // Writes, without a line break, one short entry per record of every kind
  // heard at time(); returns os.
  virtual std::ostream& printDebug(std::ostream& os) const;

  // The time of the latest record of any kind.
  const GameTime& time() const { return M_time; }

  const std::vector<Ball>& ball() const { return M_ball; }
  const GameTime& ballTime() const { return M_ball_time; }
  const std::vector<Pass>& pass() const { return M_pass; }
  const GameTime& passTime() const { return M_pass_time; }
  const std::vector<OurIntercept>& ourIntercept() const { return M_our_intercept; }
  const GameTime& ourInterceptTime() const { return M_our_intercept_time; }
  const std::vector<OppIntercept>& oppIntercept() const { return M_opp_intercept; }
  const GameTime& oppInterceptTime() const { return M_opp_intercept_time; }
  const std::vector<Goalie>& goalie() const { return M_goalie; }
  const GameTime& goalieTime() const { return M_goalie_time; }
  const std::vector<Player>& player() const { return M_player; }
  const GameTime& playerTime() const { return M_player_time; }
  const std::vector<OffsideLine>& offsideLine() const { return M_offside_line; }
  const GameTime& offsideLineTime() const { return M_offside_line_time; }
  const std::vector<DefenseLine>& defenseLine() const { return M_defense_line; }
  const GameTime& defenseLineTime() const { return M_defense_line_time; }
  const std::vector<WaitRequest>& waitRequest() const { return M_wait_request; }
  const GameTime& waitRequestTime() const { return M_wait_request_time; }
  const std::vector<PassRequest>& passRequest() const { return M_pass_request; }
  const GameTime& passRequestTime() const { return M_pass_request_time; }
  const std::vector<RunRequest>& runRequest() const { return M_run_request; }
  const GameTime& runRequestTime() const { return M_run_request_time; }
  const std::vector<Stamina>& stamina() const { return M_stamina; }
  const GameTime& staminaTime() const { return M_stamina_time; }
  const std::vector<Recovery>& recovery() const { return M_recovery; }
  const GameTime& recoveryTime() const { return M_recovery_time; }
  const std::vector<Dribble>& dribble() const { return M_dribble; }
  const GameTime& dribbleTime() const { return M_dribble_time; }
  const std::vector<FreeMessage>& freeMessage() const { return M_free_message; }
  const GameTime& freeMessageTime() const { return M_free_message_time; }

 private:
  GameTime M_time;

  std::vector<Ball> M_ball;
  GameTime M_ball_time;
  std::vector<Pass> M_pass;
  GameTime M_pass_time;
  std::vector<OurIntercept> M_our_intercept;
  GameTime M_our_intercept_time;
  std::vector<OppIntercept> M_opp_intercept;
  GameTime M_opp_intercept_time;
  std::vector<Goalie> M_goalie;
  GameTime M_goalie_time;
  std::vector<Player> M_player;
  GameTime M_player_time;
  std::vector<OffsideLine> M_offside_line;
  GameTime M_offside_line_time;
  std::vector<DefenseLine> M_defense_line;
  GameTime M_defense_line_time;
  std::vector<WaitRequest> M_wait_request;
  GameTime M_wait_request_time;
  std::vector<PassRequest> M_pass_request;
  GameTime M_pass_request_time;
  std::vector<RunRequest> M_run_request;
  GameTime M_run_request_time;
  std::vector<Stamina> M_stamina;
  GameTime M_stamina_time;
  std::vector<Recovery> M_recovery;
  GameTime M_recovery_time;
  std::vector<Dribble> M_dribble;
  GameTime M_dribble_time;
  std::vector<FreeMessage> M_free_message;
  GameTime M_free_message_time;
};

}  // namespace vemo

#endif
