// Drawing a block with each texture coordinate in its own 16-bit 8.8
// accumulator: the inner loop of the interpolators that keep the two apart.
#pragma once

#include <cstdint>

#include "pc/seg_buffer.h"
#include "render/fixed_point.h"

namespace render {

// One coordinate's interpolation across a block. All values are 16-bit
// patterns added modulo 65536; the steps are signed.
struct AxisSteps {
  uint16_t rowStart;    // 8.8 coordinate at the first pixel of the current row
  uint16_t step;        // 8.8 change per pixel along the current row
  uint16_t stepChange;  // change of `step` from one row to the next
  uint16_t rowStep;     // 8.8 change of `rowStart` from one row to the next
};

// Steps of one 8.8 coordinate across a block kWidth pixels wide from its
// values at the four corners: each a kWidth-th of a wrapped difference.
template <int kWidth>
constexpr AxisSteps CornerSteps(uint16_t tl, uint16_t tr, uint16_t bl, uint16_t br) {
  const uint16_t step = StepOver<kWidth>(tl, tr);
  return AxisSteps{tl, step, StepOver<kWidth>(step, StepOver<kWidth>(bl, br)),
                   StepOver<kWidth>(tl, bl)};
}

// Writes the kSize × kSize pixels from frame offset `out` on (320 bytes per
// row). Pixel (c, r) gets the texel at angle byte × 256 + depth byte of
// rowStart + r × rowStep + c × (step + r × stepChange), for each coordinate.
template <int kSize>
void DrawSeparateAxes(AxisSteps angle, AxisSteps depth, SegBuffer texture, SegBuffer frame,
                      uint16_t out) {
  for (int r = 0; r < kSize; ++r) {
    uint16_t a = angle.rowStart;
    uint16_t d = depth.rowStart;
    for (int c = 0; c < kSize; ++c) {
      frame[uint16_t(out + c)] = texture[uint16_t((a & 0xFF00) | d >> 8)];
      a += angle.step;
      d += depth.step;
    }
    angle.rowStart += angle.rowStep;
    depth.rowStart += depth.rowStep;
    angle.step += angle.stepChange;
    depth.step += depth.stepChange;
    out += 320;
  }
}

}  // namespace render
