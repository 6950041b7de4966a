// The block pass of the reference interpolators in plain arithmetic, for
// processors without the SIMD passes (WebAssembly, other platforms): every
// block of the frame in one loop, without a call per block, each pixel
// addressed directly (no block of a frame runs round the end of its
// buffers). It draws exactly the pixels the interpolator draws block by
// block.
#pragma once

#include <cstdint>

#include "render/block_interpolator.h"
#include "render/fill.h"

namespace render {

// The frame pass of `fill`'s blocks of `blockSize` (8 or 4): every fill has one.
FramePass PortablePassFor(BlockFill fill, int16_t blockSize);

}  // namespace render
