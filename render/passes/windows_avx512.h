// The block pass of the 8 × 8 interpolators through texture windows, in
// AVX-512 lanes with byte permutes (AVX512-VBMI), on x86-64 processors that
// have them.
//
// A block's 64 pixels read few texels: its corners lie a few texels apart.
// The pass bounds the texture rows and columns that a block's coordinates
// can reach (they run bilinearly between the corners, so their extremes lie
// at the four corner pixels), loads that window of 128 or 256 texels into
// two or four registers, and looks all 64 pixels up in it with one or two
// permutes. A block whose window is larger, or runs round the end of a
// texture row, is drawn texel by texel. Either way every pixel gets exactly the texel its
// interpolator gives it.
#pragma once

#include "pc/seg_buffer.h"
#include <cstdint>

#include "render/block_interpolator.h"
#include "render/fill.h"

namespace render {

// The frame pass that draws exactly the blocks of `fill`, block for block,
// when they are 8 × 8 (every fill's on the coarse grid) and this processor
// has the lanes; otherwise nullptr.
FramePass WindowPassFor(BlockFill fill, int16_t blockSize);

}  // namespace render
