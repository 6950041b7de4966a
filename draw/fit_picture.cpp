/*
 * Places a picture on a display in whole pixels and maps between the two, FitPicture's rectangle
 * being the `placed` that PicturePixel and PartPlaced work from.
 */
#include "draw/fit_picture.h"

#include <cstdint>

namespace draw {

Rect FitPicture(int pictureWidth, int pictureHeight, int width, int height) {
  // The shown picture's aspect is across : down = pictureWidth × 5 : pictureHeight × 6.
  const int64_t across = int64_t(pictureWidth) * 5, down = int64_t(pictureHeight) * 6;
  Rect picture;
  if (across <= 0 || down <= 0) return picture;
  // Cross-multiplied, so no rounding sways the choice: 320 × 200 on 1920 × 1080 compares 2304000
  // with 1728000, giving height 1080, width 1440 and x 240.
  if (int64_t(width) * down >= int64_t(height) * across) {  // wider: bars left and right
    picture.height = height;
    picture.width = int((int64_t(height) * across + down / 2) / down);  // rounded to nearest
  } else {  // narrower: bars above and below
    picture.width = width;
    picture.height = int((int64_t(width) * down + across / 2) / across);
  }
  picture.x = (width - picture.width) / 2;
  picture.y = (height - picture.height) / 2;
  return picture;
}

bool PicturePixel(const Rect& placed, int pictureWidth, int pictureHeight, int x, int y, int* px,
                  int* py) {
  const int dx = x - placed.x, dy = y - placed.y;
  // An empty `placed` fails here for every pixel, which keeps zero out of the divisions below; *px
  // and *py are then left unset.
  if (dx < 0 || dy < 0 || dx >= placed.width || dy >= placed.height) return false;
  *px = int(int64_t(dx) * pictureWidth / placed.width);
  *py = int(int64_t(dy) * pictureHeight / placed.height);
  return true;
}

Rect PartPlaced(const Rect& placed, int pictureWidth, int x, int columns) {
  if (pictureWidth <= 0) return Rect{placed.x, placed.y, 0, placed.height};
  const int left = placed.x + int(int64_t(placed.width) * x / pictureWidth);
  // Scaling the end column rather than the width makes neighbouring parts share an edge, without
  // gap or overlap.
  const int right = placed.x + int(int64_t(placed.width) * (x + columns) / pictureWidth);
  return Rect{left, placed.y, right - left, placed.height};
}

}  // namespace draw
