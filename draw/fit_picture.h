// Where a picture goes on a display: as large as fits and centred, each of
// its 200 lines shown as 240 (a 320 × 200 picture at 4:3, as a VGA monitor
// showed it; 640 × 200, two of them side by side, at 8:3), the rest of the
// display being black bars. Shown nearest-neighbour, so the display pixel
// at (x, y) shows picture pixel ((x − left) × width / shown width, …).
#pragma once

#include <cstdint>

namespace draw {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;  // display pixels
};

// The place of a `pictureWidth` × `pictureHeight` picture on a display of
// `width` × `height` pixels.
Rect FitPicture(int pictureWidth, int pictureHeight, int width, int height);

// The picture pixel shown at display pixel (x, y) of `placed` (FitPicture's
// answer for that picture); false when (x, y) is outside the picture.
bool PicturePixel(const Rect& placed, int pictureWidth, int pictureHeight, int x, int y, int* px,
                  int* py);

// Where columns x … x + columns − 1 of a picture `pictureWidth` wide lie on
// the display, every row of them, when the picture lies at `placed`.
Rect PartPlaced(const Rect& placed, int pictureWidth, int x, int columns);

// A sharper picture of part of a picture (the same view at the display's
// resolution), shown in that part's place, scaled nearest-neighbour to the
// display pixels the part covers: pixel for pixel when it was made at their
// size.
struct Detail {
  const uint8_t* rgb = nullptr;  // width × height pixels, 3 bytes each; null: no detail
  int width = 0, height = 0;
  int x = 0, columns = 0;        // the picture's columns it covers, every row
};

}  // namespace draw
