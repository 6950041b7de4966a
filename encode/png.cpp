/*
 * Builds a PNG file in memory with libpng. The two public functions differ in the bytes per row
 * and in the header they describe, indexed with a palette or plain RGB; the shared Encode template
 * sets libpng up, runs that description, writes the rows and collects the output through Append.
 */
#include "encode/png.h"

#include <png.h>

namespace encode {
namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// With a null flush function libpng would fall back on its own, which treats the io pointer as a
// FILE.
void NoFlush(png_structp) {}

// The PNG of `height` rows of `rowBytes` bytes from `rows`, its header and
// any palette set by `describe(png, info)`; empty when libpng fails.
template <typename Describe>
std::vector<uint8_t> Encode(const uint8_t* rows, size_t rowBytes, int height, Describe describe) {
  std::vector<uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return {};
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here with a non-zero value. `bytes` is constructed
  // before this point, so the jump does not skip its destructor.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &bytes, Append, NoFlush);
  // Must come before png_write_info, which writes out the header and palette set here.
  describe(png, info);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) png_write_row(png, rows + size_t(y) * rowBytes);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

}  // namespace

std::vector<uint8_t> EncodePng(const uint8_t* pixels, const ColourTable& colours) {
  return Encode(pixels, kFrameWidth, kFrameHeight, [&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, kFrameWidth, kFrameHeight, 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    for (int i = 0; i < 256; ++i) {
      const Rgb6 c = colours[i];
      palette[i] = png_color{Expand6(c.r), Expand6(c.g), Expand6(c.b)};
    }
    png_set_PLTE(png, info, palette, 256);
  });
}

std::vector<uint8_t> EncodeRgbPng(const uint8_t* rgb, int width, int height) {
  return Encode(rgb, size_t(width) * 3, height, [&](png_structp png, png_infop info) {
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  });
}

}  // namespace encode
