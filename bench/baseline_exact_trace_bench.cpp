// Baseline/ExactTrace: what the grid saves. tunnel1's frame traced exactly,
// one ray per pixel with its camera and arithmetic (the ray through pixel
// (x, y) is (x / 8 − 20, y / 8 − 12, 128), as grid point (i, j) is pixel
// (8j, 8i)), each wall point's coordinates taken to whole texels, and the
// texel stored: the trace tunnel-compare measures the programs against.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_frames.h"
#include "render/frame_texels.h"
#include "render/recipe.h"
#include "render/trace_grid.h"

namespace {

void BaselineExactTrace(benchmark::State& state) {
  const std::vector<uint8_t> texture = bench::CheckerTexture();
  std::vector<uint8_t> frame(kSegBytes);
  render::TexelOffsets offsets;
  int n = 0;
  for (auto _ : state) {
    render::ExactTexelOffsets(bench::FrameTime(bench::kFirstFrame + n), render::kTunnel1Tracer,
                              offsets);
    for (int p = 0; p < 64000; ++p) frame[p] = texture[offsets[p]];
    n = (n + 1) % bench::kFrameCount;
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BaselineExactTrace)->Name("Baseline/ExactTrace");

}  // namespace
