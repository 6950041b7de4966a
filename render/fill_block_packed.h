// The register block interpolators of the three packed fills: blocks drawn
// with both texture coordinates of a pixel in one 32-bit PackedCoord (angle
// in the high half, depth in the low half), advanced by one 32-bit addition
// per pixel. The
// carry out of the depth half passes into the angle half; that coupling is
// part of the picture these interpolators draw.
//
// Each draws exactly the block whose top-left GridCell is at `cellOffset` of
// `grid` (corners at +4, +256, +260) and whose top-left pixel is at
// `pixelOffset` of `frame` (8 rows of 8 pixels, 320 bytes apart). The 4 × 4
// ones draw the blocks of the fine grid in the same way: corners at +4,
// +512, +516 (its rows of 81 cells are 512 bytes apart), 4 rows of 4 pixels,
// each step a quarter of a difference where the 8 × 8 ones take an eighth.
#pragma once

#include <cstdint>

#include "pc/seg_buffer.h"

namespace render {

// packed-angle-low: cells with the angle in the low half, so each corner's
// two halves are exchanged into a PackedCoord (angle high, depth low);
// steps are eighths of each coordinate's own difference.
void FillBlockPackedAngleLow8x8(SegBuffer texture, SegBuffer grid, uint16_t cellOffset,
                                SegBuffer frame, uint16_t pixelOffset);

// packed-depth-low: cells with the depth in the low half, PackedCoords as
// they stand; steps as FillBlockPackedAngleLow8x8 forms them.
void FillBlockPackedDepthLow8x8(SegBuffer texture, SegBuffer grid, uint16_t cellOffset,
                                SegBuffer frame, uint16_t pixelOffset);

// packed-borrow: cells with the depth in the low half; steps are 32-bit
// differences of the packed corners, each half then shifted on its own, so a
// borrow out of the depth half lowers the angle half of a step by one.
void FillBlockPackedBorrow8x8(SegBuffer texture, SegBuffer grid, uint16_t cellOffset,
                              SegBuffer frame, uint16_t pixelOffset);

// The same for 4 × 4 blocks of the fine grid.
void FillBlockPackedAngleLow4x4(SegBuffer texture, SegBuffer grid, uint16_t cellOffset,
                                SegBuffer frame, uint16_t pixelOffset);
void FillBlockPackedDepthLow4x4(SegBuffer texture, SegBuffer grid, uint16_t cellOffset,
                                SegBuffer frame, uint16_t pixelOffset);
void FillBlockPackedBorrow4x4(SegBuffer texture, SegBuffer grid, uint16_t cellOffset,
                              SegBuffer frame, uint16_t pixelOffset);

}  // namespace render
