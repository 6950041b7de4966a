// The virtual display: the small device the programs draw on.
//
// A mode (text or graphics), 64000 bytes of screen memory laid out as a
// 320 × 200 frame of colour indices, and a 256-entry colour table of 6-bit
// components. Backends show it; nothing else reads it.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenBytes = kScreenWidth * kScreenHeight;

enum class VideoMode : uint8_t { Text, Graphics };

struct Rgb6 {
  uint8_t r = 0, g = 0, b = 0;  // each 0..63
};

struct VirtualDisplay {
  VideoMode mode = VideoMode::Text;
  alignas(64) std::array<uint8_t, kScreenBytes> memory{};  // pixel (x, y) at y × 320 + x
  std::array<Rgb6, 256> colours{};
  uint32_t colourVersion = 0;  // changes whenever an entry is written
};

// A 6-bit colour component as 8 bits: round(c × 255 / 63), so 63 → 255, 32 → 130.
constexpr uint8_t Expand6(uint8_t c) { return uint8_t((c * 255 + 31) / 63); }

}  // namespace platform
