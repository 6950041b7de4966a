// Window/ConvertFrame: the 64000 colour indices of a frame through the colour
// lookup into texture pixels. Window/Present: the whole present path of the
// window display in its default 960 × 720 window: conversion, texture upload,
// drawing at 4:3 and the present, without vsync (as tunnel3 to tunnel5 run).
// Present needs a display: run under `xvfb-run -a` where there is none (SDL
// then draws with whatever renderer the X server offers, often software); it
// is skipped when no window can be opened.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/backend.h"
#include "encode/argb.h"

namespace {

using platform::VirtualDisplay;

// Two different frames of neighbouring pixels that differ, in 256 colours.
VirtualDisplay TestDisplay(int frame) {
  VirtualDisplay display;
  display.mode = platform::VideoMode::Graphics;
  for (int i = 0; i < 256; ++i) {
    display.colours[i] = {uint8_t(i & 63), uint8_t((i >> 2) & 63), uint8_t(63 - (i & 63))};
  }
  display.colourVersion = 1;
  for (int i = 0; i < platform::kScreenBytes; ++i) {
    display.memory[i] = uint8_t(i * 7 + i / platform::kScreenWidth * 13 + frame);
  }
  return display;
}

void ConvertFrame(benchmark::State& state) {
  const VirtualDisplay display = TestDisplay(0);
  const encode::ColourLookup lookup = encode::BuildColourLookup(display.colours);
  std::vector<uint32_t> pixels(platform::kScreenBytes);
  for (auto _ : state) {
    encode::ConvertFrame(display.memory.data(), lookup, pixels.data(),
                           platform::kScreenWidth * 4);
    benchmark::DoNotOptimize(pixels.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * platform::kScreenBytes);
}
BENCHMARK(ConvertFrame)->Name("Window/ConvertFrame");

void Present(benchmark::State& state) {
  std::string error;
  const std::unique_ptr<platform::Backend> backend =
      platform::OpenWindowBackend(platform::BackendOptions{"window-present-bench", false}, &error);
  if (!backend) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  const VirtualDisplay displays[2] = {TestDisplay(0), TestDisplay(1)};
  backend->EnterGraphics(displays[0]);
  int next = 1;
  for (auto _ : state) {
    backend->Present(displays[next]);
    next ^= 1;
  }
  backend->LeaveGraphics();
  backend->Restore();
}
BENCHMARK(Present)->Name("Window/Present")->Unit(benchmark::kMicrosecond)->UseRealTime();

// The lanes Window/ConvertFrame measures, as TUNNEL_SIMD caps them.
const bool kContext = [] {
  benchmark::AddCustomContext("window colour conversion",
                              encode::LanesName(encode::ChosenLanes()));
  return true;
}();

}  // namespace
