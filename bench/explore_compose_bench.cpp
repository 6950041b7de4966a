// Explore/Compose: one picture of the explorer with everything on, as it is
// composed 70 times a second while playing: tunnel1's frame, the exact
// trace with the texel error and its figures, the heat map, the ray grid,
// the block edges and the on-screen display's lines, at 320 × 200. Beside
// Baseline/ExactTrace, the exact trace alone, in the same run.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/bench_frames.h"
#include "explore/compose.h"
#include "explore/programs.h"
#include "explore/text.h"
#include "render/shades.h"

namespace {

void ExploreCompose(benchmark::State& state) {
  std::vector<uint8_t> texture = bench::CheckerTexture();
  texture.resize(kSegBytes);
  PaletteTable palette{};
  for (int i = 0; i < 32; ++i) palette[i] = PaletteEntry{uint8_t(2 * i), uint8_t(63 - 2 * i), uint8_t(i)};
  render::BuildShades(palette);
  auto traces = std::make_unique<explore::FrameTraces>();
  explore::State shown;
  shown.program = 1;
  shown.view = explore::View::Heat;
  shown.grid = shown.blocks = true;
  explore::Picture picture;
  explore::Readings readings;
  const render::TracerConfig& config = *explore::Program(shown.program).tracer;
  int n = 0;
  for (auto _ : state) {
    const double t = bench::FrameTime(bench::kFirstFrame + n);
    explore::TraceProgram(t, config, SegBuffer{texture.data()}, *traces);
    explore::TraceExact(t, config, SegBuffer{texture.data()}, *traces);
    readings.figures = explore::Measure(*traces, palette);
    explore::ComposePicture(shown, *traces, palette, &picture);
    const std::vector<std::string> status = explore::StatusLines(shown, readings, *traces);
    n = (n + 1) % bench::kFrameCount;
    benchmark::DoNotOptimize(picture.rgb.data());
    benchmark::DoNotOptimize(status.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ExploreCompose)->Name("Explore/Compose");

}  // namespace
