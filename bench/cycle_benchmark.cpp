// Per-cycle cost of one global view: the visual sensor reads it, the world
// model merges it and the player type analyzer checks every opponent; a
// variant also estimates every player's condition from it, as the coach does
// next. The baseline converts the same message's numbers with std::strtod
// and nothing else, so the ratio of the two says what the model adds to bare
// reading.
//
// The views are 99 consecutive play-on views of a real server's match, so the
// analyzer sees real motion; they are replayed in a loop with a clock that
// always advances by one cycle.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "bench/support/bench_data.h"
#include "vemo/coach/global_visual_sensor.h"
#include "vemo/coach/global_world_model.h"
#include "vemo/coach/player_condition.h"
#include "vemo/common/game_mode.h"
#include "vemo/common/game_time.h"
#include "vemo/common/player_type.h"
#include "vemo/common/side_id.h"

namespace {

const double VERSION = 13.0;

// Opponents (the right team, the coach being left) kept under analysis.
const std::array<int, 4> ANALYSED_OPPONENTS = {3, 5, 8, 10};

const std::vector<std::string>& playOnViews() {
  static const std::vector<std::string> S_views =
      vemo_bench::readDataLines("seed7-playon-views.txt");
  return S_views;
}

// A coach's world model in play on from cycle 100, the seed-7 parameters and
// types loaded, several opponents reported as substituted.
class CycleSetup {
 public:
  CycleSetup() : M_now(100, 0) {
    M_world.init(vemo::LEFT, static_cast<int>(VERSION));
    // Every parameter message read, as the coach's dispatcher notes them.
    vemo::ParameterReceipt& read = M_world.parameters();
    read.noteServerParam();
    read.notePlayerParam();
    for (const auto& entry : vemo::PlayerTypeSet::i().playerTypeMap()) {
      read.notePlayerType(entry.first);
    }
    vemo::GameMode mode;
    mode.update("play_on", M_now);
    M_world.updatePlayMode(mode, M_now);
    restartAnalysis();
  }

  // Substitutes the analysed opponents again, so that they stay open.
  void restartAnalysis() {
    for (int unum : ANALYSED_OPPONENTS) {
      M_world.setPlayerType(vemo::RIGHT, unum, -1);
    }
  }

  // Takes over view at the next cycle.
  void step(const std::string& view) {
    M_now.assign(M_now.cycle() + 1, 0);
    M_sensor.parse(view.c_str(), VERSION, M_now);
    M_world.updateAfterSeeGlobal(M_sensor, M_now);
  }

  vemo::GlobalWorldModel& world() { return M_world; }
  vemo::GameTime& now() { return M_now; }

 private:
  vemo::GameTime M_now;
  vemo::GlobalVisualSensor M_sensor;
  vemo::GlobalWorldModel M_world;
};

// Runs step(i) once per iteration, i going round the n views, with the
// allocations counted and the instructions collected over that loop only.
template <typename Step>
void roundTheViews(benchmark::State& state, std::size_t n, Step step) {
  std::size_t i = 0;
  const std::size_t allocations = vemo_bench::allocationCount();
  vemo_bench::beginCollect();
  for (auto _ : state) {
    step(i);
    if (++i == n) {
      i = 0;
    }
  }
  vemo_bench::endCollect();
  vemo_bench::setAllocationCounter(state, allocations);
}

bool haveData(benchmark::State& state) {
  if (playOnViews().empty() || !vemo_bench::loadRealServerParams()) {
    state.SkipWithError("bench/data is missing");
    return false;
  }
  return true;
}

// Sensor, world model merge and analyzer, as the coach runs them per view,
// with the analyzer's motion check on or off, and with or without the
// condition estimate that follows them.
void runCycleSeeGlobal(benchmark::State& state, bool analyze_motion, bool estimate_condition) {
  if (!haveData(state)) {
    return;
  }
  const std::vector<std::string>& views = playOnViews();
  vemo_bench::SilenceStream quiet(std::cout);
  CycleSetup setup;
  setup.world().setAnalyzeMotion(analyze_motion);
  vemo::PlayerConditionEstimator condition;
  {
    // The first pass builds the player records; later cycles reuse them. Its
    // first view follows no other, which the world model reports.
    vemo_bench::SilenceStream quiet_errors(std::cerr);
    for (const std::string& view : views) {
      setup.step(view);
      if (estimate_condition) {
        condition.update(setup.world());
      }
    }
  }

  roundTheViews(state, views.size(), [&](std::size_t i) {
    setup.step(views[i]);
    if (estimate_condition) {
      condition.update(setup.world());
    }
    if (i == 0) {
      // The jump back to the first view is no real motion: what it ruled out
      // is forgotten, and every player starts fresh, like after a
      // substitution (round after round, the estimate would otherwise wear
      // every player out far beyond any match).
      setup.restartAnalysis();
      if (estimate_condition) {
        for (int unum = 1; unum <= 11; ++unum) {
          condition.noteSubstitution(vemo::LEFT, unum);
          condition.noteSubstitution(vemo::RIGHT, unum);
        }
      }
    }
  });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(views[0].size()));
}

