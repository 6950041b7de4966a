// Baseline/Fetch: the naive fetch floor. One texel fetched and stored per
// pixel, addressed by a precomputed map of 16-bit Texture offsets (those of
// tunnel1's frame at the benchmarks' first frame time).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_frames.h"
#include "render/trace_grid.h"

namespace {

void BaselineFetch(benchmark::State& state) {
  const std::vector<uint8_t> texture = bench::CheckerTexture();
  const render::TexelOffsets offsets =
      bench::TexelOffsets(render::kTunnel1Tracer, bench::FrameTime(bench::kFirstFrame));
  std::vector<uint8_t> frame(kSegBytes);
  for (auto _ : state) {
    const uint8_t* tex = texture.data();
    const uint16_t* map = offsets.data();
    uint8_t* out = frame.data();
    // Eight pixels a step, so that the loop's own count and branch hardly
    // weigh in the floor.
    for (int p = 0; p < 64000; p += 8) {
      for (int k = 0; k < 8; ++k) out[p + k] = tex[map[p + k]];
    }
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BaselineFetch)->Name("Baseline/Fetch");

}  // namespace
