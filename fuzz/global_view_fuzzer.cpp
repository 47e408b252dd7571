// Sequences of global views through the visual sensor into the world model
// and the opponent player type analyzer behind it. Each input line is one
// message: "(see_global ...)" views, the referee's play modes
// "(hear T referee MODE)", "(change_player_type U [T])" announcements,
// "(init l|r ok)" replies, "(version V)" lines choosing the view form and
// "(analyze_motion 0|1)" lines switching the analyzer's motion check (on
// unless switched off). The clock follows the server's rules: in stopped
// play modes a view of the same cycle is a new time. Player types are the
// real server's 18; the analyzer's debug lines are written, to nowhere.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "vemo/coach/global_visual_sensor.h"
#include "vemo/coach/global_world_model.h"
#include "vemo/common/audio_memory.h"
#include "vemo/common/game_mode.h"
#include "vemo/common/game_time.h"
#include "vemo/common/logger.h"
#include "vemo/common/player_type.h"
#include "vemo/common/server_param.h"
#include "vemo/common/side_id.h"
#include "vemo/geom/vector_2d.h"

namespace {

class Match {
 public:
  Match() : M_version(13.0), M_cycle_stopped(true) {
    M_world.setAudioMemory(std::make_shared<vemo::AudioMemory>());
    M_world.init(vemo::LEFT, 13);
    // Every parameter message read, as the coach's dispatcher notes them:
    // the analyzer works only then.
    vemo::ParameterReceipt& read = M_world.parameters();
    read.noteServerParam();
    read.notePlayerParam();
    for (const auto& entry : vemo::PlayerTypeSet::i().playerTypeMap()) {
      read.notePlayerType(entry.first);
    }
  }

  void read(const std::string& line) {
    const char* msg = line.c_str();
    long cycle = 0;
    int unum = 0;
    int type = 0;
    char side = '\0';
    char mode[512];
    double version = 0.0;
    int on = 0;
    if (std::sscanf(msg, "(see_global %ld", &cycle) == 1) {
      advance(cycle, true);
      M_sensor.parse(msg, M_version, M_time);
      if (M_sensor.time() == M_time) {
        M_world.updateAfterSeeGlobal(M_sensor, M_time);
      }
    } else if (std::sscanf(msg, "(hear %ld referee %511[^)]", &cycle, mode) == 2) {
      advance(cycle, false);
      if (M_mode.update(mode, M_time)) {
        M_cycle_stopped = M_mode.isServerCycleStoppedMode();
        M_world.updatePlayMode(M_mode, M_time);
      }
    } else if (std::sscanf(msg, "(change_player_type %d %d", &unum, &type) == 2) {
      M_world.setPlayerType(M_world.ourSide(), unum, type);
    } else if (std::sscanf(msg, "(change_player_type %d", &unum) == 1) {
      M_world.setPlayerType(M_world.theirSide(), unum, -1);
    } else if (std::sscanf(msg, "(init %c ok)", &side) == 1) {
      M_world.init(side == 'r' ? vemo::RIGHT : vemo::LEFT, static_cast<int>(M_version));
    } else if (std::sscanf(msg, "(version %lf)", &version) == 1) {
      M_version = version;
    } else if (std::sscanf(msg, "(analyze_motion %d)", &on) == 1) {
      M_world.setAnalyzeMotion(on != 0);
    }
  }

  // The questions the strategy and the actions ask of the model.
  void ask() const {
    M_world.print(vemo_fuzz::nullStream());
    M_sensor.print(vemo_fuzz::nullStream());
    M_world.getPlayerNearestTo(M_world.ball().pos());
    M_world.existKickablePlayer();
    M_world.getBallStatus();
    M_world.canSendFreeform();
    for (int unum = 1; unum <= 11; ++unum) {
      M_world.heteroID(vemo::LEFT, unum);
      M_world.heteroID(vemo::RIGHT, unum);
      M_world.analyzer().settledBy(unum);
      M_world.teammate(unum);
      M_world.opponent(unum);
    }
  }

 private:
  // The dispatcher's clock.
  void advance(long cycle, bool by_view) {
    if (M_cycle_stopped && cycle == M_time.cycle()) {
      if (by_view) {
        M_time = vemo::GameTime(cycle, M_time.stopped() + 1);
      }
    } else {
      M_time = vemo::GameTime(cycle, 0);
    }
  }

  double M_version;
  bool M_cycle_stopped;
  vemo::GameTime M_time;
  vemo::GameMode M_mode;
  vemo::GlobalVisualSensor M_sensor;
  vemo::GlobalWorldModel M_world;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  vemo_fuzz::startWithRealServerParams(true);
  static const vemo::GameTime S_log_time(0, 0);
  vemo::dlog.open("/dev/null");
  vemo::dlog.setLogFlag(&S_log_time, vemo::Logger::ANALYZER, true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Match match;
  for (const std::string& line : vemo_fuzz::splitLines(data, size)) {
    match.read(line);
  }
  match.ask();
  return 0;
}
