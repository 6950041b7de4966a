// Which whole-frame pass draws the blocks of an interpolator on this
// processor (the map of the passes: render/passes/README.md).
#pragma once

#include "cpu/simd.h"
#include "render/block_interpolator.h"

namespace render {

// A frame pass and its name as the map and the benchmark give it.
struct NamedPass {
  FramePass draw = nullptr;
  const char* name = "block by block";
};

// The widest pass for `fill` that this build and processor have and `cap`
// allows; draw is nullptr where none does, and the caller then draws block
// by block. Below kSse2 the SIMD interpolators are drawn by the portable
// pass of their reference counterparts (the same pixels).
NamedPass PassFor(const BlockInterpolator& fill, cpu::Simd cap);

// PassFor(fill, cpu::SimdCap()).draw.
FramePass FramePassFor(const BlockInterpolator& fill);

}  // namespace render
