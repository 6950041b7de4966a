// Exact/WxH/threads:N: the exact trace at the display's resolution, every
// pixel its own ray, traced and looked up in the texture, on N threads (all:
// every core's), beside Baseline/ExactTrace (the same trace at 320 × 200,
// one thread) in the same run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_frames.h"
#include "render/exact_frame.h"
#include "render/recipe.h"
#include "render/trace_grid.h"

namespace {

void Exact(benchmark::State& state, int width, int height, int threads) {
  std::vector<uint8_t> texture = bench::CheckerTexture();
  std::vector<uint8_t> indices(size_t(width) * size_t(height));
  int n = 0;
  for (auto _ : state) {
    render::ExactFrameIndices(bench::FrameTime(bench::kFirstFrame + n), render::kTunnel1Tracer,
                              SegBuffer{texture.data()}, width, height, threads, indices.data());
    n = (n + 1) % bench::kFrameCount;
    benchmark::DoNotOptimize(indices.data());
    benchmark::ClobberMemory();
  }
  state.counters["pixels/s"] = benchmark::Counter(double(width) * height, benchmark::Counter::kIsIterationInvariantRate);
}

struct Case {
  int width, height, threads;  // threads 0: all
};
constexpr Case kCases[] = {{320, 200, 1}, {1920, 1080, 1}, {3840, 2160, 1}, {3840, 2160, 2}, {3840, 2160, 4}, {3840, 2160, 0}};

const bool kRegistered = [] {
  for (const Case c : kCases) {
    const std::string name = "Exact/" + std::to_string(c.width) + "x" + std::to_string(c.height) +
                             "/threads:" + (c.threads ? std::to_string(c.threads) : "all");
    benchmark::RegisterBenchmark(name.c_str(), [c](benchmark::State& state) {
      Exact(state, c.width, c.height, c.threads);
    })->Unit(benchmark::kMillisecond)->UseRealTime();
  }
  return true;
}();

}  // namespace
