#include "bench/bench_frames.h"

namespace bench {

double FrameTime(int n) { return n * 0.02; }

render::TexelOffsets TexelOffsets(const render::TracerConfig& config, double t) {
  std::vector<uint8_t> grid(kSegBytes), frame(kSegBytes);
  render::TexelOffsets offsets;
  render::DrawnTexelOffsets(t, config, SegBuffer{grid.data()}, SegBuffer{frame.data()}, offsets);
  return offsets;
}

}  // namespace bench
