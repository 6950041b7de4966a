#include "render/passes/choose.h"

#include "render/passes/blocks_portable.h"
#include "render/passes/blocks_sse2.h"
#include "render/passes/rows_4x4_sse2.h"
#include "render/passes/tables_avx2.h"
#include "render/passes/tables_wasm.h"
#include "render/passes/windows_avx512.h"

namespace render {

// Widest first: texture windows in AVX-512 permutes, texture tables in AVX2
// shuffles or in WebAssembly's swizzles, rows of 4 × 4 blocks, the SIMD
// blocks in one loop; with no SIMD lanes (built or allowed) the reference
// blocks in one loop.
NamedPass PassFor(BlockFill fill, int16_t blockSize, cpu::Simd cap) {
  using cpu::Simd;
#if defined(TUNNEL_FILL_BLOCK_SSE2)
  const struct {
    Simd level;
    const char* name;
    FramePass (*passFor)(BlockFill, int16_t);
  } kWidestFirst[] = {
      {Simd::kAvx512, "texture windows (AVX-512 VBMI)", WindowPassFor},
      {Simd::kAvx2, "texture tables (AVX2)", ShufflePassFor},
      {Simd::kSse2, "texture tables (WebAssembly SIMD)", SwizzlePassFor},
      {Simd::kSse2, "rows of 4x4 blocks (SSE2)", RowPass4x4For},
      {Simd::kSse2, "SIMD blocks (SSE2)", FramePassSse2},
  };
  for (const auto& pass : kWidestFirst) {
    if (pass.level > cap) continue;
    if (const FramePass draw = pass.passFor(fill, blockSize)) return {draw, pass.name};
  }
#else
  (void)cap;
#endif
  return {PortablePassFor(fill, blockSize), "portable blocks"};
}

FramePass FramePassFor(BlockFill fill, int16_t blockSize) {
  return PassFor(fill, blockSize, cpu::SimdCap()).draw;
}

}  // namespace render
