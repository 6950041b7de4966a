// The frame as one sixel image: the picture itself, for terminals that show
// sixel graphics (xterm -ti vt340, foot, mlterm, WezTerm, Konsole, contour,
// mintty).
//
// The frame is scaled nearest-neighbour to the size asked for, every pixel
// painted. Colour register n holds colour-table entry n (so at most 256
// registers, and only the entries the frame uses are defined), its 6-bit
// components as the percentages sixel colours are given in: round(c × 100 /
// 63), which keeps all 64 levels apart. Each band of six pixel rows is
// written colour by colour, only from the first to the last column the
// colour has in that band, with runs of equal sixels run-length coded.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "encode/frame.h"

namespace encode {

// The largest picture encoded, in pixels (larger sizes are clamped).
inline constexpr int kMaxSixelWidth = 4096;
inline constexpr int kMaxSixelHeight = 3072;

class SixelEncoder {
 public:
  // One complete image, from the device control string's introducer to its
  // terminator, showing the 320 × 200 frame `pixels` in `colours` at
  // `width` × `height` pixels. The bytes stay valid until the next call.
  std::string_view Encode(const uint8_t* pixels, const ColourTable& colours, int width,
                          int height);
  // The same for a picture of `sourceWidth` × `sourceHeight` colour indices
  // (row-major).
  std::string_view Encode(const uint8_t* pixels, int sourceWidth, int sourceHeight,
                          const ColourTable& colours, int width, int height);

 private:
  void Layout(int width, int height);
  char* EncodeBand(const uint8_t* pixels, int firstRow, int rowCount, bool last, char* out);

  int width_ = 0, height_ = 0;
  int sourceWidth_ = 0, sourceHeight_ = 0;
  std::vector<uint16_t> sourceColumn_;  // frame column shown at each picture column
  std::vector<uint16_t> sourceRow_;     // frame row shown at each picture row
  std::vector<char> bytes_;             // the image, with room for the largest
  // One band being built: for each colour, the columns where it appears, in
  // order, and which of the band's six rows it covers there.
  std::vector<uint16_t> columns_;  // [colour × width_ + k]
  std::vector<uint8_t> sixels_;    // [colour × width_ + k]: bit r set for row r
  std::array<uint16_t, 256> count_{};
  std::array<int, 256> lastColumn_{};
  std::array<uint8_t, 256> order_{};  // the band's colours, in order of appearance
};

}  // namespace encode
