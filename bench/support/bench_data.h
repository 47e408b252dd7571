#ifndef VEMO_BENCH_SUPPORT_BENCH_DATA_H
#define VEMO_BENCH_SUPPORT_BENCH_DATA_H

#include <cstddef>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

namespace benchmark {
class State;
}

namespace vemo_bench {

// Every line of bench/data/<name>, without line ends; empty when the file is
// missing (the benchmark then reports an error and skips).
std::vector<std::string> readDataLines(const std::string& name);

// Fills the process-wide server parameters, player parameters and player
// types from the real server's messages in bench/data/seed7-params.txt.
// False when the file is missing.
bool loadRealServerParams();

// Number of heap allocations made by this process so far (every global
// operator new counts one).
std::size_t allocationCount();

// Reports the allocations made since before (an allocationCount() taken just
// before the timed loop) per iteration, as the counter "allocs_per_cycle".
void setAllocationCounter(benchmark::State& state, std::size_t before);

// Under valgrind's callgrind started with --collect-atstart=no, instructions
// are counted only between beginCollect() and endCollect(): put them around
// a timed loop. Natively (or built without valgrind's header) they do nothing.
void beginCollect();
void endCollect();

// Iterations of the variants registered for instruction counts: ten passes
// over the 99 views of the data, so that every view weighs the same.
const int INSTRUCTION_ITERATIONS = 990;

// Registers a benchmark twice: timed over as many iterations as the library
// picks, and once more over INSTRUCTION_ITERATIONS for instruction counts.
#define VEMO_BENCHMARK_TWICE(fn) \
  BENCHMARK(fn);                 \
  BENCHMARK(fn)->Iterations(vemo_bench::INSTRUCTION_ITERATIONS)

// Discards everything written to a stream while alive, so that the coach's
// progress lines do not reach the benchmark's output.
class SilenceStream {
 public:
  explicit SilenceStream(std::ostream& os) : M_os(os), M_saved(os.rdbuf(&M_null)) {}
  ~SilenceStream() { M_os.rdbuf(M_saved); }
  SilenceStream(const SilenceStream&) = delete;
  SilenceStream& operator=(const SilenceStream&) = delete;

 private:
  class NullBuffer : public std::streambuf {
   protected:
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  };
  NullBuffer M_null;
  std::ostream& M_os;
  std::streambuf* M_saved;
};

}  // namespace vemo_bench

#endif
