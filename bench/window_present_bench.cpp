// Window/ConvertFrame: the 64000 colour indices of a frame through the colour
// lookup into texture pixels. Window/Present: the whole present path of the
// window display in its default 960 × 720 window: conversion, texture upload,
// drawing at 4:3 and the present, without vsync (as tunnel3 to tunnel5 run).
// Window/PresentScene: the same for a program that composes its own
// pictures: a 320 × 200 scene with two status lines composed at the window's
// size, uploaded and presented.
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

void PresentScene(benchmark::State& state) {
  platform::BackendOptions options{"window-present-bench", false};
  options.typedInput = true;
  std::string error;
  const std::unique_ptr<platform::Backend> backend = platform::OpenWindowBackend(options, &error);
  if (!backend) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  backend->EnterGraphics(TestDisplay(0));
  platform::Scene scenes[2];
  for (int k = 0; k < 2; ++k) {
    scenes[k].width = platform::kScreenWidth;
    scenes[k].height = platform::kScreenHeight;
    scenes[k].rgb.resize(size_t(platform::kScreenBytes) * 3);
    for (size_t i = 0; i < scenes[k].rgb.size(); ++i) scenes[k].rgb[i] = uint8_t(i * 7 + k);
    scenes[k].status = {"tunnel3  frame " + std::to_string(173 + k) + "  speed 1.00\u00d7",
                        "render 412 \u00b5s  PSNR 31.20 dB  mean 0.143 texels"};
  }
  int next = 1;
  for (auto _ : state) {
    backend->PresentScene(scenes[next]);
    next ^= 1;
  }
  backend->LeaveGraphics();
  backend->Restore();
}
BENCHMARK(PresentScene)->Name("Window/PresentScene")->Unit(benchmark::kMicrosecond)->UseRealTime();

// The lanes Window/ConvertFrame measures, as TUNNEL_SIMD caps them.
const bool kContext = [] {
  benchmark::AddCustomContext("window colour conversion",
                              encode::LanesName(encode::ChosenLanes()));
  return true;
}();

}  // namespace
