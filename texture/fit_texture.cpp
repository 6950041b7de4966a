#include "texture/fit_texture.h"

#include <algorithm>
#include <cmath>

#include "texture/texture_image.h"

namespace texture {
namespace {

// One source pixel's share of a texel: its index and the fraction of the
// texel's width it covers.
struct Share {
  int source;
  double weight;
};

// For each of the 256 texels along an axis, the source pixels (first..first +
// side - 1) under it and their shares, which add up to 1.
std::array<std::vector<Share>, kSide> Shares(int first, int side) {
  std::array<std::vector<Share>, kSide> shares;
  const double scale = double(side) / kSide;  // source pixels per texel
  for (int t = 0; t < kSide; ++t) {
    const double begin = t * scale, end = (t + 1) * scale;
    for (int p = int(std::floor(begin)); p < end && p < side; ++p) {
      const double covered = std::min(end, p + 1.0) - std::max(begin, double(p));
      if (covered > 0) shares[t].push_back({first + p, covered / scale});
    }
  }
  return shares;
}

}  // namespace

std::vector<Colour> FitToTexture(const RgbImage& image) {
  const int side = std::min(image.width, image.height);
  const auto columns = Shares((image.width - side) / 2, side);
  const auto rows = Shares((image.height - side) / 2, side);
  // Columns first: each used source row shrinks (or grows) to 256 colours.
  std::vector<Colour> narrowed(size_t(image.height) * kSide, Colour{});
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = &image.rgb[size_t(y) * image.width * 3];
    for (int x = 0; x < kSide; ++x) {
      Colour& out = narrowed[size_t(y) * kSide + x];
      for (const Share& s : columns[x]) {
        for (int c = 0; c < 3; ++c) out[c] += float(s.weight * row[s.source * 3 + c]);
      }
    }
  }
  std::vector<Colour> texels(kTexels, Colour{});
  for (int y = 0; y < kSide; ++y) {
    for (const Share& s : rows[y]) {
      for (int x = 0; x < kSide; ++x) {
        for (int c = 0; c < 3; ++c) {
          texels[size_t(y) * kSide + x][c] += float(s.weight * narrowed[size_t(s.source) * kSide + x][c]);
        }
      }
    }
  }
  return texels;
}

}  // namespace texture
