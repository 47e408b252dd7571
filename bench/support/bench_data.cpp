/*
 * Supplies the benchmarks with data lines, parameter sets loaded from such lines, a heap
 * allocation count and a switch for callgrind's collection. The replaced operator new adds to one
 * counter; a benchmark samples it before its loop, and setAllocationCounter() turns the difference
 * into a figure per iteration. beginCollect() and endCollect() flip the same toggle, so they have
 * to be called in pairs.
 */
#include "bench/support/bench_data.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <new>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define VEMO_BENCH_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define VEMO_BENCH_TOGGLE_COLLECT()
#endif

#include "vemo/common/player_param.h"
#include "vemo/common/player_type.h"
#include "vemo/common/server_param.h"

namespace {

// Plain counter: the benchmarks run on one thread.
std::size_t S_allocation_count = 0;

}  // namespace

// Counting replacements of the global allocation functions; the others
// (arrays, nothrow, sized delete) forward to these by the standard's rules.
void* operator new(std::size_t size) {
  ++S_allocation_count;
  // malloc(0) may return null, which would look like exhausted memory here, so an empty request
  // asks for one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace vemo_bench {

std::vector<std::string> readDataLines(const std::string& name) {
  std::vector<std::string> lines;
  std::ifstream in(std::string(VEMO_BENCH_DATA_DIR) + "/" + name);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
  }
  return lines;
}

bool loadRealServerParams() {
  // The parameter sets are process-wide: load them once.
  static bool S_loaded = false;
  if (S_loaded) {
    return true;
  }
  const std::vector<std::string> lines = readDataLines("seed7-params.txt");
  // A failed load is not remembered: S_loaded stays false and the next call tries again.
  if (lines.empty()) {
    return false;
  }
  const double version = 13.0;
  for (const std::string& line : lines) {
    if (line.rfind("(server_param ", 0) == 0) {
      vemo::ServerParam::instance().parse(line.c_str(), version);
      // The default type is derived from the server parameters just read. The player_type lines
      // below use them too, so the server_param line has to come first in the file.
      vemo::PlayerTypeSet::instance().resetDefaultType(vemo::ServerParam::i());
    } else if (line.rfind("(player_param ", 0) == 0) {
      vemo::PlayerParam::instance().parse(line.c_str(), version);
    } else if (line.rfind("(player_type ", 0) == 0) {
      vemo::PlayerTypeSet::instance().insert(
          vemo::PlayerType(vemo::ServerParam::i(), line.c_str(), version));
    }
  }
  S_loaded = true;
  return true;
}

std::size_t allocationCount() { return S_allocation_count; }

void setAllocationCounter(benchmark::State& state, std::size_t before) {
  // Zero iterations count as one, which avoids dividing by zero.
  const double iterations = static_cast<double>(state.iterations() ? state.iterations() : 1);
  state.counters["allocs_per_cycle"] = static_cast<double>(allocationCount() - before) / iterations;
}

void beginCollect() { VEMO_BENCH_TOGGLE_COLLECT(); }

void endCollect() { VEMO_BENCH_TOGGLE_COLLECT(); }

}  // namespace vemo_bench
