// TraceGrid: one frame of the tunnel for animation time t.
//
// Casts one ray per grid point of the configuration's CoordGrid, stores each
// wall point's texture coordinates in `grid`, then has the configuration's
// block interpolator draw every block of the 320 × 200 frame in `frame` from
// the grid and `texture`. Pure: touches only the three buffers it is given
// (besides keeping, from the first frame of a grid on, its camera-space
// rays, which are the same in every frame).
#pragma once

#include "pc/seg_buffer.h"

namespace render {

// One deliverable's tracer: grid size, ray normalisation, angle base, cell
// format and the block interpolator its block pass plugs in. Defined in
// render/tracer_config.h.
struct TracerConfig;

// The five programs' tracers, made from their recipes (render/recipe.h).

extern const TracerConfig kTunnel1Tracer;
extern const TracerConfig kTunnel2Tracer;
extern const TracerConfig kTunnel3Tracer;
extern const TracerConfig kTunnel4Tracer;
extern const TracerConfig kTunnel5Tracer;

// The grid pass followed by the block pass.
void TraceGrid(double t, const TracerConfig& config, SegBuffer texture, SegBuffer grid,
               SegBuffer frame);

// The grid pass alone: every GridCell of the configuration's CoordGrid traced
// for time t; nothing else of `grid` is written.
void TraceCells(double t, const TracerConfig& config, SegBuffer grid);

// The block pass alone: every block of the frame drawn from the cells in `grid`.
void DrawBlocks(const TracerConfig& config, SegBuffer texture, SegBuffer grid, SegBuffer frame);

}  // namespace render
