// Baseline/ExactTrace: what the grid saves. One ray per pixel with tunnel1's
// camera and arithmetic (the ray through pixel (x, y) is (x / 8 − 20,
// y / 8 − 12, 128), as grid point (i, j) is pixel (8j, 8i)), each traced as
// exactly as the grid pass traces its points, a frame row at a time, and the
// texel of its cell's integer bytes stored.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_frames.h"
#include "render/camera.h"
#include "render/ray_cells.h"

namespace {

void BaselineExactTrace(benchmark::State& state) {
  const std::vector<uint8_t> texture = bench::CheckerTexture();
  std::vector<uint8_t> frame(kSegBytes);
  render::RayRun rays;
  rays.count = 320;
  uint32_t cells[320];
  int n = 0;
  for (auto _ : state) {
    const render::Camera camera =
        render::MakeCamera(render::AngleBase::kLinear, bench::FrameTime(bench::kFirstFrame + n));
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        rays.x[x] = x / 8.0 - 20;
        rays.y[x] = y / 8.0 - 12;
        rays.z[x] = 128;
      }
      render::TraceRayCells(camera, render::CellFormat::kAngleLow, rays, cells);
      for (int x = 0; x < 320; ++x) {
        // Angle in the low half, depth in the high half: their integer bytes.
        frame[y * 320 + x] = texture[(cells[x] & 0xFF00) | cells[x] >> 24];
      }
    }
    n = (n + 1) % bench::kFrameCount;
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BaselineExactTrace)->Name("Baseline/ExactTrace");

}  // namespace
