// Reads a JPEG picture as 8-bit RGB with libjpeg-turbo: grey, YCbCr, RGB,
// CMYK and YCCK, baseline or progressive.
#pragma once

#include <string>

#include "texture/png_reader.h"

namespace texture {

// False with `error` naming the file and the reason when it cannot be read:
// not a JPEG file, damaged, cut short or larger than kMostPixels.
bool ReadJpeg(const std::string& path, RgbImage* image, std::string* error);

}  // namespace texture
