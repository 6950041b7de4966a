// Terminal/Frame: building one terminal frame from the virtual display, and
// the bytes it takes, for a 160 × 60 and an 80 × 30 terminal, in 24-bit and
// 256-colour form. The pictures are tunnel1's frames 50 and 51 through a
// synthetic texture of the 32 base colours and their shades: "changing"
// alternates the two, as a flight does; "whole" draws every cell after a
// clear, as after a resize.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "apps/deliverable.h"
#include "pcx/palette.h"
#include "platform/display.h"
#include "encode/terminal_cells.h"
#include "render/shades.h"
#include "render/trace_grid.h"

namespace {

using encode::TerminalColours;
using platform::VirtualDisplay;

// The display after tunnel1 has drawn its frame at `time`.
VirtualDisplay TunnelPicture(double time) {
  std::vector<uint8_t> texture(kSegBytes), grid(kSegBytes), frame(kSegBytes);
  for (int a = 0; a < 256; ++a) {  // bands round the tunnel, rings along it, in colours 0..31
    for (int d = 0; d < 256; ++d) {
      texture[a * 256 + d] = uint8_t((a / 16 + d / 32) % 2 * 16 + (a + d) / 32 % 16);
    }
  }
  PaletteTable palette{};
  for (int i = 0; i < 32; ++i) palette[i] = {uint8_t(i * 2), uint8_t(63 - i), uint8_t(i % 16 * 4)};
  render::BuildShades(palette);
  render::TraceGrid(time, *demo::kDeliverables[0].tracer, SegBuffer{texture.data()},
                    SegBuffer{grid.data()}, SegBuffer{frame.data()});
  VirtualDisplay display;
  display.mode = platform::VideoMode::Graphics;
  for (int i = 0; i < 256; ++i) {
    display.colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
  }
  display.colourVersion = 1;
  std::copy(frame.begin(), frame.begin() + platform::kScreenBytes, display.memory.begin());
  return display;
}

void TerminalFrame(benchmark::State& state) {
  const encode::TerminalSize size{int(state.range(0)), int(state.range(1))};
  const auto colours = state.range(2) ? encode::TerminalColours::Direct : encode::TerminalColours::Palette256;
  const bool whole = state.range(3) != 0;
  static const VirtualDisplay pictures[2] = {TunnelPicture(1.00), TunnelPicture(1.02)};
  encode::TerminalFrameEncoder encoder(colours);
  std::string_view frame;
  frame = encoder.Encode(pictures[1].memory.data(), pictures[1].colours, size);
  size_t bytes = 0;
  int next = 0;
  for (auto _ : state) {
    if (whole) encoder.Invalidate();
    frame = encoder.Encode(pictures[next].memory.data(), pictures[next].colours, size);
    next ^= 1;
    bytes += frame.size();
    benchmark::DoNotOptimize(frame.data());
  }
  state.SetBytesProcessed(int64_t(bytes));
  state.counters["bytes/frame"] = double(bytes) / double(state.iterations());
}
BENCHMARK(TerminalFrame)
    ->Name("Terminal/Frame")
    ->ArgNames({"columns", "rows", "direct", "whole"})
    ->ArgsProduct({{160}, {60}, {1, 0}, {0, 1}})
    ->ArgsProduct({{80}, {30}, {1, 0}, {0, 1}});

}  // namespace
