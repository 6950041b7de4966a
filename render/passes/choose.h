// Which whole-frame pass draws the blocks of a fill on this processor (the
// map of the passes: render/passes/README.md).
#pragma once

#include <cstdint>

#include "cpu/simd.h"
#include "render/block_interpolator.h"
#include "render/fill.h"

namespace render {

// A frame pass and its name as the map and the benchmark give it.
struct NamedPass {
  FramePass draw = nullptr;
  const char* name = "";
};

// The widest pass for `fill`'s blocks of `blockSize` (8 or 4) that this
// build and processor have and `cap` allows: below kSse2, or in a build
// without SIMD lanes, the portable blocks, which draw every fill.
NamedPass PassFor(BlockFill fill, int16_t blockSize, cpu::Simd cap);

// PassFor(fill, blockSize, cpu::SimdCap()).draw.
FramePass FramePassFor(BlockFill fill, int16_t blockSize);

}  // namespace render
