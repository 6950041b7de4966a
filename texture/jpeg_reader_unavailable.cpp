// Built in place of the JPEG reader when libjpeg-turbo was not found.
#include "texture/jpeg_reader.h"

namespace texture {

bool ReadJpeg(const std::string& path, RgbImage*, std::string* error) {
  *error = "cannot read " + path +
           ": this build reads no JPEG pictures (it was configured without libjpeg-turbo)";
  return false;
}

}  // namespace texture
