// A palette: 256 entries of red, green and blue, 8-bit components
// (0..63 once loaded, the display's 6-bit scale). Entry i is bytes 3i..3i+2.
#pragma once

#include <array>
#include <cstdint>

struct PaletteEntry {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const PaletteEntry&) const = default;
};
static_assert(sizeof(PaletteEntry) == 3);

using PaletteTable = std::array<PaletteEntry, 256>;
