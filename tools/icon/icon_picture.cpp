#include "tools/icon/icon_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "encode/frame.h"

namespace icon {
namespace {

// How much of source cell `s` lies under output cell `o` when `sources`
// cells are spread over `outputs` (in output cells, 0 to 1).
struct Span {
  int first = 0;                // the first source cell under the output cell
  std::vector<double> weights;  // of first, first + 1, ...: summing to 1
};

std::vector<Span> Spans(int sources, int outputs) {
  std::vector<Span> spans(outputs);
  const double step = double(sources) / outputs;  // source cells per output cell
  for (int o = 0; o < outputs; ++o) {
    const double begin = o * step, end = (o + 1) * step;
    Span& span = spans[o];
    span.first = int(std::floor(begin));
    for (int s = span.first; s < sources && s < end; ++s) {
      span.weights.push_back((std::min(end, s + 1.0) - std::max(begin, double(s))) / step);
    }
  }
  return spans;
}

}  // namespace

texture::RgbImage IconPicture(const uint8_t* frame, const PaletteTable& palette, int size) {
  const int left = (kFrameWidth - kSquareColumns) / 2;
  const std::vector<Span> columns = Spans(kSquareColumns, size);
  const std::vector<Span> rows = Spans(kFrameHeight, size);
  texture::RgbImage image{size, size, std::vector<uint8_t>(size_t(size) * size * 3)};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double sum[3] = {0, 0, 0};
      for (size_t j = 0; j < rows[y].weights.size(); ++j) {
        for (size_t i = 0; i < columns[x].weights.size(); ++i) {
          const double weight = rows[y].weights[j] * columns[x].weights[i];
          const int pixel = (rows[y].first + int(j)) * kFrameWidth + left + columns[x].first + int(i);
          const PaletteEntry c = palette[frame[pixel]];
          sum[0] += weight * encode::Expand6(c.red & 63);
          sum[1] += weight * encode::Expand6(c.green & 63);
          sum[2] += weight * encode::Expand6(c.blue & 63);
        }
      }
      uint8_t* out = &image.rgb[(size_t(y) * size + x) * 3];
      for (int k = 0; k < 3; ++k) out[k] = uint8_t(std::clamp(std::lround(sum[k]), 0L, 255L));
    }
  }
  return image;
}

}  // namespace icon
