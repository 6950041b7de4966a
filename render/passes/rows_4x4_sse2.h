// The block pass of the 4 × 4 interpolator a row of blocks at a time, in
// SSE2 lanes (x86-64, and WebAssembly through emscripten's SSE2 header).
//
// A 4 × 4 block has too few pixels to pay for its own steps and stores, so
// the steps of eight neighbouring blocks are formed together, one block to
// a 16-bit lane, from two rows of cells; each frame row's Texture offsets
// are gathered in pixel order and its texels then fetched one by one, as a
// precomputed offset map would have them fetched.
#pragma once

#include "render/block_interpolator.h"

namespace render {

// The frame pass that draws exactly the blocks `fill` draws when `fill` is
// FillBlock4x4Sse2 and the build has SSE2 lanes; otherwise nullptr.
FramePass RowPass4x4For(const BlockInterpolator& fill);

}  // namespace render
