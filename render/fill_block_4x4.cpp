/*
 * Draws one block by stepping both coordinates from its four corner cells.
 */
#include "render/fill_block_4x4.h"

namespace render {

void FillBlock4x4(int16_t blockCol, int16_t blockRow, SegBuffer texture, SegBuffer grid,
                  SegBuffer frame) {
  // Four rows of 320 pixels a block row: block (79, 49) starts at 63036, within 16 bits.
  const uint16_t out = uint16_t(blockRow * 1280 + blockCol * 4);
  const uint16_t cell = uint16_t(blockRow * 256 + blockCol * 2);
  const Block4Steps steps = Block4StepsAt(grid, cell);
  DrawSeparateAxes<4>(steps.angle, steps.depth, texture, frame, out);
}

}  // namespace render
