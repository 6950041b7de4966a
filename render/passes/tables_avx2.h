// The block pass of the 8 × 8 interpolators through small texture windows,
// in AVX2 lanes with byte shuffles, on x86-64 processors that have AVX2.
//
// Most blocks read texels of one or two texture rows, a few texels apart.
// The pass bounds the rows and columns a block's coordinates reach
// (render/passes/block_reach.h), loads that window as up to four tables of 16
// consecutive texels of a row, each in both halves of a register, and looks
// all 64 pixels up in them with byte shuffles, blending the tables' results
// by each pixel's table. A block whose texels fit no such window, or run
// round the end of a texture row, is drawn texel by texel by its SSE2
// interpolator. Either way every pixel gets exactly the texel its
// interpolator gives it.
#pragma once

#include <cstdint>

#include "render/block_interpolator.h"
#include "render/fill.h"

namespace render {

// The frame pass that draws exactly the blocks of `fill`, block for block,
// when they are 8 × 8 (every fill's on the coarse grid) and this processor
// has AVX2; otherwise nullptr.
FramePass ShufflePassFor(BlockFill fill, int16_t blockSize);

}  // namespace render
