#include "render/fill_block_4x4.h"

#include "render/separate_axes.h"
#include "render/wrap_delta.h"

namespace render {

namespace {

// Steps of one byte coordinate from its values at the four corners. Every
// WrapDelta is a multiple of 64, so the quarter of the step change is exact.
AxisSteps QuarterSteps(uint8_t tl, uint8_t tr, uint8_t bl, uint8_t br) {
  const int16_t step = WrapDelta(tl, tr);
  const int16_t bottomStep = WrapDelta(bl, br);
  return AxisSteps{uint16_t(tl << 8), uint16_t(step),
                   uint16_t(int16_t(uint16_t(bottomStep - step)) >> 2),
                   uint16_t(WrapDelta(tl, bl))};
}

}  // namespace

void FillBlock4x4(int16_t blockCol, int16_t blockRow, SegBuffer texture, SegBuffer grid,
                  SegBuffer frame) {
  const uint16_t out = uint16_t(blockRow * 1280 + blockCol * 4);
  const uint16_t cell = uint16_t(blockRow * 256 + blockCol * 2);
  // Two neighbouring cells in one word: TL angle, TL depth, TR angle, TR depth.
  const uint32_t top = grid.Read32(cell);
  const uint32_t bottom = grid.Read32(uint16_t(cell + 256));
  const AxisSteps angle =
      QuarterSteps(uint8_t(top), uint8_t(top >> 16), uint8_t(bottom), uint8_t(bottom >> 16));
  const AxisSteps depth = QuarterSteps(uint8_t(top >> 8), uint8_t(top >> 24),
                                       uint8_t(bottom >> 8), uint8_t(bottom >> 24));
  DrawSeparateAxes<4>(angle, depth, texture, frame, out);
}

}  // namespace render
