#include "vemo/coach/condition_hearing.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "vemo/coach/coach_audio_sensor.h"
#include "vemo/coach/event_log.h"
#include "vemo/coach/player_condition.h"
#include "vemo/common/audio_codec.h"
#include "vemo/common/audio_memory.h"
#include "vemo/common/game_time.h"
#include "vemo/common/say_message_parser.h"
#include "vemo/common/server_param.h"

namespace vemo {

// Where the condition parsers store what they decode: the conditions told
// in the message being decoded, in the estimate's units, kept until the
// message is known whole or not.
class ConditionHearing::Told : public AudioMemory {
 public:
  // In the order the estimate takes them: the stamina, the recovery, then
  // the stamina of a self report.
  enum class Kind { Stamina, Recovery, SelfStamina };
  struct Condition {
    Kind kind;
    int sender;
    double value;
    double accuracy;
  };

  using AudioMemory::setPlayer;
  void setStamina(int sender, const double& rate, const GameTime&) override {
    const double max = ServerParam::i().staminaMax();
    M_conditions.push_back({Kind::Stamina, sender, rate * max, halfStep() * max});
  }
  void setRecovery(int sender, const double& rate, const GameTime&) override {
    const ServerParam& param = ServerParam::i();
    const double span = param.recoverInit() - param.recoverMin();
    M_conditions.push_back(
        {Kind::Recovery, sender, param.recoverMin() + rate * span, halfStep() * span});
  }
  // A player's report of itself carries its stamina in tenths of the
  // maximum.
  void setPlayer(int sender, int unum, const Vector2D&, const double&, const double& stamina,
                 const GameTime&) override {
    if (unum == sender && stamina >= 0.0) {
      M_conditions.push_back(
          {Kind::SelfStamina, sender, stamina, ServerParam::i().staminaMax() / 10.0});
    }
  }

  std::vector<Condition> M_conditions;

 private:
  // A rate is one of CHAR_SIZE steps from 0 to 1: true within half a step.
  static double halfStep() { return 0.5 / (AudioCodec::CHAR_SIZE - 1); }
};

ConditionHearing::ConditionHearing() : M_told(std::make_shared<Told>()) {}

ConditionHearing::~ConditionHearing() = default;

void ConditionHearing::addParsers(CoachAudioSensor& sensor) const {
  sensor.addParser(std::make_shared<StaminaMessageParser>(M_told));
  sensor.addParser(std::make_shared<RecoveryMessageParser>(M_told));
  sensor.addParser(std::make_shared<SelfMessageParser>(M_told));
}

void ConditionHearing::hear(const char* msg, const GameTime& now, CoachAudioSensor& sensor,
                            PlayerConditionEstimator& estimator, EventLog& log) {
  std::vector<Told::Condition>& told = M_told->M_conditions;
  told.clear();
  const GameTime kept_time = sensor.teammateMessageTime();
  const std::size_t kept = sensor.teammateMessages().size();
  const bool whole = sensor.parsePlayerMessage(msg, now);
  if (sensor.teammateMessageTime() == kept_time && sensor.teammateMessages().size() == kept) {
    return;
  }
  const int sender = sensor.teammateMessages().back().unum;
  if (now.cycle() <= 0 || !estimator.speaksOurProtocol(sender)) {
    return;
  }
  // Said with the player's sense_body of the cycle it is heard in: the
  // server sends the view, the players speak, and the coach hears them
  // before the next view (on rcssserver 19, heard values are nearest the
  // game log's stamina of that very cycle).
  const GameTime& said = now;
  std::stable_sort(
      told.begin(), told.end(),
      [](const Told::Condition& a, const Told::Condition& b) { return a.kind < b.kind; });
  bool any = false;
  for (const Told::Condition& c : told) {
    any = true;
    if (!whole) {
      break;
    }
    if (c.kind == Told::Kind::Recovery) {
      estimator.hearRecovery(sender, c.value, c.accuracy, said);
    } else {
      estimator.hearStamina(sender, c.value, c.accuracy, said);
    }
  }
  // Our format tells a condition only in a message that decodes whole: a
  // condition block in one that does not is another protocol's text, and
  // that team speaks it.
  if (any && !whole) {
    estimator.noteForeignProtocol();
    log.foreignSpeaker(now, sender);
  }
}

}  // namespace vemo
