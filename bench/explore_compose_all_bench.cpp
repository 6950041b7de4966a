// Explore/ComposeAll: the all view with everything on, as it is composed 70
// times a second while playing: the five programs' frames through one
// camera, the one exact trace they share, each one's texels against it with
// its figures, the five heat maps with the ray grid and the block edges over
// them, the exact tile and the labels, at 976 × 460; beside
// Baseline/ExactTrace, the exact trace alone, in the same run.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_frames.h"
#include "explore/all_view.h"
#include "render/shades.h"

namespace {

void ExploreComposeAll(benchmark::State& state) {
  std::vector<uint8_t> texture = bench::CheckerTexture();
  texture.resize(kSegBytes);
  PaletteTable palette{};
  for (int i = 0; i < 32; ++i) palette[i] = PaletteEntry{uint8_t(2 * i), uint8_t(63 - 2 * i), uint8_t(i)};
  render::BuildShades(palette);
  explore::State shown;
  shown.view = explore::View::All;
  shown.heatTiles = shown.grid = shown.blocks = true;
  const auto all = std::make_unique<explore::AllTraces>();
  explore::Picture picture;
  int n = 0;
  for (auto _ : state) {
    const double t = bench::FrameTime(bench::kFirstFrame + n);
    explore::TraceAllPrograms(t, shown.recipe.camera, SegBuffer{texture.data()}, *all);
    explore::TraceAllExact(t, shown.recipe.camera, SegBuffer{texture.data()}, palette, *all);
    explore::ComposeAll(shown, *all, palette, &picture);
    n = (n + 1) % bench::kFrameCount;
    benchmark::DoNotOptimize(picture.rgb.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ExploreComposeAll)->Name("Explore/ComposeAll");

}  // namespace
