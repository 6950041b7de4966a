// Reads back a PNG the programs wrote, as any viewer would.
#pragma once

#include <png.h>

#include <string>
#include <vector>

namespace testing_support {

struct Png {
  png_uint_32 width = 0, height = 0;
  int depth = 0, colourType = 0;
  std::vector<png_color> palette;  // empty unless the file is indexed
  std::vector<uint8_t> pixels;     // palette indices, row by row (indexed files)
};

bool ReadPng(const std::string& path, Png* png);

}  // namespace testing_support
