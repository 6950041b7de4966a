// Reads any PNG picture as 8-bit RGB: grey, grey with alpha, palette, RGB and
// RGBA, at every bit depth from 1 to 16, interlaced or not. Sixteen-bit
// samples are scaled to eight; transparent pixels are laid over black, since
// the tunnel has nothing to show through them.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace texture {

struct RgbImage {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // red, green, blue of pixel (x, y) at 3 × (y × width + x)
};

// Pictures larger than this many pixels are refused rather than read.
inline constexpr int64_t kMostPixels = int64_t(1) << 26;  // 67 million

// The eight bytes every PNG file begins with.
inline constexpr size_t kPngSignatureBytes = 8;

// True when `head` (a file's first bytes) starts with the PNG signature.
bool HasPngSignature(std::span<const uint8_t> head);

// False with `error` naming the file and the reason when it cannot be read:
// not a PNG file, damaged (a critical chunk's CRC included), cut short, or
// beyond the bounds on the time and memory a read may take (png_reader.cpp).
// Chunks other than the picture's and its transparency are passed over.
bool ReadPng(const std::string& path, RgbImage* image, std::string* error);

}  // namespace texture
