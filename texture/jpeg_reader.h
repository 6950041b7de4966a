// Reads an 8-bit JPEG picture as 8-bit RGB with libjpeg-turbo: grey, YCbCr,
// RGB, CMYK and YCCK, baseline or progressive.
#pragma once

#include <string>

#include "texture/png_reader.h"

namespace texture {

// False with `error` naming the file and the reason when it cannot be read:
// not a JPEG file, damaged, cut short, larger than kMostPixels, of 12-bit
// samples, or asking more work than any picture needs (more than a hundred
// scans, more than 320 MB of coefficients kept across them).
bool ReadJpeg(const std::string& path, RgbImage* image, std::string* error);

}  // namespace texture
