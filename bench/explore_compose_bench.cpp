// Explore/Compose: one picture of the explorer with everything on
// (bench/explore_picture.h), beside Baseline/ExactTrace, the exact trace
// alone, in the same run.
#include <benchmark/benchmark.h>

#include "bench/bench_frames.h"
#include "bench/explore_picture.h"

namespace {

void ExploreCompose(benchmark::State& state) {
  bench::ExplorePicture picture;
  int n = 0;
  for (auto _ : state) {
    picture.Compose(n);
    n = (n + 1) % bench::kFrameCount;
    benchmark::DoNotOptimize(picture.picture().rgb.data());
    benchmark::DoNotOptimize(picture.status().data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ExploreCompose)->Name("Explore/Compose");

}  // namespace
