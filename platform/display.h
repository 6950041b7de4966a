// The virtual display: the small device the programs draw on.
//
// A mode (text or graphics), 64000 bytes of screen memory laid out as a
// 320 × 200 frame of colour indices, and a 256-entry colour table of 6-bit
// components: the frame format of encode/frame.h. Backends show it and
// outputs record it; nothing else reads it.
#pragma once

#include <array>
#include <cstdint>

#include "encode/frame.h"

namespace platform {

inline constexpr int kScreenWidth = encode::kFrameWidth;
inline constexpr int kScreenHeight = encode::kFrameHeight;
inline constexpr int kScreenBytes = encode::kFramePixels;

using encode::Expand6;
using encode::Rgb6;

enum class VideoMode : uint8_t { Text, Graphics };

struct VirtualDisplay {
  VideoMode mode = VideoMode::Text;
  alignas(64) std::array<uint8_t, kScreenBytes> memory{};  // pixel (x, y) at y × 320 + x
  encode::ColourTable colours{};
  uint32_t colourVersion = 0;  // changes whenever an entry is written
};

}  // namespace platform
