#include "render/passes/blocks_sse2.h"

#if defined(TUNNEL_FILL_BLOCK_SSE2)

#include <emmintrin.h>

#include <variant>

#include "render/fill.h"
#include "render/passes/block_steps.h"
#include "render/passes/every_fill.h"
#include "render/passes/lanes_sse2.h"

namespace render {

namespace {

// The coordinates of a lane added as the fill adds them: each 16-bit half on
// its own or as one 32-bit PackedCoord, the depth's carry passing into the
// angle.
template <Additions kAdds>
__m128i Sum(__m128i a, __m128i b) {
  return kAdds == Additions::kPerHalf ? _mm_add_epi16(a, b) : _mm_add_epi32(a, b);
}

// [0, x, 2x, 3x] for x broadcast to the four lanes.
template <Additions kAdds>
__m128i Multiples(__m128i x) {
  const __m128i odd = _mm_setr_epi32(0, -1, 0, -1);
  const __m128i high = _mm_setr_epi32(0, 0, -1, -1);
  return Sum<kAdds>(_mm_and_si128(x, odd), _mm_and_si128(Sum<kAdds>(x, x), high));
}

__m128i Broadcast(__m128i packed) { return _mm_shuffle_epi32(packed, 0); }

__m128i Cell(SegBuffer grid, uint16_t offset) {
  return _mm_cvtsi32_si128(int(grid.Read32(offset)));
}

// Eighth of q − p for each 16-bit half on its own (Eighth), or of the 32-bit
// difference with each half then shifted on its own (EighthOfHalves).
__m128i EighthsPerHalf(__m128i p, __m128i q) { return _mm_srai_epi16(_mm_sub_epi16(q, p), 3); }
__m128i EighthsOfPacked(__m128i p, __m128i q) { return _mm_srai_epi16(_mm_sub_epi32(q, p), 3); }

// The Texture offsets of eight PackedCoords, pixels 0..3 in `left` and 4..7
// in `right`: the integer byte of each half (bits 8..15 and 24..31) moved
// down and packed, depth byte low, angle byte high.
__m128i TexelOffsets(__m128i left, __m128i right) {
  return _mm_packus_epi16(_mm_srli_epi16(left, 8), _mm_srli_epi16(right, 8));
}

// An 8 × 8 block from its top-left PackedCoord and steps (each in the low
// lane), drawn at `out`, 320 bytes per row.
template <Additions kAdds>
void DrawBlock8(__m128i tl, __m128i h, __m128i v, __m128i dh, SegBuffer texture, uint8_t* out) {
  h = Broadcast(h);
  dh = Broadcast(dh);
  const __m128i fourH = Sum<kAdds>(Sum<kAdds>(h, h), Sum<kAdds>(h, h));
  const __m128i fourDh = Sum<kAdds>(Sum<kAdds>(dh, dh), Sum<kAdds>(dh, dh));
  // Row 0: TL + c × h; from row to row each pixel moves by v + c × dh.
  __m128i left = Sum<kAdds>(Broadcast(tl), Multiples<kAdds>(h));
  __m128i right = Sum<kAdds>(left, fourH);
  const __m128i leftStep = Sum<kAdds>(Broadcast(v), Multiples<kAdds>(dh));
  const __m128i rightStep = Sum<kAdds>(leftStep, fourDh);
  for (int r = 0; r < 8; ++r) {
    const __m128i offsets = TexelOffsets(left, right);
    CopyTexels<8>(offsets, texture, out);
    left = Sum<kAdds>(left, leftStep);
    right = Sum<kAdds>(right, rightStep);
    out += 320;
  }
}

// The last top-left pixel offsets whose block stays clear of the end of the
// frame's SegBuffer. A block starting further on wraps round to its start
// (no block of a frame does) and is left to the reference interpolator.
constexpr uint16_t kLastUnwrapped8 = 65536 - (7 * 320 + 8);

// The corners of an 8 × 8 block as PackedCoords, their halves exchanged
// first when the cells hold the angle low.
struct Corners {
  __m128i tl, tr, bl, br;
};

Corners ReadCorners(SegBuffer grid, uint16_t cellOffset, bool angleLow) {
  Corners k{Cell(grid, cellOffset), Cell(grid, uint16_t(cellOffset + 4)),
            Cell(grid, uint16_t(cellOffset + 256)), Cell(grid, uint16_t(cellOffset + 260))};
  if (angleLow) {
    const auto swap = [](__m128i c) { return _mm_shufflelo_epi16(c, _MM_SHUFFLE(2, 3, 0, 1)); };
    k = Corners{swap(k.tl), swap(k.tr), swap(k.bl), swap(k.br)};
  }
  return k;
}

// Steps from each coordinate's own differences, as the 8 × 8 interpolator
// forms them.
template <Additions kAdds>
void DrawWithStepsPerHalf(const Corners& k, SegBuffer texture, uint8_t* out) {
  const __m128i h = EighthsPerHalf(k.tl, k.tr);
  const __m128i dh = EighthsPerHalf(h, EighthsPerHalf(k.bl, k.br));
  DrawBlock8<kAdds>(k.tl, h, EighthsPerHalf(k.tl, k.bl), dh, texture, out);
}

// An 8 × 8 block of `kFill` whose pixels from `out` on stay clear of the end
// of the frame's SegBuffer, from its top-left cell at `cell`: corner cells
// become PackedCoords, steps are formed and added as the fill's row says.
template <BlockFill kFill>
[[gnu::always_inline]] inline void DrawBlock8At(SegBuffer texture, SegBuffer grid, uint16_t cell,
                                                uint8_t* out) {
  constexpr Additions kAdds = FillOf(kFill).additions;
  if constexpr (CellsOf(kFill) == CellFormat::kBytes) {
    // Byte cells: the steps of their wrapped byte differences, formed in
    // scalars.
    const BlockSteps s = StepsAt<kFill>(grid, cell);
    const auto lane = [](uint32_t x) { return _mm_cvtsi32_si128(int(x)); };
    return DrawBlock8<kAdds>(lane(s.tl), lane(s.h), lane(s.v), lane(s.dh), texture, out);
  }
  const Corners k = ReadCorners(grid, cell, CellsOf(kFill) == CellFormat::kAngleLow);
  if constexpr (StepsOfPackedCorners(kFill)) {
    const __m128i h = EighthsOfPacked(k.tl, k.tr);
    DrawBlock8<kAdds>(k.tl, h, EighthsOfPacked(k.tl, k.bl),
                      EighthsOfPacked(h, EighthsOfPacked(k.bl, k.br)), texture, out);
  } else {
    DrawWithStepsPerHalf<kAdds>(k, texture, out);
  }
}

// The 8 × 8 block of `kFill` at the reference interpolator's arguments; a
// block that runs round the end of the frame's SegBuffer is the reference's
// own.
template <BlockFill kFill>
void FillBlock8x8AtOffsets(SegBuffer texture, SegBuffer grid, uint16_t cellOffset, SegBuffer frame,
                           uint16_t pixelOffset) {
  constexpr FillBlockAtOffsets kReference = std::get<FillBlockAtOffsets>(FillOf(kFill).coarse);
  if (pixelOffset > kLastUnwrapped8) return kReference(texture, grid, cellOffset, frame, pixelOffset);
  DrawBlock8At<kFill>(texture, grid, cellOffset, &frame[pixelOffset]);
}
template <BlockFill kFill>
void FillBlock8x8AtIndex(int16_t blockCol, int16_t blockRow, SegBuffer texture, SegBuffer grid,
                         SegBuffer frame) {
  constexpr FillBlockAtIndex kReference = std::get<FillBlockAtIndex>(FillOf(kFill).coarse);
  const uint16_t out = uint16_t(blockRow * 2560 + blockCol * 8);
  if (out > kLastUnwrapped8) return kReference(blockCol, blockRow, texture, grid, frame);
  DrawBlock8At<kFill>(texture, grid, uint16_t(blockRow * 256 + blockCol * CellBytes(CellsOf(kFill))),
                      &frame[out]);
}

}  // namespace

constinit const std::array<BlockInterpolator, kFills.size()> kFillBlocks8x8Sse2 =
    ForEveryFill([](auto fill) -> BlockInterpolator {
      constexpr BlockFill kFill = decltype(fill)::value;
      if constexpr (std::holds_alternative<FillBlockAtOffsets>(FillOf(kFill).coarse)) {
        return FillBlock8x8AtOffsets<kFill>;
      } else {
        return FillBlock8x8AtIndex<kFill>;
      }
    });

namespace {

// Every block of the frame drawn by kDraw, blocks of kSize pixels a side
// from cells of kCellBytes, in one loop: no block of a frame runs round the
// end of its buffers.
template <int kSize, int kCellBytes, void (*kDraw)(SegBuffer, SegBuffer, uint16_t, uint8_t*)>
void FramePassOf(SegBuffer texture, SegBuffer grid, SegBuffer frame) {
  for (int blockRow = 0; blockRow < 200 / kSize; ++blockRow) {
    for (int blockCol = 0; blockCol < 320 / kSize; ++blockCol) {
      kDraw(texture, grid, uint16_t(blockRow * 256 + blockCol * kCellBytes),
            &frame[uint16_t((blockRow * 320 + blockCol) * kSize)]);
    }
  }
}

}  // namespace

namespace {

// Every fill's 8 × 8 blocks.
constexpr auto kCoarsePasses = ForEveryFill([](auto fill) -> FramePass {
  constexpr BlockFill kFill = decltype(fill)::value;
  return FramePassOf<8, CellBytes(CellsOf(kFill)), DrawBlock8At<kFill>>;
});

}  // namespace

FramePass FramePassSse2(BlockFill fill, int16_t blockSize) {
  return blockSize == 8 ? kCoarsePasses[size_t(fill)] : nullptr;
}

}  // namespace render

#endif  // TUNNEL_FILL_BLOCK_SSE2
