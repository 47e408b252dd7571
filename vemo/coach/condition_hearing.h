#ifndef VEMO_COACH_CONDITION_HEARING_H
#define VEMO_COACH_CONDITION_HEARING_H

#include <memory>

namespace vemo {

class CoachAudioSensor;
class EventLog;
class GameTime;
class PlayerConditionEstimator;

// What our players say of their own condition, heard for the condition
// estimate: the blocks of stamina ("s"), recovery ("r") and the self report
// ("S") are decoded straight into the estimate's units and handed over once
// their message is known to be in our say format.
class ConditionHearing {
 public:
  ConditionHearing();
  ~ConditionHearing();
  ConditionHearing(const ConditionHearing&) = delete;
  ConditionHearing& operator=(const ConditionHearing&) = delete;

  // Registers the parsers of the condition blocks with sensor (a header
  // already taken is reported there and keeps its parser).
  void addParsers(CoachAudioSensor& sensor) const;
  // Hands one player's hear message msg, heard at now, to sensor; when it
  // is an own player's, what it said of its own stamina and recovery goes
  // to estimator if the message decoded whole (every block read, nothing
  // left over). A condition block in a message that is not whole is another
  // protocol's text: the team speaks its own, estimator and log are told.
  void hear(const char* msg, const GameTime& now, CoachAudioSensor& sensor,
            PlayerConditionEstimator& estimator, EventLog& log);

 private:
  class Told;
  std::shared_ptr<Told> M_told;
};

}  // namespace vemo

#endif
