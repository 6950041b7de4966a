// The block pass of the 8 × 8 interpolators through small texture windows,
// in WebAssembly's 128-bit SIMD lanes with its byte swizzles.
//
// As the AVX2 pass (render/passes/tables_avx2.h) does it in 256-bit lanes:
// the texels of a block that fit up to four tables of 16 consecutive texels
// of a row (render/passes/texture_tables.h) are looked up in those tables, the
// rest drawn texel by texel by their SSE2 interpolator. A swizzle gives 0
// for an index past its table's 16 bytes, so each pixel's texel is the OR
// of the tables' answers, once each index is taken relative to the table.
#pragma once

#include <cstdint>

#include "render/block_interpolator.h"
#include "render/fill.h"

namespace render {

// The frame pass that draws exactly the blocks of `fill`, block for block,
// when they are 8 × 8, the fill's row asks for these tables (the fills
// whose blocks nearly all fit them) and the build has WebAssembly's SIMD
// lanes; otherwise nullptr.
FramePass SwizzlePassFor(BlockFill fill, int16_t blockSize);

}  // namespace render
