// Built in place of the PNG reader when libpng was not found.
#include "texture/png_reader.h"

namespace texture {

bool ReadPng(const std::string& path, RgbImage*, std::string* error) {
  *error = "cannot read " + path +
           ": this build reads no PNG pictures (it was configured without libpng)";
  return false;
}

}  // namespace texture
