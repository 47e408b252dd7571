#ifndef VEMO_COACH_GLOBAL_VISUAL_SENSOR_H
#define VEMO_COACH_GLOBAL_VISUAL_SENSOR_H

#include <ostream>
#include <string>
#include <vector>

#include "vemo/coach/global_object.h"
#include "vemo/common/game_time.h"

namespace vemo {

// Reads the server's global view, "(see_global ...)", into a ball, the list
// of players in message order, and the names of both sides. Keeps no history.
class GlobalVisualSensor {
 public:
  // Time [-1, 0], no names, ball at rest at (0, 0), no players.
  GlobalVisualSensor();

  // Reads one global view seen at now: the version-7 form (short names,
  // quoted team names, optional markers) when version is 7 or more, else the
  // version-6 form. A malformed message is reported on std::cerr; what was
  // read before the fault is kept, and the time is now in every case.
  void parse(const char* message, const double& version, const GameTime& now);

  const GameTime& time() const { return M_time; }
  const std::string& teamNameLeft() const { return M_team_name_left; }
  const std::string& teamNameRight() const { return M_team_name_right; }
  const GlobalBallObject& ball() const { return M_ball; }
  const std::vector<GlobalPlayerObject>& players() const { return M_players; }

  // Writes the time, the ball and one line per player, then flushes.
  std::ostream& print(std::ostream& os) const;

 private:
  GameTime M_time;
  std::string M_team_name_left;
  std::string M_team_name_right;
  GlobalBallObject M_ball;
  std::vector<GlobalPlayerObject> M_players;
};

}  // namespace vemo

#endif
