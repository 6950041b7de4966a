/*
 * Measures drawn frames against exact ones, both as texel distances and as squared differences of
 * 8-bit colour components. The map filled by MapErrors goes into AddFrame together with the two
 * frames it belongs to; AddFrame only accumulates, and the const getters turn the sums into
 * figures at any point. Median works apart from that state, on its own copy.
 */
#include "compare/figures.h"

#include <algorithm>
#include <cmath>

#include "encode/frame.h"

namespace compare {

double TexelDistance(uint16_t a, uint16_t b) {
  // The wrapped byte difference read as signed: −128 .. 127 texels.
  const int da = int8_t(uint8_t((a >> 8) - (b >> 8)));
  // Borrows move only upward, so the low byte of the whole difference is the depth difference:
  // 0x0102 and 0x00FE give 4, not 252.
  const int dd = int8_t(uint8_t(a - b));
  return std::sqrt(double(da * da + dd * dd));
}

void MapErrors(const render::TexelOffsets& drawn, const render::TexelOffsets& exact, ErrorMap& map) {
  for (int p = 0; p < 64000; ++p) map[p] = TexelDistance(drawn[p], exact[p]);
}

namespace {

uint32_t Rgb8(PaletteEntry c) {
  return uint32_t(encode::Expand6(c.red & 63)) << 16 | uint32_t(encode::Expand6(c.green & 63)) << 8 |
         encode::Expand6(c.blue & 63);
}

}  // namespace

void Figures::AddFrame(const uint8_t* frame, const uint8_t* exactFrame, const PaletteTable& palette,
                       const ErrorMap& errors) {
  ++frames_;
  if (!firstColour_) firstColour_ = Rgb8(palette[frame[0]]);
  for (int p = 0; p < 64000; ++p) {
    const PaletteEntry a = palette[frame[p]], b = palette[exactFrame[p]];
    // Colours are compared, not indices, so two indices showing the same colour still count as
    // one.
    manyColours_ = manyColours_ || Rgb8(a) != *firstColour_ || Rgb8(b) != *firstColour_;
    for (auto [x, y] : {std::pair{a.red, b.red}, {a.green, b.green}, {a.blue, b.blue}}) {
      const int d = encode::Expand6(x & 63) - encode::Expand6(y & 63);
      squaredError_ += uint64_t(d * d);
    }
    texelError_ += errors[p];
    maxTexelError_ = std::max(maxTexelError_, errors[p]);
  }
}

std::optional<double> Figures::PsnrDb() const {
  // Covers identical frames and no frames at all, either of which would leave nothing to divide
  // by.
  if (squaredError_ == 0) return std::nullopt;
  const double mean = double(squaredError_) / (double(frames_) * 64000 * 3);
  return 10 * std::log10(255.0 * 255.0 / mean);
}

std::optional<uint32_t> Figures::OneColour() const {
  if (manyColours_) return std::nullopt;
  return firstColour_;
}

double Figures::MeanTexelError() const {
  return frames_ ? texelError_ / (double(frames_) * 64000) : 0;
}

double Median(std::vector<double> samples) {
  const size_t middle = samples.size() / 2;
  // Everything before `middle` is now no larger than it, so the largest there is the lower middle
  // value: {4, 1, 3, 2} gives 3 and 2, hence 2.5.
  std::nth_element(samples.begin(), samples.begin() + middle, samples.end());
  const double upper = samples[middle];
  if (samples.size() % 2) return upper;
  return (*std::max_element(samples.begin(), samples.begin() + middle) + upper) / 2;
}

}  // namespace compare
