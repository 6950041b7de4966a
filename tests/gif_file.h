// Reads back a GIF the programs wrote, with giflib's own decoder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "encode/frame.h"

namespace testing_support {

struct GifColour {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const GifColour&) const = default;
};

struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;
  int delay = -1;      // centiseconds; -1 without a graphics control extension
  int disposal = -1;
  bool hasTransparency = false;
  bool interlaced = false;
  std::vector<GifColour> localColours;  // empty: the global table
  std::vector<uint8_t> indices;         // width × height, row by row
};

struct Gif {
  std::string version;  // "GIF87a" or "GIF89a"
  int width = 0, height = 0;
  std::vector<GifColour> globalColours;
  int loopCount = -1;  // from the NETSCAPE2.0 extension; -1 when there is none
  std::vector<GifFrame> frames;

  // The frame's pixels as colours, through its own table or the global one.
  std::vector<GifColour> Rgb(const GifFrame& frame) const;
};

// False with the decoder's complaint in `error` when the file is no whole GIF.
bool ReadGif(const std::string& path, Gif* gif, std::string* error);
bool ReadGif(const std::vector<uint8_t>& bytes, Gif* gif, std::string* error);

// The colour table as a GIF holds it: each 6-bit component expanded.
std::vector<GifColour> Expanded(const encode::ColourTable& colours);

}  // namespace testing_support
