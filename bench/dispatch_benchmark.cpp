// The whole dispatch of one cycle's messages through the coach: the global
// view, a referee word, two of our players' say messages and the server's
// think, each routed by the coach's parse(), then the decision step action()
// with the team's strategy, which ends by sending (done).
//
// The coach is the left team's (TeamA) of a real server's match; its client
// is in offline mode, so commands are built in full but not sent.

#include <benchmark/benchmark.h>

#include <charconv>
#include <iostream>
#include <string>
#include <vector>

#include "bench/support/bench_data.h"
#include "dorvel_coach.h"
#include "vemo/common/basic_client.h"

namespace {

// The team's coach with its dispatcher and decision step open to the
// benchmark, bound to an offline client.
class BenchCoach : public DorvelCoach {
 public:
  using DorvelCoach::action;
  using DorvelCoach::parse;

  // Reads the options as the program would (team TeamA, offline client).
  bool start(vemo::BasicClient& client) {
    const char* argv[] = {"dispatch_benchmark", "--team_name", "TeamA", "--offline_client_mode"};
    return init(&client, 4, argv);
  }
};

// A server message whose cycle number is filled in per cycle: the text before
// the number and the text after it.
struct StampedMessage {
  std::string head;
  std::string tail;

  // Writes the message stamped with cycle into out (its buffer is reused).
  void stamp(long cycle, std::string& out) const {
    char digits[24];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof(digits), cycle);
    out.assign(head);
    out.append(digits, r.ptr);
    out.append(tail);
  }
};

// Splits "(keyword CYCLE rest" after the keyword and after the number.
StampedMessage splitStamp(const std::string& message) {
  const std::size_t number = message.find(' ') + 1;
  const std::size_t rest = message.find(' ', number);
  return StampedMessage{message.substr(0, number), message.substr(rest)};
}

void BM_DispatchCycle(benchmark::State& state) {
  const std::vector<std::string> params = vemo_bench::readDataLines("seed7-params.txt");
  const std::vector<std::string> views = vemo_bench::readDataLines("seed7-playon-views.txt");
  if (params.empty() || views.empty()) {
    state.SkipWithError("bench/data is missing");
    return;
  }
  std::vector<StampedMessage> stamped_views;
  for (const std::string& view : views) {
    stamped_views.push_back(splitStamp(view));
  }
  // Said by our players 3 and 8 in the real match.
  const std::vector<StampedMessage> others = {
      splitStamp("(hear 0 referee play_on)"),
      splitStamp("(hear 0 (p \"TeamA\" 3) \"Drc1\")"),
      splitStamp("(hear 0 (p \"TeamA\" 8) \"2nMwbznYKw\")"),
  };
  const char* const think = "(think)";

  vemo_bench::SilenceStream quiet(std::cout);
  vemo::BasicClient client;
  BenchCoach coach;
  {
    vemo_bench::SilenceStream quiet_errors(std::cerr);
    if (!coach.start(client)) {
      state.SkipWithError("the coach refused its options");
      return;
    }
    // Registration reply, parameters and types, as the server sends them;
    // then the opponents' substitutions and the play on of cycle 100.
    for (const std::string& line : params) {
      coach.parse(line.c_str());
    }
    for (const char* line :
         {"(change_player_type 3)", "(change_player_type 5)", "(change_player_type 8)",
          "(change_player_type 10)", "(hear 100 referee play_on)"}) {
      coach.parse(line);
    }
  }

  long cycle = 100;
  std::size_t i = 0;
  std::string message;
  message.reserve(4096);
  auto runCycle = [&]() {
    ++cycle;
    stamped_views[i].stamp(cycle, message);
    coach.parse(message.c_str());
    for (const StampedMessage& other : others) {
      other.stamp(cycle, message);
      coach.parse(message.c_str());
    }
    coach.parse(think);
    coach.action();
    if (++i == stamped_views.size()) {
      i = 0;
    }
  };
  // The first pass builds the player records and the memories.
  for (std::size_t k = 0; k < stamped_views.size(); ++k) {
    runCycle();
  }

  const std::size_t allocations = vemo_bench::allocationCount();
  vemo_bench::beginCollect();
  for (auto _ : state) {
    runCycle();
  }
  vemo_bench::endCollect();
  vemo_bench::setAllocationCounter(state, allocations);
}
VEMO_BENCHMARK_TWICE(BM_DispatchCycle);

}  // namespace

BENCHMARK_MAIN();
