// The colours a texture really shows in the tunnel: its 32 base colours, the
// seven darker levels the programs derive from them, and how the display
// turns 6-bit components into 8-bit ones.
#pragma once

#include <array>
#include <cstdint>

#include "pc/palette.h"
#include "texture/texture_image.h"

namespace texture {

struct Rgb8 {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb8&) const = default;
};

using DisplayedColours = std::array<Rgb8, 256>;

// Entries 0 to 31 are the bases; 32 to 255 their shades, exactly as the
// programs compute them at start-up. Components 0..63.
PaletteTable ShadedPalette(const BaseColours& bases);

// Every entry of a 6-bit palette as the display shows it, in 8 bits.
DisplayedColours Displayed(const PaletteTable& palette);

// The 256 colours the programs show for these bases.
DisplayedColours DisplayedShades(const BaseColours& bases);

}  // namespace texture
