// Reads back a PNG the programs wrote, as any viewer would; the CRC to
// make or mend a PNG file by hand.
#pragma once

#include <png.h>

#include <cstddef>
#include <cstdint>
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

// The CRC that ends a PNG chunk, of its type and data: zlib's polynomial,
// worked bit by bit here, apart from the libraries under test.
uint32_t ChunkCrc(const uint8_t* bytes, size_t size);

}  // namespace testing_support
