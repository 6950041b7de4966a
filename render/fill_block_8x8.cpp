#include "render/fill_block_8x8.h"

#include "render/fixed_point.h"
#include "render/separate_axes.h"

namespace render {

namespace {

// Steps of one 8.8 coordinate from its values at the four corners.
AxisSteps EighthSteps(uint16_t tl, uint16_t tr, uint16_t bl, uint16_t br) {
  const uint16_t step = Eighth(tl, tr);
  return AxisSteps{tl, step, Eighth(step, Eighth(bl, br)), Eighth(tl, bl)};
}

}  // namespace

void FillBlock8x8(int16_t blockCol, int16_t blockRow, SegBuffer texture, SegBuffer grid,
                  SegBuffer frame) {
  const uint16_t out = uint16_t(blockRow * 2560 + blockCol * 8);
  const uint16_t cell = uint16_t(blockRow * 256 + blockCol * 4);
  const uint32_t tl = grid.Read32(cell);
  const uint32_t tr = grid.Read32(uint16_t(cell + 4));
  const uint32_t bl = grid.Read32(uint16_t(cell + 256));
  const uint32_t br = grid.Read32(uint16_t(cell + 260));
  // Angle in the low half, depth in the high half.
  const AxisSteps angle = EighthSteps(uint16_t(tl), uint16_t(tr), uint16_t(bl), uint16_t(br));
  const AxisSteps depth = EighthSteps(uint16_t(tl >> 16), uint16_t(tr >> 16), uint16_t(bl >> 16),
                                      uint16_t(br >> 16));
  DrawSeparateAxes<8>(angle, depth, texture, frame, out);
}

}  // namespace render
