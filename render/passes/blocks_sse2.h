// The block interpolators in SSE2 lanes, on x86-64 (where SSE2 is part of
// every processor) and in WebAssembly, whose SIMD instructions emscripten's
// SSE2 header maps these integer operations onto one for one. Each draws exactly the pixels of its reference
// counterpart (fill_block_separate.h, fill_block_bytes.h, fill_block_packed.h),
// takes the same arguments and is chosen in its place by the deliverables'
// TracerConfigs.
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

#include <cstdint>

#include "pc/seg_buffer.h"
#include "render/block_interpolator.h"
#include "render/passes/block_steps.h"

namespace render {

// As FillBlockSeparate8x8.
void FillBlockSeparate8x8Sse2(int16_t blockCol, int16_t blockRow, SegBuffer texture, SegBuffer grid,
                      SegBuffer frame);

// As FillBlockBytes8x8 (the 8 × 8 blocks of byte cells, a recipe's).
void FillBlockBytes8x8Sse2(int16_t blockCol, int16_t blockRow, SegBuffer texture, SegBuffer grid,
                           SegBuffer frame);

// As FillBlockBytes4x4.
void FillBlockBytes4x4Sse2(int16_t blockCol, int16_t blockRow, SegBuffer texture, SegBuffer grid,
                      SegBuffer frame);

// As FillBlockPackedAngleLow8x8, FillBlockPackedDepthLow8x8 and FillBlockPackedBorrow8x8.
void FillBlockPackedAngleLowSse2(SegBuffer texture, SegBuffer grid, uint16_t cellOffset,
                                SegBuffer frame, uint16_t pixelOffset);
void FillBlockPackedDepthLowSse2(SegBuffer texture, SegBuffer grid, uint16_t cellOffset, SegBuffer frame,
                         uint16_t pixelOffset);
void FillBlockPackedBorrowSse2(SegBuffer texture, SegBuffer grid, uint16_t cellOffset,
                               SegBuffer frame, uint16_t pixelOffset);

// The 8 × 8 block at block column `col` and row `row` of the frame, drawn
// by the interpolator above of kind kKind: for the passes that take most
// blocks another way and leave the rest to these.
template <BlockKind kKind>
inline void FillBlockSse2(int col, int row, SegBuffer texture, SegBuffer grid, SegBuffer frame) {
  const uint16_t cell = uint16_t(row * 256 + col * 4), pixel = uint16_t(row * 2560 + col * 8);
  if constexpr (kKind == BlockKind::kSeparate) {
    FillBlockSeparate8x8Sse2(int16_t(col), int16_t(row), texture, grid, frame);
  } else if constexpr (kKind == BlockKind::kBytes) {
    FillBlockBytes8x8Sse2(int16_t(col), int16_t(row), texture, grid, frame);
  } else if constexpr (kKind == BlockKind::kPackedSwapped) {
    FillBlockPackedAngleLowSse2(texture, grid, cell, frame, pixel);
  } else if constexpr (kKind == BlockKind::kPacked) {
    FillBlockPackedDepthLowSse2(texture, grid, cell, frame, pixel);
  } else {
    FillBlockPackedBorrowSse2(texture, grid, cell, frame, pixel);
  }
}

// The frame pass that draws, in one loop of inlined blocks, exactly the
// blocks `fill` draws when it is one of the interpolators above or the 8 × 8
// one of byte cells, FillBlockBytes8x8 (a call per block would weigh in a
// pass of 1000 or 4000 blocks); otherwise nullptr.
FramePass FramePassSse2(const BlockInterpolator& fill);

}  // namespace render

#endif  // __SSE2__ && (__x86_64__ || __wasm_simd128__) && !TUNNEL_PORTABLE_RENDER
