// Baseline/LutTunnel: the classic look-up-table tunnel at 320 × 200 with the
// same texture, what a user picks when only speed matters. Each pixel's
// angle byte and depth byte round the screen centre are computed once; a
// frame is one table look-up plus one offset per pixel. It cannot turn its
// camera: the offsets only spin the tunnel and fly along it.
//
// The texture is laid out once as 512 × 512 texels, repeating in both
// directions, so that a byte coordinate plus a byte offset never needs its
// wrap: texel (a + angleShift, d + depthShift) of the 256 × 256 texture is
// byte (a × 512 + d) + (angleShift × 512 + depthShift) of the repeat.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/bench_frames.h"

namespace {

constexpr int kRepeat = 512;  // texels per row and rows of the repeated texture

// Pixel p holds a × 512 + d: the angle a round the screen centre (256 to a
// turn) and the depth d = 8192 / distance from the centre, both as bytes.
std::vector<uint32_t> PixelTable() {
  std::vector<uint32_t> table(64000);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const double dx = x - 159.5, dy = y - 99.5;
      const double turn = std::atan2(dy, dx);  // radians
      const uint32_t angle = uint32_t(std::lround(turn * 128 / 3.141592653589793)) & 255;
      const uint32_t depth = uint32_t(std::lround(8192 / std::sqrt(dx * dx + dy * dy))) & 255;
      table[y * 320 + x] = angle * kRepeat + depth;
    }
  }
  return table;
}

std::vector<uint8_t> RepeatedTexture(const std::vector<uint8_t>& texture) {
  std::vector<uint8_t> repeat(kRepeat * kRepeat);
  for (int a = 0; a < kRepeat; ++a) {
    for (int d = 0; d < kRepeat; ++d) {
      repeat[a * kRepeat + d] = texture[(a & 255) * 256 + (d & 255)];
    }
  }
  return repeat;
}

void BaselineLutTunnel(benchmark::State& state) {
  const std::vector<uint8_t> repeat = RepeatedTexture(bench::CheckerTexture());
  const std::vector<uint32_t> table = PixelTable();
  std::vector<uint8_t> frame(kSegBytes);
  int n = 0;
  for (auto _ : state) {
    // A turn in 256 frames, three texels deeper each frame.
    const uint8_t* shifted = repeat.data() + (n & 255) * kRepeat + (3 * n & 255);
    const uint32_t* t = table.data();
    uint8_t* out = frame.data();
    for (int p = 0; p < 64000; p += 8) {
      for (int k = 0; k < 8; ++k) out[p + k] = shifted[t[p + k]];
    }
    n = (n + 1) % bench::kFrameCount;
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BaselineLutTunnel)->Name("Baseline/LutTunnel");

}  // namespace
