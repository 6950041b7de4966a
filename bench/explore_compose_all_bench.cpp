// Explore/ComposeAll: the all view with everything on, as it is composed 70
// times a second while playing: the five programs' frames through one
// camera, the one exact trace they share and the fine grid's own, each
// one's texels against its trace with its figures, the five heat maps with
// the ray grid and the block edges over them, the exact tile and the
// labels, at 976 × 460; beside Baseline/ExactTrace, the exact trace alone,
// in the same run.
//
// Explore/ComposeAllFloor: what the view cannot do without, alone: the two
// exact traces' texels (in SIMD lanes, on one thread), the five grid passes
// and the fifteen block passes (each program's frame and its two passes
// through textures that spell out the texels), nothing looked up, measured
// or drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>

#include "bench/bench_frames.h"
#include "explore/all_view.h"
#include "render/exact_frame.h"
#include "render/shades.h"
#include "render/trace_grid.h"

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

void ExploreComposeAllFloor(benchmark::State& state) {
  std::vector<uint8_t> texture = bench::CheckerTexture();
  texture.resize(kSegBytes);
  const SegBuffer bytes{texture.data()};
  const render::AngleBase camera = explore::State{}.recipe.camera;
  const auto grid = std::make_unique<std::array<uint8_t, kSegBytes>>();
  const auto frame = std::make_unique<std::array<uint8_t, kSegBytes>>();
  const auto exact = std::make_unique<render::TexelOffsets>();
  int n = 0;
  for (auto _ : state) {
    const double t = bench::FrameTime(bench::kFirstFrame + n);
    for (int program = 1; program <= explore::kProgramTiles; ++program) {
      const render::TracerConfig config = render::TracerFor(explore::TileRecipe(program, camera));
      render::TraceGrid(t, config, bytes, SegBuffer{grid->data()}, SegBuffer{frame->data()});
      for (int pass = 0; pass < 2; ++pass) render::DrawBlocks(config, bytes, SegBuffer{grid->data()}, SegBuffer{frame->data()});
    }
    for (const int program : {1, 2}) {  // the coarse grid's rays, the fine grid's
      render::TraceExactFrame(t, render::TracerFor(explore::TileRecipe(program, camera)), 320, 200, 1,
                              [&](int y, const uint16_t* texels) {
                                std::copy(texels, texels + 320, exact->data() + 320 * y);
                              });
    }
    n = (n + 1) % bench::kFrameCount;
    benchmark::DoNotOptimize(frame->data());
    benchmark::DoNotOptimize(exact->data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ExploreComposeAllFloor)->Name("Explore/ComposeAllFloor");

}  // namespace
