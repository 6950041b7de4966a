// The block pass of the 4 × 4 interpolators a row of blocks at a time, in
// SSE2 lanes (x86-64, and WebAssembly through emscripten's SSE2 header):
// tunnel2's, of byte cells, and the fills of 32-bit cells on the fine grid.
//
// A 4 × 4 block has too few pixels to pay for its own steps and stores, so
// the steps of eight neighbouring blocks are formed together, one block to
// a 16-bit lane (byte cells) or a 32-bit lane (32-bit cells, a PackedCoord
// each), from two rows of cells; each frame row's Texture offsets are
// gathered in pixel order and its texels then fetched one by one, as a
// precomputed offset map would have them fetched.
#pragma once

#include <cstdint>

#include "render/block_interpolator.h"
#include "render/fill.h"

namespace render {

// The frame pass that draws exactly the blocks of `fill` when they are
// 4 × 4 (every fill's on the fine grid) and the build has SSE2 lanes;
// otherwise nullptr.
FramePass RowPass4x4For(BlockFill fill, int16_t blockSize);

}  // namespace render
