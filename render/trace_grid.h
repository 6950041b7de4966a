// TraceGrid: one frame of the tunnel for animation time t.
//
// Casts one ray per grid point of the configuration's grid, stores each
// wall point's texture coordinates as a GridCell in `grid`, then has the
// configuration's fill draw every block of the 320 × 200 frame in `frame`
// from the grid and `texture`. Pure: touches only the three buffers it is
// given (besides keeping, from the first frame of a grid on, its
// camera-space rays, which are the same in every frame).
#pragma once

#include "pc/seg_buffer.h"

namespace render {

// One tracer: grid size, ray normalisation, angle base, cell format and the
// fill that draws its blocks. Defined in render/tracer_config.h; the
// programs' tracers and a recipe's in render/recipe.h.
struct TracerConfig;

// The grid pass followed by the block pass.
void TraceGrid(double t, const TracerConfig& config, SegBuffer texture, SegBuffer grid,
               SegBuffer frame);

// The grid pass alone: every GridCell of the configuration's grid traced
// for time t; nothing else of `grid` is written.
void TraceCells(double t, const TracerConfig& config, SegBuffer grid);

// The block pass alone: every block of the frame drawn from the cells in
// `grid`, by the widest whole-frame pass this processor and TUNNEL_SIMD allow.
void DrawBlocks(const TracerConfig& config, SegBuffer texture, SegBuffer grid, SegBuffer frame);

// The same blocks drawn one by one by the fill's reference interpolator, as
// the definition has the block pass: what every pass equals.
void DrawReferenceBlocks(const TracerConfig& config, SegBuffer texture, SegBuffer grid,
                         SegBuffer frame);

}  // namespace render
