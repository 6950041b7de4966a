// Any PNG or JPEG picture turned into a tunnel texture: read, fitted to 256 × 256 and
// quantised to the shade palette. tunnel-texture writes the result as a PCX
// file; the programs fly through it directly when --texture names a picture, so
// both show exactly the same texture.
#pragma once

#include <string>

#include "texture/texture_image.h"

namespace texture {

// False with `error` naming the file and the reason when it cannot be read.
bool ConvertPicture(const std::string& path, Texture* texture, std::string* error);

}  // namespace texture
