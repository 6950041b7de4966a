#include "render/passes/choose.h"

#include "render/passes/blocks_portable.h"
#include "render/passes/blocks_sse2.h"
#include "render/passes/rows_4x4_sse2.h"
#include "render/passes/tables_avx2.h"
#include "render/passes/tables_wasm.h"
#include "render/passes/windows_avx512.h"

namespace render {

// Through texture windows in AVX-512 permutes or else through texture tables
// in AVX2 shuffles where this processor has them or in WebAssembly's
// swizzles, or the SIMD blocks in one loop; without SIMD lanes, the
// reference blocks in one loop.
FramePass FramePassFor(const BlockInterpolator& fill) {
#if defined(TUNNEL_FILL_BLOCK_SSE2)
  if (const FramePass pass = WindowPassFor(fill)) return pass;
  if (const FramePass pass = ShufflePassFor(fill)) return pass;
  if (const FramePass pass = SwizzlePassFor(fill)) return pass;
  if (const FramePass pass = RowPass4x4For(fill)) return pass;
  return FramePassSse2(fill);
#else
  return PortablePassFor(fill);
#endif
}

}  // namespace render
