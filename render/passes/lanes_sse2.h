// Small SSE2 lane helpers that the block passes in SSE2 lanes share
// (render/passes/blocks_sse2.cpp, render/passes/rows_4x4_sse2.cpp,
// render/passes/byte_steps_sse2.h). Included only where those lanes exist
// (TUNNEL_FILL_BLOCK_SSE2).
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "pc/seg_buffer.h"

namespace render {

// WrapStep<kWidth> of each 16-bit lane's wrapped byte difference d
// (−128 .. 127): 256 / kWidth × d, except that half a turn (−128) counts as
// +128. WrapDeltas: the 4-pixel step, 64 × d.
template <int kWidth>
[[gnu::always_inline]] inline __m128i WrapSteps(__m128i d) {
  static_assert(kWidth == 8 || kWidth == 4);
  constexpr int kShift = kWidth == 8 ? 5 : 6;
  const __m128i halfTurn = _mm_and_si128(_mm_cmpeq_epi16(d, _mm_set1_epi16(-128)),
                                         _mm_set1_epi16(int16_t(0x100 << kShift)));
  return _mm_add_epi16(_mm_slli_epi16(d, kShift), halfTurn);
}
[[gnu::always_inline]] inline __m128i WrapDeltas(__m128i d) { return WrapSteps<4>(d); }

// Copies the texels at the kCount (4 or 8) 16-bit offsets in the low lanes
// of `offsets` to out[0 .. kCount − 1], the offsets stored and read back
// one by one (which compilers turn into word extracts: fewer operations
// than shifting them out of 64-bit registers).
template <int kCount>
[[gnu::always_inline]] inline void CopyTexels(__m128i offsets, SegBuffer texture, uint8_t* out) {
  alignas(16) uint16_t o[8];
  _mm_store_si128(reinterpret_cast<__m128i*>(o), offsets);
  for (int k = 0; k < kCount; ++k) out[k] = texture[o[k]];
}

}  // namespace render
