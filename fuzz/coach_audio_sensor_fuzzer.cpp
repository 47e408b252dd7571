// Heard messages: each input line is one server hear message, handed to a
// coach audio sensor of team "TeamA" with a parser for every block kind, and
// to its trainer message reader. The time is the message's own cycle when it
// can be read, so same-time and new-time handling both occur.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "vemo/coach/coach_audio_sensor.h"
#include "vemo/common/audio_memory.h"
#include "vemo/common/free_message_parser.h"
#include "vemo/common/game_time.h"
#include "vemo/common/say_message_parser.h"
#include "vemo/common/server_param.h"

namespace {

void addAllParsers(vemo::CoachAudioSensor& sensor, const std::shared_ptr<vemo::AudioMemory>& m) {
  for (const std::shared_ptr<vemo::SayMessageParser>& parser : vemo::standardSayMessageParsers(m)) {
    sensor.addParser(parser);
  }
  // The block kinds the coach itself does not read.
  sensor.addParser(std::make_shared<vemo::StaminaMessageParser>(m));
  sensor.addParser(std::make_shared<vemo::RecoveryMessageParser>(m));
  sensor.addParser(std::make_shared<vemo::TwoPlayerMessageParser>(m));
  sensor.addParser(std::make_shared<vemo::ThreePlayerMessageParser>(m));
  sensor.addParser(std::make_shared<vemo::SelfMessageParser>(m));
  sensor.addParser(std::make_shared<vemo::TeammateMessageParser>(m));
  sensor.addParser(std::make_shared<vemo::OpponentMessageParser>(m));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The decoders scale by the server's speed and stamina limits.
  vemo_fuzz::startWithRealServerParams(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::shared_ptr<vemo::AudioMemory> memory = std::make_shared<vemo::AudioMemory>();
  vemo::CoachAudioSensor sensor;
  addAllParsers(sensor, memory);
  sensor.setTeamName("TeamA");

  long cycle = 0;
  for (const std::string& line : vemo_fuzz::splitLines(data, size)) {
    long stamped = 0;
    if (std::sscanf(line.c_str(), "(hear %ld", &stamped) == 1) {
      cycle = stamped;
    }
    const vemo::GameTime current(cycle, 0);
    sensor.parsePlayerMessage(line.c_str(), current);
    sensor.parseTrainerMessage(line.c_str(), current);
  }
  memory->printDebug(vemo_fuzz::nullStream());
  return 0;
}
