// Frame/tunnelN in WebAssembly, where Google Benchmark is not to be had:
// one whole frame (TraceGrid) through the same frame times and texture as
// the native Frame/tunnelN, timed by a plain loop on the monotonic clock.
// Each figure is the best of kRounds rounds of at least kRoundNanoseconds,
// in nanoseconds per frame, printed as Google Benchmark prints its own.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/bench_frames.h"
#include "render/trace_grid.h"

namespace {

constexpr int kRounds = 5;
constexpr double kRoundNanoseconds = 200e6;

volatile uint8_t g_sink;  // keeps the frames from being optimised away

double NanosecondsPerFrame(const render::TracerConfig& config) {
  std::vector<uint8_t> texture = bench::CheckerTexture();
  std::vector<uint8_t> grid(kSegBytes), frame(kSegBytes);
  using Clock = std::chrono::steady_clock;
  double best = 1e300;
  int n = 0;
  for (int round = 0; round < kRounds; ++round) {
    const Clock::time_point start = Clock::now();
    long frames = 0;
    double elapsed = 0;
    do {
      render::TraceGrid(bench::FrameTime(bench::kFirstFrame + n), config,
                        SegBuffer{texture.data()}, SegBuffer{grid.data()},
                        SegBuffer{frame.data()});
      g_sink = frame[frames % kSegBytes];
      n = (n + 1) % bench::kFrameCount;
      ++frames;
      elapsed = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    } while (elapsed < kRoundNanoseconds);
    best = std::min(best, elapsed / double(frames));
  }
  return best;
}

}  // namespace

int main() {
  const render::TracerConfig* const configs[] = {&render::kTunnel1Tracer, &render::kTunnel2Tracer,
                                                 &render::kTunnel3Tracer, &render::kTunnel4Tracer,
                                                 &render::kTunnel5Tracer};
  for (int k = 0; k < 5; ++k) {
    std::printf("Frame/tunnel%d %12.0f ns\n", k + 1, NanosecondsPerFrame(*configs[k]));
  }
  return 0;
}
