// Frame/tunnelN: one whole frame (TraceGrid); Trace/tunnelN: its grid pass
// alone; Fill/tunnelN: its block pass alone. Frame and Trace fly through
// kFrameCount successive frame times; Fill draws from the grid of one of them.
// Recipe/GRID,RAYS,CAMERA,FILL: the whole frame of each of the 40 recipes,
// the five programs' among them, beside the programs in the same run.
// Drift/tunnelN/F: the whole frame through the flight's frames F .. F + 511
// at the frame loop's own times, from early in a flight to frame 10^9: a
// frame costs the same however long the flight has been.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "timing/rate.h"
#include "bench/bench_frames.h"
#include "cpu/simd.h"
#include "explore/timeline.h"
#include "render/passes/choose.h"
#include "render/ray_cells.h"
#include "render/recipe.h"
#include "render/trace_grid.h"
#include "render/tracer_config.h"

namespace {

using render::TracerConfig;

struct Buffers {
  std::vector<uint8_t> texture = bench::CheckerTexture();
  std::vector<uint8_t> grid = std::vector<uint8_t>(kSegBytes);
  std::vector<uint8_t> frame = std::vector<uint8_t>(kSegBytes);
  SegBuffer Texture() { return SegBuffer{texture.data()}; }
  SegBuffer Grid() { return SegBuffer{grid.data()}; }
  SegBuffer Frame() { return SegBuffer{frame.data()}; }
};

void Frame(benchmark::State& state, const TracerConfig* config) {
  Buffers b;
  int n = 0;
  for (auto _ : state) {
    render::TraceGrid(bench::FrameTime(bench::kFirstFrame + n), *config, b.Texture(), b.Grid(),
                      b.Frame());
    n = (n + 1) % bench::kFrameCount;
    benchmark::DoNotOptimize(b.frame.data());
    benchmark::ClobberMemory();
  }
}

void Drift(benchmark::State& state, const TracerConfig* config, int64_t first) {
  Buffers b;
  std::vector<double> times{explore::TimeOfFrame(first)};
  while (times.size() < size_t(bench::kFrameCount)) {
    times.push_back(timing::AdvanceTime(times.back()));
  }
  size_t n = 0;
  for (auto _ : state) {
    render::TraceGrid(times[n], *config, b.Texture(), b.Grid(), b.Frame());
    n = (n + 1) % times.size();
    benchmark::DoNotOptimize(b.frame.data());
    benchmark::ClobberMemory();
  }
}

void Trace(benchmark::State& state, const TracerConfig* config) {
  Buffers b;
  int n = 0;
  for (auto _ : state) {
    render::TraceCells(bench::FrameTime(bench::kFirstFrame + n), *config, b.Grid());
    n = (n + 1) % bench::kFrameCount;
    benchmark::DoNotOptimize(b.grid.data());
    benchmark::ClobberMemory();
  }
}

void Fill(benchmark::State& state, const TracerConfig* config) {
  Buffers b;
  render::TraceCells(bench::FrameTime(bench::kFirstFrame), *config, b.Grid());
  for (auto _ : state) {
    render::DrawBlocks(*config, b.Texture(), b.Grid(), b.Frame());
    benchmark::DoNotOptimize(b.frame.data());
    benchmark::ClobberMemory();
  }
}

const TracerConfig* const kConfigs[] = {&render::kTunnel1Tracer, &render::kTunnel2Tracer,
                                        &render::kTunnel3Tracer, &render::kTunnel4Tracer,
                                        &render::kTunnel5Tracer};

// Registered in the order Frame, Trace, Fill for tunnel1 .. tunnel5, then
// Drift and the recipes; the
// context names the cap and the block pass each program's figures measure.
const bool kRegistered = [] {
  if (const auto problem = cpu::SimdCapProblem()) {
    std::fprintf(stderr, "%s\n", problem->c_str());
    std::exit(2);
  }
  benchmark::AddCustomContext("TUNNEL_SIMD cap", cpu::SimdName(cpu::SimdCap()));
  benchmark::AddCustomContext("grid pass loops", render::ChosenRayLoops());
  for (int k = 0; k < 5; ++k) {
    benchmark::AddCustomContext("block pass tunnel" + std::to_string(k + 1),
                                render::PassFor(kConfigs[k]->fill, kConfigs[k]->blockSize, cpu::SimdCap()).name);
  }
  using Run = void (*)(benchmark::State&, const TracerConfig*);
  const struct {
    const char* kind;
    Run run;
  } passes[] = {{"Frame", Frame}, {"Trace", Trace}, {"Fill", Fill}};
  for (const auto& pass : passes) {
    for (int k = 0; k < 5; ++k) {
      const std::string name = std::string(pass.kind) + "/tunnel" + std::to_string(k + 1);
      benchmark::RegisterBenchmark(name.c_str(), pass.run, kConfigs[k]);
    }
  }
  for (int k = 0; k < 5; ++k) {
    for (int64_t first : {int64_t(1), int64_t(1'000'000), int64_t(13'500'000),
                          int64_t(100'000'000), int64_t(1'000'000'000)}) {
      const std::string name =
          "Drift/tunnel" + std::to_string(k + 1) + "/" + std::to_string(first);
      benchmark::RegisterBenchmark(name.c_str(), Drift, kConfigs[k], first);
    }
  }
  // Every recipe, the five programs' among them, in the order of the words.
  static std::vector<TracerConfig> recipes;  // kept for the benchmarks' lifetime
  std::vector<std::string> names;
  const auto count = [](render::Ingredient ingredient) {
    return int(render::IngredientWords(ingredient).size());
  };
  for (int grid = 0; grid < count(render::Ingredient::kGrid); ++grid) {
    for (int rays = 0; rays < count(render::Ingredient::kRays); ++rays) {
      for (int camera = 0; camera < count(render::Ingredient::kCamera); ++camera) {
        for (const render::FillRow& fill : render::kFills) {
          const render::Recipe recipe{render::GridSize(grid), render::RayKind(rays),
                                      render::AngleBase(camera), fill.fill};
          recipes.push_back(render::TracerFor(recipe));
          names.push_back("Recipe/" + render::FormatRecipe(recipe));
        }
      }
    }
  }
  for (size_t k = 0; k < recipes.size(); ++k) {
    benchmark::RegisterBenchmark(names[k].c_str(), Frame, &recipes[k]);
  }
  return true;
}();

}  // namespace
