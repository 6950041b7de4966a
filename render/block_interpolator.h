// The two argument lists a block interpolator is called with. Either kind
// draws exactly one block of the FrameBuffer from the four GridCells at its
// corners and the Texture, and keeps nothing between calls.
#pragma once

#include <cstdint>
#include <variant>

#include "pc/seg_buffer.h"

namespace render {

// Finds the block's corner cells and pixels from its block column and row.
using FillBlockAtIndex = void (*)(int16_t blockCol, int16_t blockRow, SegBuffer texture,
                                  SegBuffer grid, SegBuffer frame);

// Is handed the offset of the block's top-left GridCell in `grid` and of its
// top-left pixel in `frame`, both carried along by the caller.
using FillBlockAtOffsets = void (*)(SegBuffer texture, SegBuffer grid, uint16_t cellOffset,
                                    SegBuffer frame, uint16_t pixelOffset);

using BlockInterpolator = std::variant<FillBlockAtIndex, FillBlockAtOffsets>;

// Draws every block of the 320 × 200 frame from the GridCells in `grid`, as
// one interpolator would block by block.
using FramePass = void (*)(SegBuffer texture, SegBuffer grid, SegBuffer frame);

}  // namespace render
