// Baseline/Copy: presenting a frame headless, that is copying the 64000-byte
// frame from the program's frame buffer to the display memory.
#include <benchmark/benchmark.h>

#include "platform/machine.h"
#include "screen/screen.h"

namespace {

void BaselineCopy(benchmark::State& state) {
  if (screen::AllocBuffers()) {
    state.SkipWithError("no memory for the buffers");
    return;
  }
  screen::ClearBuffer(screen::FrameSeg, 7);
  for (auto _ : state) {
    screen::CopyBuffer(screen::FrameSeg, screen::DisplaySeg);
    benchmark::DoNotOptimize(platform::ScreenMemory());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * screen::kFrameBytes);
}
BENCHMARK(BaselineCopy)->Name("Baseline/Copy");

}  // namespace
