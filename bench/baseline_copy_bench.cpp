// Baseline/Copy: copying the 64000-byte frame, the floor of presenting it.
#include <benchmark/benchmark.h>

#include <vector>

#include "screen/screen.h"

namespace {

void BaselineCopy(benchmark::State& state) {
  std::vector<uint8_t> source(kSegBytes, 7), destination(kSegBytes);
  for (auto _ : state) {
    screen::CopyBuffer(SegBuffer{source.data()}, SegBuffer{destination.data()});
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * screen::kFrameBytes);
}
BENCHMARK(BaselineCopy)->Name("Baseline/Copy");

}  // namespace
