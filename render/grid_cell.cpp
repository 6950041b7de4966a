/*
 * Scales, rounds and packs a wall point's angle and depth into one cell.
 */
#include "render/grid_cell.h"

#include "render/angles.h"
#include "render/fixed_point.h"

namespace render {

uint32_t EncodeCell(CellFormat format, const std::optional<WallPoint>& wall) {
  if (!wall) return 0;
  const double turn = ArcTan2(wall->y, wall->x);  // radians
  // In kBytes, a depth that rounds to 256 is stored as 0.
  return PackCell(format, RoundToLow16(ScaledAngle(format, turn)),
                  RoundToLow16(ScaledDepth(format, wall->z)));
}

}  // namespace render