void BM_CycleSeeGlobal(benchmark::State& state) { runCycleSeeGlobal(state, true, false); }
VEMO_BENCHMARK_TWICE(BM_CycleSeeGlobal);

// The same followed by the condition estimate of every player.
void BM_CycleSeeGlobalCondition(benchmark::State& state) { runCycleSeeGlobal(state, true, true); }
VEMO_BENCHMARK_TWICE(BM_CycleSeeGlobalCondition);

// The same without the motion check: the elimination the coach made before it.
void BM_CycleSeeGlobalNoMotion(benchmark::State& state) { runCycleSeeGlobal(state, false, false); }
VEMO_BENCHMARK_TWICE(BM_CycleSeeGlobalNoMotion);

// The visual sensor alone.
void BM_CycleSensorOnly(benchmark::State& state) {
  if (!haveData(state)) {
    return;
  }
  const std::vector<std::string>& views = playOnViews();
  vemo::GlobalVisualSensor sensor;
  vemo::GameTime now(100, 0);
  for (const std::string& view : views) {
    sensor.parse(view.c_str(), VERSION, now);
  }
  roundTheViews(state, views.size(), [&](std::size_t i) {
    now.assign(now.cycle() + 1, 0);
    sensor.parse(views[i].c_str(), VERSION, now);
    benchmark::DoNotOptimize(sensor.players().data());
  });
}
VEMO_BENCHMARK_TWICE(BM_CycleSensorOnly);

// The world model merge and the analyzer alone, from views read beforehand.
void BM_CycleWorldOnly(benchmark::State& state) {
  if (!haveData(state)) {
    return;
  }
  const std::vector<std::string>& views = playOnViews();
  std::vector<vemo::GlobalVisualSensor> sensors(views.size());
  {
    vemo::GameTime at(100, 0);
    for (std::size_t i = 0; i < views.size(); ++i) {
      sensors[i].parse(views[i].c_str(), VERSION, at);
    }
  }
  vemo_bench::SilenceStream quiet(std::cout);
  CycleSetup setup;
  {
    vemo_bench::SilenceStream quiet_errors(std::cerr);
    for (const vemo::GlobalVisualSensor& sensor : sensors) {
      setup.now().assign(setup.now().cycle() + 1, 0);
      setup.world().updateAfterSeeGlobal(sensor, setup.now());
    }
  }

  roundTheViews(state, sensors.size(), [&](std::size_t i) {
    setup.now().assign(setup.now().cycle() + 1, 0);
    setup.world().updateAfterSeeGlobal(sensors[i], setup.now());
    if (i == 0) {
      setup.restartAnalysis();
    }
  });
}
VEMO_BENCHMARK_TWICE(BM_CycleWorldOnly);

// Every number of the view converted with std::strtod: the floor that any
// reader of this text has to pay.
double convertNumbers(const char* message, int* count) {
  double sum = 0.0;
  int n = 0;
  const char* p = message;
  while (*p != '\0') {
    const char c = p[1];
    if (*p == ' ' && ((c >= '0' && c <= '9') || c == '-' || c == '.')) {
      char* end = nullptr;
      const double value = std::strtod(p + 1, &end);
      if (end != p + 1) {
        sum += value;
        ++n;
        p = end;
        continue;
      }
    }
    ++p;
  }
  *count = n;
  return sum;
}

void BM_CycleStrtodBaseline(benchmark::State& state) {
  if (!haveData(state)) {
    return;
  }
  const std::vector<std::string>& views = playOnViews();
  int numbers = 0;
  roundTheViews(state, views.size(), [&](std::size_t i) {
    benchmark::DoNotOptimize(convertNumbers(views[i].c_str(), &numbers));
  });
  state.counters["numbers_per_view"] = numbers;
}
VEMO_BENCHMARK_TWICE(BM_CycleStrtodBaseline);

}  // namespace

BENCHMARK_MAIN();
