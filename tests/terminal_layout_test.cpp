// Where the picture goes on a terminal that shows pixels: the largest 4:3
// picture inside, whatever sizes the terminal reports.
#include <gtest/gtest.h>

#include <climits>

#include "platform/backends/terminal/layout.h"

namespace platform {
namespace {

TEST(TerminalLayout, ThePictureFitsInsideWhateverTheSizes) {
  struct Case {
    encode::TerminalSize size;
    CellPixels cell;
    int freeRows;
    int width, height;  // the picture's pixels
  } cases[] = {
      {{100, 40}, {8, 16}, 1, 800, 600},
      {{80, 24}, {10, 20}, 0, 640, 480},
      {{1, 1}, {1, 1}, 1, 1, 1},
      {{0, -5}, {0, 0}, 3, 1, 1},
      // Beyond what a terminal can show: clamped, never overflowing.
      {{65535, 65535}, {INT_MAX, INT_MAX}, 0, 65535 * 128, (65535 * 128 * 3 + 2) / 4},
      {{INT_MAX, INT_MAX}, {INT_MAX, 1}, INT_MIN, (4 * 65535 + 1) / 3, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size.columns << " x " << c.size.rows << " cells of " << c.cell.width
                                    << " x " << c.cell.height);
    const PixelPicture picture = PlacePicture(c.size, c.cell, c.freeRows);
    EXPECT_EQ(picture.width, c.width);
    EXPECT_EQ(picture.height, c.height);
    EXPECT_GE(picture.column, 0);
    EXPECT_GE(picture.row, 0);
    EXPECT_GE(picture.cells.columns, 1);
    EXPECT_GE(picture.cells.rows, 1);
  }
}

}  // namespace
}  // namespace platform
