// GridCell formats: a wall point's two texture coordinates as stored in the
// CoordGrid (rows of 256 bytes, cell (i, j) at i × 256 + j × cell width).
#pragma once

#include <cstdint>
#include <optional>

#include "render/tracer.h"

namespace render {

enum class CellFormat {
  kAngleLow,  // 32 bits: 8.8 angle in bits 0..15, 8.8 depth in bits 16..31
  kDepthLow,  // 32 bits: 8.8 depth in bits 0..15, 8.8 angle in bits 16..31
  kBytes,     // 16 bits: angle byte low, depth byte high, no fraction
};

constexpr uint16_t CellBytes(CellFormat format) { return format == CellFormat::kBytes ? 2 : 4; }

// The cell of a wall point. Angle: ArcTan2(y, x) in texture rows, 256.0025 to
// a full turn; depth: z / 16 in texture columns. Both are rounded to nearest
// (ties to even) and wrap. No wall point (a ray along the axis) is stored as
// angle 0, depth 0: the line has no wall point and no limit to stand in for
// it, and 0 is the cell a cleared grid holds.
uint32_t EncodeCell(CellFormat format, const std::optional<WallPoint>& wall);

}  // namespace render
