#include "texture/pcx_writer.h"

#include <cstddef>

#include "texture/shade_palette.h"

namespace texture {
namespace {

constexpr uint8_t kRunMarker = 0xC0;  // a byte of C0h or above starts a run
constexpr int kLongestRun = 63;       // a run's count is the marker's low 6 bits
constexpr int kDotsPerInch = 72;

void Put16(std::vector<uint8_t>& out, size_t at, int value) {
  out[at] = uint8_t(value);
  out[at + 1] = uint8_t(value >> 8);
}

std::vector<uint8_t> Header() {
  std::vector<uint8_t> header(kPcxHeaderBytes, 0);
  header[0] = 10;  // manufacturer: ZSoft
  header[1] = 5;   // version 5: a 256-colour palette at the end of the file
  header[2] = 1;   // encoding: run-length
  header[3] = 8;   // bits per pixel in a plane
  Put16(header, 4, 0);          // xmin
  Put16(header, 6, 0);          // ymin
  Put16(header, 8, kSide - 1);  // xmax
  Put16(header, 10, kSide - 1);  // ymax
  Put16(header, 12, kDotsPerInch);
  Put16(header, 14, kDotsPerInch);
  header[65] = 1;            // colour planes
  Put16(header, 66, kSide);  // bytes per plane line: even, as the format requires
  Put16(header, 68, 1);      // palette information: colour
  return header;
}

// Runs never cross the end of a row, as PCX readers expect.
void EncodeRow(const uint8_t* row, std::vector<uint8_t>& out) {
  for (int x = 0; x < kSide;) {
    int run = 1;
    while (x + run < kSide && run < kLongestRun && row[x + run] == row[x]) ++run;
    if (run > 1 || row[x] >= kRunMarker) out.push_back(uint8_t(kRunMarker | run));
    out.push_back(row[x]);
    x += run;
  }
}

}  // namespace

std::vector<uint8_t> EncodePcx(const Texture& texture) {
  std::vector<uint8_t> out = Header();
  for (int y = 0; y < kSide; ++y) EncodeRow(&texture.texels[size_t(y) * kSide], out);
  out.push_back(kPaletteMarker);
  for (const Rgb8& colour : DisplayedShades(texture.bases)) {
    out.insert(out.end(), {colour.r, colour.g, colour.b});
  }
  return out;
}

}  // namespace texture
