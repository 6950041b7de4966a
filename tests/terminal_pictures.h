// What a terminal would show of the pictures a program wrote: the last
// sixel image decoded by libsixel, the last kitty image by base64 and zlib,
// and the frame they should show from the program's own screenshot.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace terminal_test {

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
  uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// The last complete sixel image in `out`, decoded.
std::optional<Picture> LastSixelImage(std::string_view out);

// The last complete kitty image transmitted in `out`, decoded, with the
// keys of its first command (such as "a=T,f=24,...") in `keys`.
std::optional<Picture> LastKittyImage(std::string_view out, std::string* keys);

// The screenshot PNG at `path` (320 × 200, indexed), scaled nearest-neighbour
// to `width` × `height`.
std::optional<Picture> ScaledScreenshot(const std::string& path, int width, int height);

// The share of pixels whose components all lie within `tolerance` of the
// other picture's (same size), 0 when the sizes differ.
double Agreement(const Picture& a, const Picture& b, int tolerance);

}  // namespace terminal_test
