// Which whole-frame pass draws the blocks of an interpolator on this
// processor (the map of the passes: render/passes/README.md).
#pragma once

#include "render/block_interpolator.h"

namespace render {

// The widest pass this build and processor have for `fill`; nullptr where
// none draws it, and the caller then draws block by block.
FramePass FramePassFor(const BlockInterpolator& fill);

}  // namespace render
