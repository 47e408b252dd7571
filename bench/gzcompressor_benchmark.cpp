// Cost of compressing and inflating one real global view, as the client does
// for every datagram once compression is agreed. The argument is the level.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/support/bench_data.h"
#include "vemo/gz/gzcompressor.h"

namespace {

// The file is read on the first call only, and both benchmarks then share the one vector. A
// missing file leaves it empty, so haveViews() has to pass before a caller touches views[0].
const std::vector<std::string>& playOnViews() {
  static const std::vector<std::string> S_views =
      vemo_bench::readDataLines("seed7-playon-views.txt");
  return S_views;
}

bool haveViews(benchmark::State& state) {
  if (playOnViews().empty()) {
    state.SkipWithError("bench/data is missing");
    return false;
  }
  return true;
}

// The datagram as sent: the text and its terminating NUL.
int datagramLength(const std::string& view) { return static_cast<int>(view.size()) + 1; }

void BM_GzCompressView(benchmark::State& state) {
  if (!haveViews(state)) {
    return;
  }
  const std::vector<std::string>& views = playOnViews();
  vemo::GZCompressor compressor(static_cast<int>(state.range(0)));
  std::string out;
  // One compression ahead of the count, so that the growth of out on first use is not charged to
  // the loop.
  compressor.compress(views[0].c_str(), datagramLength(views[0]), out);
  std::size_t i = 0;
  std::size_t compressed = 0;
  const std::size_t allocations = vemo_bench::allocationCount();
  for (auto _ : state) {
    compressor.compress(views[i].c_str(), datagramLength(views[i]), out);
    compressed += out.size();
    if (++i == views.size()) {
      i = 0;
    }
  }
  vemo_bench::setAllocationCounter(state, allocations);
  // Compressed bytes over text bytes, with the first view's length standing for that of each view.
  // 1000 iterations that put out 500000 bytes, with a first view of 2000 characters, give 0.25;
  // smaller means tighter.
  state.counters["size_ratio"] =
      static_cast<double>(compressed) / static_cast<double>(state.iterations() * views[0].size());
}
BENCHMARK(BM_GzCompressView)->Arg(1)->Arg(6)->Arg(9);

void BM_GzDecompressView(benchmark::State& state) {
  if (!haveViews(state)) {
    return;
  }
  const std::vector<std::string>& views = playOnViews();
  vemo::GZCompressor compressor(static_cast<int>(state.range(0)));
  std::vector<std::string> blocks(views.size());
  for (std::size_t k = 0; k < views.size(); ++k) {
    // The blocks are made before the loop, so the level only shapes the input here and the timing
    // covers inflating alone.
    compressor.compress(views[k].c_str(), datagramLength(views[k]), blocks[k]);
  }
  vemo::GZDecompressor decompressor;
  std::string out;
  // Gives out its buffer before allocations are counted.
  decompressor.decompress(blocks[0].data(), static_cast<int>(blocks[0].size()), out);
  std::size_t i = 0;
  const std::size_t allocations = vemo_bench::allocationCount();
  for (auto _ : state) {
    decompressor.decompress(blocks[i].data(), static_cast<int>(blocks[i].size()), out);
    benchmark::DoNotOptimize(out.data());
    if (++i == blocks.size()) {
      i = 0;
    }
  }
  vemo_bench::setAllocationCounter(state, allocations);
}
BENCHMARK(BM_GzDecompressView)->Arg(1)->Arg(6)->Arg(9);

}  // namespace

BENCHMARK_MAIN();
