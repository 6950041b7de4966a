// The frame every encoder takes: 320 × 200 colour indices, row-major
// (pixel (x, y) at y × 320 + x), and a 256-entry colour table of 6-bit
// components, the display's own format.
//
// The encoders in this folder turn such a frame into the bytes a display or
// a file wants (terminal cells, window pixels, PNG). They are pure: no file,
// clock, terminal or window is touched here; callers move the bytes.
#pragma once

#include <array>
#include <cstdint>

namespace encode {

inline constexpr int kFrameWidth = 320;
inline constexpr int kFrameHeight = 200;
inline constexpr int kFramePixels = kFrameWidth * kFrameHeight;

struct Rgb6 {
  uint8_t r = 0, g = 0, b = 0;  // each 0..63
  bool operator==(const Rgb6&) const = default;
};

using ColourTable = std::array<Rgb6, 256>;

// A 6-bit colour component as 8 bits: round(c × 255 / 63), so 63 → 255, 32 → 130.
// Every picture the programs make expands its colours through this one rule.
constexpr uint8_t Expand6(uint8_t c) { return uint8_t((c * 255 + 31) / 63); }

}  // namespace encode
