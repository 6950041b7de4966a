/*
 * Encodes the explorer's picture as PNG bytes in memory, by palette index or in RGB, and writes
 * them to a file as a separate step.
 */
#include "tools/explore/picture_file.h"

#include "draw/display_picture.h"
#include "encode/png.h"
#include "platform/machine.h"

namespace tools_explore {

std::vector<uint8_t> EncodePicture(const explore::State& state, const explore::FrameTraces& traces,
                                   const explore::Picture& picture, const PaletteTable& palette) {
  if (explore::ShowsFrameAsIs(state)) {
    encode::ColourTable colours;
    for (int i = 0; i < 256; ++i) {
      // The mask keeps the low six bits of each component, so 63 stays 63 and 64 becomes 0.
      const PaletteEntry c = palette[i];
      colours[i] = encode::Rgb6{uint8_t(c.red & 63), uint8_t(c.green & 63), uint8_t(c.blue & 63)};
    }
    return encode::EncodePng(explore::ShownFrame(state, traces), colours);
  }
  return encode::EncodeRgbPng(picture.rgb.data(), picture.width, picture.height);
}

std::vector<uint8_t> EncodeDisplayed(const explore::Picture& picture, const draw::Detail& detail, int width,
                                     int height) {
  // Three bytes a pixel, 192000 for 320x200; widening before multiplying keeps a large display
  // from overflowing int.
  std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
  draw::ShowPicture(picture.rgb.data(), picture.width, picture.height, draw::RgbView(rgb.data(), width, height),
                    detail);
  return encode::EncodeRgbPng(rgb.data(), width, height);
}

bool WritePicture(const std::string& path, const std::vector<uint8_t>& png, std::string* reason) {
  // Empty bytes are the encoders' sign of failure, caught before the path is touched.
  if (png.empty()) {
    *reason = "encoding failed";
    return false;
  }
  return platform::WriteFileWhole(path, png, reason);
}

}  // namespace tools_explore
