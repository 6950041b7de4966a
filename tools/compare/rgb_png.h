// An 8-bit RGB picture as the bytes of a PNG file, through libpng.
#pragma once

#include <cstdint>
#include <vector>

#include "texture/png_reader.h"

namespace compare {

// Empty when libpng fails.
std::vector<uint8_t> EncodeRgbPng(const texture::RgbImage& image);

}  // namespace compare
