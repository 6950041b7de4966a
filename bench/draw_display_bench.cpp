// Draw/ComposeDisplay/W/H/help: a 320 × 200 scene with two status lines
// (and, with help 1, the explorer's help) composed at a display of W × H
// pixels (the smallest window, the window's default and a full-HD screen),
// as the window display does for every scene it shows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "draw/display_picture.h"
#include "explore/keys.h"

namespace {

void ComposeDisplay(benchmark::State& state) {
  const int width = int(state.range(0)), height = int(state.range(1));
  std::vector<uint8_t> picture(320 * 200 * 3);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(i * 7);
  const std::vector<std::string> status{"tunnel3  frame 173  speed 1.00\u00d7  paused",
                                        "render 412 \u00b5s  PSNR 31.20 dB  mean 0.143 texels"};
  const std::vector<std::string> help = state.range(2) ? explore::HelpLines() : std::vector<std::string>{};
  const draw::HelpPaging paging{0, explore::HelpMore()};
  std::vector<uint8_t> display(size_t(width) * height * 3);
  for (auto _ : state) {
    draw::ComposeDisplay(picture.data(), 320, 200, status, help,
                         draw::RgbView(display.data(), width, height), paging);
    benchmark::DoNotOptimize(display.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ComposeDisplay)
    ->Name("Draw/ComposeDisplay")
    ->Args({320, 200, 0})
    ->Args({320, 200, 1})
    ->Args({960, 720, 0})
    ->Args({960, 720, 1})
    ->Args({1920, 1080, 0})
    ->Args({1920, 1080, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
