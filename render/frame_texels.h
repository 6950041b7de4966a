// Which texel each pixel of a frame shows, as a Texture offset (angle byte ×
// 256 + depth byte): as a program's renderer draws it, and as an exact trace
// of one ray per pixel draws it. Comparing the two shows what a program's
// grid, blocks and fixed point cost in precision.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "render/tracer.h"
#include "render/tracer_config.h"

namespace render {

using TexelOffsets = std::array<uint16_t, 64000>;  // pixel (x, y) at y × 320 + x

// The texel the configuration's TraceGrid draws at every pixel for time t,
// found by drawing the frame through a texture whose texels hold their row
// and then through one whose texels hold their column. `grid` and `frame`
// are scratch buffers, overwritten.
void DrawnTexelOffsets(double t, const TracerConfig& config, SegBuffer grid, SegBuffer frame,
                       TexelOffsets& offsets);

// The texel of a wall point with its coordinates taken to whole texels as a
// texture lookup takes them: the integer parts (rounded towards minus
// infinity, then wrapped modulo 256) of the angle, ArcTan2(y, x) in texture
// rows, and of the depth, z / 16 in texture columns, each scaled as the
// format's cells scale it. Nothing is rounded to fixed point first. No wall
// point (a ray along the axis) gives texel 0, as EncodeCell stores it.
uint16_t ExactTexel(CellFormat format, const std::optional<WallPoint>& wall);

// The exact trace of the frame for time t: the configuration's camera and
// rays, but one ray per pixel, the pixel at its own grid position, so that
// pixel (x, y) casts the ray (x / blockSize − forwardCol, y / blockSize −
// forwardRow, 128), normalised where the configuration normalises, in double
// precision. offsets[p] = ExactTexel(config.cellFormat, TraceRay(...)) for
// that ray, bit for bit. A program's grid points are rays of this trace too.
void ExactTexelOffsets(double t, const TracerConfig& config, TexelOffsets& offsets);

}  // namespace render
