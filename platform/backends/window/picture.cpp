#include "platform/backends/window/picture.h"

#include <cstdint>

namespace platform {

PictureRect FitPicture(int width, int height) {
  PictureRect picture;
  if (int64_t(width) * 3 >= int64_t(height) * 4) {  // wider than 4:3: bars left and right
    picture.height = height;
    picture.width = int((int64_t(height) * 4 + 1) / 3);  // rounded to nearest
  } else {                                               // narrower: bars above and below
    picture.width = width;
    picture.height = int((int64_t(width) * 3 + 2) / 4);
  }
  picture.x = (width - picture.width) / 2;
  picture.y = (height - picture.height) / 2;
  return picture;
}

}  // namespace platform
