// An 8-bit RGB picture the drawing functions write into, and one colour.
#pragma once

#include <cstddef>
#include <cstdint>

namespace draw {

struct Rgb {
  uint8_t r, g, b;
};

// Pixels not owned: red, green, blue of pixel (x, y) at 3 × (y × width + x).
struct RgbView {
  uint8_t* rgb = nullptr;
  int width = 0, height = 0;

  RgbView() = default;
  RgbView(uint8_t* pixels, int w, int h) : rgb(pixels), width(w), height(h) {}
  // Any image that holds its pixels as `rgb` (a vector) with `width` and
  // `height`.
  template <class Image>
    requires requires(Image& i) { i.rgb.data(); }
  RgbView(Image& image) : rgb(image.rgb.data()), width(image.width), height(image.height) {}

  uint8_t* At(int x, int y) const { return rgb + 3 * (size_t(y) * size_t(width) + size_t(x)); }
};

}  // namespace draw
