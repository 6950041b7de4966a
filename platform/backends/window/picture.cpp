/*
 * Fits the fixed-size frame into an output area through draw::FitPicture.
 */
#include "platform/backends/window/picture.h"

#include "platform/display.h"

namespace platform {

PictureRect FitPicture(int width, int height) {
  return draw::FitPicture(kScreenWidth, kScreenHeight, width, height);
}

}  // namespace platform
