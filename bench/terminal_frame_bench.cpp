// Terminal/Frame: building one terminal frame from the virtual display, and
// the bytes it takes, for a 160 × 60 and an 80 × 30 terminal, in 24-bit and
// 256-colour form. The pictures are tunnel1's frames 50 and 51 through a
// synthetic texture of the 32 base colours and their shades: "changing"
// alternates the two, as a flight does; "whole" draws every cell after a
// clear, as after a resize.
#include <benchmark/benchmark.h>

#include <string_view>

#include "bench/bench_frames.h"
#include "encode/terminal_cells.h"

namespace {

using encode::TerminalColours;
using platform::VirtualDisplay;

void TerminalFrame(benchmark::State& state) {
  const encode::TerminalSize size{int(state.range(0)), int(state.range(1))};
  const auto colours = state.range(2) ? encode::TerminalColours::Direct : encode::TerminalColours::Palette256;
  const bool whole = state.range(3) != 0;
  static const VirtualDisplay pictures[2] = {bench::TunnelDisplay(1.00), bench::TunnelDisplay(1.02)};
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
