// GridCell formats: a wall point's two texture coordinates as stored in the
// grid of a frame (rows of GridRowBytes, cell (i, j) at i × GridRowBytes + j ×
// cell width).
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

// The bytes from one grid row to the next: 256, which holds a row of 41 or
// 81 cells of 2 bytes or 41 of 4, or 512 for a row of 81 cells of 4 bytes
// (51 such rows take 26112 bytes of the 65536).
constexpr uint16_t GridRowBytes(int gridCols, CellFormat format) {
  return gridCols * CellBytes(format) <= 256 ? 256 : 512;
}

// A wall point's angle coordinate before rounding, from its angle `turn` in
// radians: 1/256 texture rows in the 32-bit formats (40.74406298522837 =
// 128 / 3.141562 rows per radian, × 256), whole rows in kBytes (256 rows to
// 6.283124 radians).
inline double ScaledAngle(CellFormat format, double turn) {
  return format == CellFormat::kBytes ? turn * 256 / 6.283124 : turn * 40.74406298522837 * 256;
}

// A wall point's depth coordinate before rounding, from its world z: one
// texture column per 16 units, in 1/256 columns or (kBytes) whole columns.
inline double ScaledDepth(CellFormat format, double z) {
  return format == CellFormat::kBytes ? z / 16 : z / 16 * 256;
}

// The cell holding the low bits of the rounded coordinates.
inline uint32_t PackCell(CellFormat format, uint16_t angle, uint16_t depth) {
  switch (format) {
    case CellFormat::kAngleLow: return uint32_t(depth) << 16 | angle;
    case CellFormat::kDepthLow: return uint32_t(angle) << 16 | depth;
    case CellFormat::kBytes: break;
  }
  return uint32_t(depth & 0xFF) << 8 | (angle & 0xFF);
}

// The cell of a wall point. Angle: ArcTan2(y, x) in texture rows, 256.0025 to
// a full turn; depth: z / 16 in texture columns. Both are rounded to nearest
// (ties to even) and wrap. No wall point (a ray along the axis) is stored as
// angle 0, depth 0: the line has no wall point and no limit to stand in for
// it, and 0 is the cell a cleared grid holds.
uint32_t EncodeCell(CellFormat format, const std::optional<WallPoint>& wall);

}  // namespace render
