// Reads a picture as 8-bit RGB, a PNG or a JPEG told by its content
// whatever its name.
#pragma once

#include <string>

#include "texture/png_reader.h"

namespace texture {

// False with `error` naming the file and the reason when it cannot be read
// or is neither a PNG nor a JPEG picture.
bool ReadPicture(const std::string& path, RgbImage* image, std::string* error);

}  // namespace texture
