#include "render/passes/choose.h"

#include "render/passes/blocks_portable.h"
#include "render/passes/blocks_sse2.h"
#include "render/passes/rows_4x4_sse2.h"
#include "render/passes/tables_avx2.h"
#include "render/passes/tables_wasm.h"
#include "render/passes/windows_avx512.h"

#if defined(TUNNEL_FILL_BLOCK_SSE2)
#include <variant>

#include "render/fill_block_bytes.h"
#include "render/fill_block_separate.h"
#include "render/fill_block_packed.h"
#endif

namespace render {

namespace {

#if defined(TUNNEL_FILL_BLOCK_SSE2)
// The reference interpolator that draws the pixels of `fill`: itself, or the
// counterpart of an interpolator in SSE2 lanes.
BlockInterpolator ReferenceOf(const BlockInterpolator& fill) {
  if (const auto* f = std::get_if<FillBlockAtIndex>(&fill)) {
    if (*f == FillBlockSeparate8x8Sse2) return FillBlockSeparate8x8;
    if (*f == FillBlockBytes4x4Sse2) return FillBlockBytes4x4;
    return fill;
  }
  const FillBlockAtOffsets f = std::get<FillBlockAtOffsets>(fill);
  if (f == FillBlockPackedAngleLowSse2) return FillBlockPackedAngleLow8x8;
  if (f == FillBlockPackedDepthLowSse2) return FillBlockPackedDepthLow8x8;
  if (f == FillBlockPackedBorrowSse2) return FillBlockPackedBorrow8x8;
  return fill;
}
#else
const BlockInterpolator& ReferenceOf(const BlockInterpolator& fill) { return fill; }
#endif

}  // namespace

// Widest first: texture windows in AVX-512 permutes, texture tables in AVX2
// shuffles or in WebAssembly's swizzles, rows of 4 × 4 blocks, the SIMD
// blocks in one loop; with no SIMD lanes (built or allowed) the reference
// blocks in one loop.
NamedPass PassFor(const BlockInterpolator& fill, cpu::Simd cap) {
  using cpu::Simd;
#if defined(TUNNEL_FILL_BLOCK_SSE2)
  const struct {
    Simd level;
    const char* name;
    FramePass (*passFor)(const BlockInterpolator&);
  } kWidestFirst[] = {
      {Simd::kAvx512, "texture windows (AVX-512 VBMI)", WindowPassFor},
      {Simd::kAvx2, "texture tables (AVX2)", ShufflePassFor},
      {Simd::kSse2, "texture tables (WebAssembly SIMD)", SwizzlePassFor},
      {Simd::kSse2, "rows of 4x4 blocks (SSE2)", RowPass4x4For},
      {Simd::kSse2, "SIMD blocks (SSE2)", FramePassSse2},
  };
  if (cap >= Simd::kSse2) {
    for (const auto& pass : kWidestFirst) {
      if (pass.level > cap) continue;
      if (const FramePass draw = pass.passFor(fill)) return {draw, pass.name};
    }
    return {};
  }
#else
  (void)cap;
#endif
  if (const FramePass draw = PortablePassFor(ReferenceOf(fill))) return {draw, "portable blocks"};
  return {};
}

FramePass FramePassFor(const BlockInterpolator& fill) {
  return PassFor(fill, cpu::SimdCap()).draw;
}

}  // namespace render
