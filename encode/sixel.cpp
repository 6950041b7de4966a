#include "encode/sixel.h"

#include <algorithm>
#include <cstring>

#include "encode/decimal.h"

namespace encode {
namespace {

// Introducer with pixels left unpainted kept (every pixel is painted here,
// so the terminal need not clear the image's area first), then the raster
// attributes: square pixels, the image's size.
constexpr char kIntroducer[] = "\x1bP0;1;0q\"1;1;";
constexpr char kTerminator[] = "\x1b\\";
// What one colour-register definition takes at most: "#255;2;100;100;100".
constexpr size_t kMaxRegisterBytes = 18;
// What one column entry of a band can add: the run it ends ("!4096~") and a
// gap after it.
constexpr size_t kMaxEntryBytes = 12;

// `count` sixels `symbol`: literally up to three, run-length coded beyond.
char* PutRun(char symbol, unsigned count, char* out) {
  if (count > 3) {
    *out++ = '!';
    out = PutDecimal(count, out);
    *out++ = symbol;
    return out;
  }
  while (count-- > 0) *out++ = symbol;
  return out;
}

unsigned Percent(uint8_t component6) { return (component6 * 100u + 31u) / 63u; }

}  // namespace

void SixelEncoder::Layout(int width, int height) {
  width_ = width;
  height_ = height;
  sourceColumn_.resize(width);
  for (int x = 0; x < width; ++x) sourceColumn_[x] = uint16_t(int64_t(x) * sourceWidth_ / width);
  sourceRow_.resize(height);
  for (int y = 0; y < height; ++y) sourceRow_[y] = uint16_t(int64_t(y) * sourceHeight_ / height);
  columns_.assign(size_t(256) * width, 0);
  sixels_.assign(size_t(256) * width, 0);
  lastColumn_.fill(-1);
  count_.fill(0);
}

// Writes one band of up to six picture rows starting at `firstRow`.
char* SixelEncoder::EncodeBand(const uint8_t* pixels, int firstRow, int rowCount, bool last,
                               char* out) {
  const uint8_t* rows[6];
  for (int r = 0; r < rowCount; ++r) {
    rows[r] = pixels + size_t(sourceRow_[firstRow + r]) * size_t(sourceWidth_);
  }
  int colours = 0;
  for (int x = 0; x < width_; ++x) {
    const int source = sourceColumn_[x];
    for (int r = 0; r < rowCount; ++r) {
      const uint8_t c = rows[r][source];
      const size_t base = size_t(c) * width_;
      if (lastColumn_[c] != x) {
        if (count_[c] == 0) order_[colours++] = c;
        lastColumn_[c] = x;
        columns_[base + count_[c]] = uint16_t(x);
        sixels_[base + count_[c]] = uint8_t(1 << r);
        ++count_[c];
      } else {
        sixels_[base + count_[c] - 1] |= uint8_t(1 << r);
      }
    }
  }
  for (int k = 0; k < colours; ++k) {
    const uint8_t c = order_[k];
    const size_t base = size_t(c) * width_;
    *out++ = '#';
    out = PutDecimal(c, out);
    char symbol = '?';
    unsigned run = 0;
    int next = 0;  // the column after the run
    for (unsigned e = 0; e < count_[c]; ++e) {
      const int x = columns_[base + e];
      const char s = char('?' + sixels_[base + e]);
      if (x == next && s == symbol) {
        ++run;
      } else {
        out = PutRun(symbol, run, out);
        if (x > next) out = PutRun('?', unsigned(x - next), out);
        symbol = s;
        run = 1;
      }
      next = x + 1;
    }
    out = PutRun(symbol, run, out);
    if (k + 1 < colours) *out++ = '$';  // back to the band's first column
    count_[c] = 0;
    lastColumn_[c] = -1;
  }
  if (!last) *out++ = '-';  // the next band
  return out;
}

std::string_view SixelEncoder::Encode(const uint8_t* pixels, const ColourTable& colours,
                                      int width, int height) {
  return Encode(pixels, kFrameWidth, kFrameHeight, colours, width, height);
}

std::string_view SixelEncoder::Encode(const uint8_t* pixels, int sourceWidth, int sourceHeight,
                                      const ColourTable& colours, int width, int height) {
  width = std::clamp(width, 1, kMaxSixelWidth);
  height = std::clamp(height, 1, kMaxSixelHeight);
  if (width != width_ || height != height_ || sourceWidth != sourceWidth_ ||
      sourceHeight != sourceHeight_) {
    sourceWidth_ = sourceWidth;
    sourceHeight_ = sourceHeight;
    Layout(width, height);
  }

  // Only the colours shown get a register: every source pixel when the
  // picture is at least the source's size, the sampled ones when smaller.
  std::array<bool, 256> used{};
  if (width >= sourceWidth && height >= sourceHeight) {
    for (size_t i = 0; i < size_t(sourceWidth) * size_t(sourceHeight); ++i) used[pixels[i]] = true;
  } else {
    for (int y = 0; y < height; ++y) {
      const uint8_t* line = pixels + size_t(sourceRow_[y]) * size_t(sourceWidth);
      for (int x = 0; x < width; ++x) used[line[sourceColumn_[x]]] = true;
    }
  }

  const size_t bandBound = kMaxEntryBytes * 6 * size_t(width) + 256 * (kMaxEntryBytes + 8) + 2;
  const size_t headerBound = sizeof kIntroducer + 2 * kMaxDecimalBytes + 256 * kMaxRegisterBytes;
  if (bytes_.size() < headerBound + bandBound) bytes_.resize(headerBound + bandBound);
  char* out = bytes_.data();
  std::memcpy(out, kIntroducer, sizeof kIntroducer - 1);
  out += sizeof kIntroducer - 1;
  out = PutDecimal(unsigned(width), out);
  *out++ = ';';
  out = PutDecimal(unsigned(height), out);
  for (int i = 0; i < 256; ++i) {
    if (!used[i]) continue;
    *out++ = '#';
    out = PutDecimal(unsigned(i), out);
    std::memcpy(out, ";2;", 3);
    out += 3;
    out = PutDecimal(Percent(colours[i].r), out);
    *out++ = ';';
    out = PutDecimal(Percent(colours[i].g), out);
    *out++ = ';';
    out = PutDecimal(Percent(colours[i].b), out);
  }
  for (int y = 0; y < height; y += 6) {
    const size_t at = size_t(out - bytes_.data());
    if (bytes_.size() - at < bandBound + sizeof kTerminator) {
      bytes_.resize(std::max(bytes_.size() * 2, at + bandBound + sizeof kTerminator));
      out = bytes_.data() + at;
    }
    out = EncodeBand(pixels, y, std::min(6, height - y), y + 6 >= height, out);
  }
  std::memcpy(out, kTerminator, sizeof kTerminator - 1);
  out += sizeof kTerminator - 1;
  return std::string_view(bytes_.data(), size_t(out - bytes_.data()));
}

}  // namespace encode
