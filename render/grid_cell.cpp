#include "render/grid_cell.h"

#include "render/angles.h"
#include "render/fixed_point.h"

namespace render {

uint32_t EncodeCell(CellFormat format, const std::optional<WallPoint>& wall) {
  if (!wall) return 0;
  const double turn = ArcTan2(wall->y, wall->x);  // radians
  if (format == CellFormat::kBytes) {
    const uint8_t depth = RoundToLow8(wall->z / 16);
    const uint8_t angle = RoundToLow8(turn * 256 / 6.283124);
    return uint32_t(depth) << 8 | angle;
  }
  // 40.74406298522837 = 128 / 3.141562 texture rows per radian; × 256 for 8.8.
  const uint32_t depth = RoundToLow16(wall->z / 16 * 256);
  const uint32_t angle = RoundToLow16(turn * 40.74406298522837 * 256);
  return format == CellFormat::kAngleLow ? depth << 16 | angle : angle << 16 | depth;
}

}  // namespace render
