// What the renderer benchmarks share: a texture, the flight's frame times and
// the texel offsets of a real frame.
#pragma once

#include <cstdint>
#include <vector>

#include "render/frame_texels.h"
#include "render/tracer_config.h"
#include "tests/checker_texture.h"

namespace bench {

// The golden frames' texture; a benchmark's speed does not depend on the
// values, only on the offsets.
using testing_support::CheckerTexture;

// The time of frame n of a flight (n × 0.02): benchmarks cycle through
// frames kFirstFrame .. kFirstFrame + kFrameCount − 1, a stretch of flight
// with the camera turned well away from its start.
inline constexpr int kFirstFrame = 1000;
inline constexpr int kFrameCount = 512;
double FrameTime(int n);

// The Texture offset (angle byte × 256 + depth byte) that the configuration
// draws at each of the 64000 pixels of the frame for time t.
render::TexelOffsets TexelOffsets(const render::TracerConfig& config, double t);

}  // namespace bench
