// Frame/, Trace/ and Fill/tunnelN and Explore/Compose in WebAssembly, where
// Google Benchmark is not to be had: the same passes, frame times and
// texture as the native entries of those names (a whole frame, its grid pass
// alone, its block pass alone from the grid of the first frame time; the
// explorer's picture with everything on), timed by a plain loop on the
// monotonic clock. Each figure is the best of kRounds rounds of at least
// kRoundNanoseconds, in nanoseconds per pass, printed as Google Benchmark
// prints its own.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "bench/bench_frames.h"
#include "bench/explore_picture.h"
#include "render/recipe.h"
#include "render/trace_grid.h"

namespace {

constexpr int kRounds = 5;
constexpr double kRoundNanoseconds = 200e6;

volatile uint8_t g_sink;  // keeps the frames from being optimised away

struct Buffers {
  std::vector<uint8_t> texture = bench::CheckerTexture();
  std::vector<uint8_t> grid = std::vector<uint8_t>(kSegBytes);
  std::vector<uint8_t> frame = std::vector<uint8_t>(kSegBytes);
};

enum class Pass { kFrame, kTrace, kFill };

// Runs `pass` once for frame time number n.
void Run(Pass pass, const render::TracerConfig& config, Buffers& b, int n) {
  const SegBuffer texture{b.texture.data()}, grid{b.grid.data()}, frame{b.frame.data()};
  const double t = bench::FrameTime(bench::kFirstFrame + n);
  switch (pass) {
    case Pass::kFrame: return render::TraceGrid(t, config, texture, grid, frame);
    case Pass::kTrace: return render::TraceCells(t, config, grid);
    case Pass::kFill: return render::DrawBlocks(config, texture, grid, frame);
  }
}

// The best of kRounds rounds of `run(n, passes)` (n: the frame time number,
// passes: how many ran before in the round), in nanoseconds a pass.
template <typename Run>
double NanosecondsPer(Run run) {
  using Clock = std::chrono::steady_clock;
  double best = 1e300;
  int n = 0;
  for (int round = 0; round < kRounds; ++round) {
    const Clock::time_point start = Clock::now();
    long passes = 0;
    double elapsed = 0;
    do {
      run(n, passes);
      n = (n + 1) % bench::kFrameCount;
      ++passes;
      elapsed = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    } while (elapsed < kRoundNanoseconds);
    best = std::min(best, elapsed / double(passes));
  }
  return best;
}

double NanosecondsPerPass(Pass pass, const render::TracerConfig& config) {
  Buffers b;
  render::TraceCells(bench::FrameTime(bench::kFirstFrame), config, SegBuffer{b.grid.data()});
  return NanosecondsPer([&](int n, long passes) {
    Run(pass, config, b, n);
    g_sink = b.frame[passes % kSegBytes] ^ b.grid[passes % kSegBytes];
  });
}

// Explore/Compose: the explorer's picture with everything on.
double NanosecondsPerPicture() {
  bench::ExplorePicture picture;
  return NanosecondsPer([&](int n, long passes) {
    picture.Compose(n);
    g_sink = picture.picture().rgb[size_t(passes) % picture.picture().rgb.size()] ^
             uint8_t(picture.status().size());
  });
}

}  // namespace

int main() {
  const render::TracerConfig* const configs[] = {&render::kTunnel1Tracer, &render::kTunnel2Tracer,
                                                 &render::kTunnel3Tracer, &render::kTunnel4Tracer,
                                                 &render::kTunnel5Tracer};
  const struct {
    const char* name;
    Pass pass;
  } passes[] = {{"Frame", Pass::kFrame}, {"Trace", Pass::kTrace}, {"Fill", Pass::kFill}};
  for (const auto& pass : passes) {
    for (int k = 0; k < 5; ++k) {
      std::printf("%s/tunnel%d %12.0f ns\n", pass.name, k + 1,
                  NanosecondsPerPass(pass.pass, *configs[k]));
    }
  }
  std::printf("Explore/Compose %12.0f ns\n", NanosecondsPerPicture());
  return 0;
}
