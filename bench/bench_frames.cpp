/*
 * Gives benchmarks repeatable input: frame times, the texel offsets of a drawn frame, and a
 * display already holding a traced one. Each call works in buffers of its own, so no state passes
 * from one call to the next.
 */
#include "bench/bench_frames.h"

#include <algorithm>

#include "pc/palette.h"
#include "render/recipe.h"
#include "render/shades.h"
#include "render/trace_grid.h"

namespace bench {

double FrameTime(int n) { return n * 0.02; }

render::TexelOffsets TexelOffsets(const render::TracerConfig& config, double t) {
  std::vector<uint8_t> grid(kSegBytes), frame(kSegBytes);
  render::TexelOffsets offsets;
  render::DrawnTexelOffsets(t, config, SegBuffer{grid.data()}, SegBuffer{frame.data()}, offsets);
  return offsets;
}

platform::VirtualDisplay TunnelDisplay(double time) {
  std::vector<uint8_t> texture(kSegBytes), grid(kSegBytes), frame(kSegBytes);
  for (int a = 0; a < 256; ++a) {  // bands round the tunnel, rings along it, in colours 0..31
    for (int d = 0; d < 256; ++d) {
      // The first term picks 0 or 16, the second adds 0 to 15: a = 16, d = 16 gives 16 + 1 = 17.
      texture[a * 256 + d] = uint8_t((a / 16 + d / 32) % 2 * 16 + (a + d) / 32 % 16);
    }
  }
  PaletteTable palette{};
  for (int i = 0; i < 32; ++i) palette[i] = {uint8_t(i * 2), uint8_t(63 - i), uint8_t(i % 16 * 4)};
  render::BuildShades(palette);
  render::TraceGrid(time, render::kTunnel1Tracer, SegBuffer{texture.data()},
                    SegBuffer{grid.data()}, SegBuffer{frame.data()});
  platform::VirtualDisplay display;
  display.mode = platform::VideoMode::Graphics;
  for (int i = 0; i < 256; ++i) {
    display.colours[i] = {palette[i].red, palette[i].green, palette[i].blue};
  }
  display.colourVersion = 1;
  // The frame buffer is a whole segment; only its first kScreenBytes bytes go to the display.
  std::copy(frame.begin(), frame.begin() + platform::kScreenBytes, display.memory.begin());
  return display;
}

}  // namespace bench
