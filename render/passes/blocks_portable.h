// The block pass of the reference interpolators in plain arithmetic, for
// processors without the SIMD passes (WebAssembly, other platforms): every
// block of the frame in one loop, without a call per block, each pixel
// addressed directly (no block of a frame runs round the end of its
// buffers). It draws exactly the pixels the interpolator draws block by
// block.
#pragma once

#include "render/block_interpolator.h"

namespace render {

// The frame pass for `fill` when it is one of the reference interpolators
// (the five programs' and those of their fills on the other grid);
// otherwise nullptr.
FramePass PortablePassFor(const BlockInterpolator& fill);

}  // namespace render
