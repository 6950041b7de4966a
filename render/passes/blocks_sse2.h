// The block interpolators in SSE2 lanes, on x86-64 (where SSE2 is part of
// every processor) and in WebAssembly, whose SIMD instructions emscripten's
// SSE2 header maps these integer operations onto one for one. Each draws
// exactly the pixels of its fill's reference interpolator (render/fill.h).
//
// Instead of stepping each coordinate pixel by pixel, a row's coordinates
// are formed together from the closed form of those steps: pixel (c, r) of a
// block has TL + r × v + c × (h + r × dh), modulo 65536 for each 16-bit
// coordinate on its own, or modulo 2^32 for a PackedCoord whose depth
// carries into its angle. One lane holds one pixel's two coordinates as a
// PackedCoord (angle in the high half, depth in the low half), so that the
// two integer bytes of every lane, gathered, are the pixels' Texture offsets.
#pragma once

// TUNNEL_PORTABLE_RENDER builds the portable path alone, so that tests can
// check it where these lanes exist.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__wasm_simd128__)) && \
    !defined(TUNNEL_PORTABLE_RENDER)
#define TUNNEL_FILL_BLOCK_SSE2 1

#include <array>
#include <cstddef>
#include <cstdint>
#include <variant>

#include "pc/seg_buffer.h"
#include "render/block_interpolator.h"
#include "render/fill.h"

namespace render {

// Every fill's 8 × 8 block interpolator, taking its reference interpolator's
// arguments (render/fill.h) and drawing exactly that one's pixels.
extern const std::array<BlockInterpolator, kFills.size()> kFillBlocks8x8Sse2;

// Block (blockCol, blockRow) of a frame of the coarse grid drawn by kFill's
// interpolator above: for the passes that take most blocks another way and
// leave the rest to these.
template <BlockFill kFill>
inline void FillBlock8x8Sse2(int blockCol, int blockRow, SegBuffer texture, SegBuffer grid,
                             SegBuffer frame) {
  const BlockInterpolator& fill = kFillBlocks8x8Sse2[size_t(kFill)];
  if constexpr (std::holds_alternative<FillBlockAtOffsets>(FillOf(kFill).coarse)) {
    const uint16_t cell = uint16_t(blockRow * 256 + blockCol * CellBytes(CellsOf(kFill)));
    (*std::get_if<FillBlockAtOffsets>(&fill))(texture, grid, cell, frame,
                                               uint16_t(blockRow * 2560 + blockCol * 8));
  } else {
    (*std::get_if<FillBlockAtIndex>(&fill))(int16_t(blockCol), int16_t(blockRow), texture, grid,
                                             frame);
  }
}

// The frame pass that draws, in one loop of inlined blocks, exactly the
// 8 × 8 blocks of `fill` (a call per block would weigh in a pass of 1000
// blocks); nullptr for the fine grid's 4 × 4 blocks, which the rows pass
// (rows_4x4_sse2.h) draws wherever these lanes are.
FramePass FramePassSse2(BlockFill fill, int16_t blockSize);

}  // namespace render

#endif  // __SSE2__ && (__x86_64__ || __wasm_simd128__) && !TUNNEL_PORTABLE_RENDER
