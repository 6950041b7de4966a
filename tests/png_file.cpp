/*
 * Reads a PNG through libpng with no transformations set, and separately computes chunk checksums
 * with plain bit arithmetic that calls no library.
 */
#include "tests/png_file.h"

#include <cstdio>

namespace testing_support {

bool ReadPng(const std::string& path, Png* png) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  png_structp read = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(read);
  // A libpng error in any call below jumps back here, so both structs and the file are released in
  // one place.
  if (setjmp(png_jmpbuf(read))) {
    png_destroy_read_struct(&read, &info, nullptr);
    std::fclose(file);
    return false;
  }
  png_init_io(read, file);
  png_read_info(read, info);
  png_get_IHDR(read, info, &png->width, &png->height, &png->depth, &png->colourType, nullptr,
               nullptr, nullptr);
  png_colorp colours = nullptr;
  int count = 0;
  // libpng owns the colours, so they are copied out before the structs are destroyed.
  if (png_get_PLTE(read, info, &colours, &count)) png->palette.assign(colours, colours + count);
  const size_t rowBytes = png_get_rowbytes(read, info);
  // Rows stay packed as stored: five 4-bit pixels take 3 bytes.
  png->pixels.resize(rowBytes * png->height);
  for (png_uint_32 y = 0; y < png->height; ++y) png_read_row(read, &png->pixels[y * rowBytes], nullptr);
  png_destroy_read_struct(&read, &info, nullptr);
  std::fclose(file);
  return true;
}

uint32_t ChunkCrc(const uint8_t* bytes, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= bytes[i];
    // Low bit first, hence the reflected polynomial; zero bytes of input give 0.
    for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

}  // namespace testing_support
