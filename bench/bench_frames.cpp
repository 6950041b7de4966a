#include "bench/bench_frames.h"

#include "render/trace_grid.h"

namespace bench {

double FrameTime(int n) { return n * 0.02; }

std::vector<uint16_t> TexelOffsets(const render::TracerConfig& config, double t) {
  // Drawn twice, through a texture that holds each texel's row and then one
  // that holds its column.
  std::vector<uint8_t> rows(kSegBytes), cols(kSegBytes), grid(kSegBytes), frame(kSegBytes);
  for (uint32_t k = 0; k < kSegBytes; ++k) {
    rows[k] = uint8_t(k >> 8);
    cols[k] = uint8_t(k);
  }
  std::vector<uint16_t> offsets(64000);
  const SegBuffer g{grid.data()}, f{frame.data()};
  render::TraceGrid(t, config, SegBuffer{rows.data()}, g, f);
  for (int p = 0; p < 64000; ++p) offsets[p] = uint16_t(frame[p] << 8);
  render::TraceGrid(t, config, SegBuffer{cols.data()}, g, f);
  for (int p = 0; p < 64000; ++p) offsets[p] |= frame[p];
  return offsets;
}

}  // namespace bench
