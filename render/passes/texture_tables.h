// The small texture windows of the table passes: a block whose texels lie in
// a few rows, a few texels apart, is looked up in up to four tables of 16
// consecutive texels of a row, each table one byte-shuffle register.
#pragma once

#include <algorithm>

#include "render/passes/block_reach.h"

namespace render {

inline constexpr int kMaxTextureTables = 4;

// The window a block reads: `count` tables of 16 texels, table k holding
// columns firstCol + 16 × (k mod w) .. + 15 of texture row firstRow + k / w
// (rows modulo 256), w = 1 << (shift − 4) tables a row. A pixel's table and
// place in it are (row − firstRow) << shift | (column − firstCol).
struct TextureTables {
  int firstRow, firstCol, shift, count;
};

// Whether the block's texels fit kMaxTextureTables tables or fewer, and
// which: the narrowest rows that hold its columns, and a power of two of
// them.
[[gnu::always_inline]] inline bool FindTables(const BlockReach& reach, TextureTables* tables) {
  if (reach.firstCol + reach.cols > 256 || reach.cols > 16 * kMaxTextureTables ||
      reach.rows > kMaxTextureTables) {
    return false;
  }
  int shift = 4, rowBits = 0;
  while (reach.cols > 1 << shift) ++shift;
  while (reach.rows > 1 << rowBits) ++rowBits;
  const int count = 1 << (shift - 4 + rowBits);
  if (count > kMaxTextureTables) return false;
  // Moved left at a texture row's end, so that the 16-byte loads stay in the
  // row (and in the texture at its last row).
  *tables = TextureTables{reach.firstRow, std::min(reach.firstCol, 256 - (1 << shift)), shift,
                          count};
  return true;
}

}  // namespace render
