// The exact trace of a frame at any size: the 320 × 200 screen drawn at
// width × height pixels, one ray for every pixel, each pixel the texel its
// own ray hits. At 320 × 200 it is the exact trace of frame_texels.h.
#pragma once

#include <cstdint>
#include <functional>

#include "pc/seg_buffer.h"
#include "render/tracer_config.h"

namespace render {

inline constexpr int kMaxExactWidth = 7680, kMaxExactHeight = 4320;

// Receives row y of the trace, its `width` texels; called once for every
// row, from several threads at once.
using ExactRowSink = std::function<void(int y, const uint16_t* texels)>;

// Traces every pixel of the width × height trace of the frame for time t
// (1 ≤ width ≤ kMaxExactWidth, 1 ≤ height ≤ kMaxExactHeight; any other
// size traces nothing), the rays in SIMD lanes, the rows on up to `threads`
// threads (0: every core's); the texels do not depend on the number.
//
// Pixel (x, y)'s top left corner lies at screen point (sx, sy) = (x × 320 /
// width, y × 200 / height) of the 320 × 200 screen (each a product of
// integers, then one division) and casts the ray (sx / blockSize −
// forwardCol, sy / blockSize − forwardRow, 128), divided by its length
// sqrt((X² + Y²) + Z²) where the configuration normalises its rays; its
// texel is ExactTexel(cellFormat, TraceRay(...)) of that ray, bit for bit.
// At 320 × 200 each is the ray and texel of ExactTexelOffsets.
void TraceExactFrame(double t, const TracerConfig& config, int width, int height, int threads,
                     const ExactRowSink& row);

// The trace's colour indices through `texture` into `indices` (width ×
// height, rows top to bottom).
void ExactFrameIndices(double t, const TracerConfig& config, SegBuffer texture, int width,
                       int height, int threads, uint8_t* indices);

}  // namespace render
