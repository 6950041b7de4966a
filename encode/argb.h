// The window's colour lookup: the 256 colour indices as 32-bit ARGB8888
// pixels (alpha 255 in the top byte, then red, green, blue), the format of
// the window's streaming texture.
#pragma once

#include <array>
#include <cstdint>

#include "encode/frame.h"

namespace encode {

using ColourLookup = std::array<uint32_t, 256>;

// The colour table's 6-bit components expanded to 8 bits (Expand6), as pixels.
ColourLookup BuildColourLookup(const ColourTable& colours);

// Writes the 320 × 200 frame of colour indices `indices` as pixels into
// `pixels`, whose rows start `pitch` bytes apart (at least 1280 bytes).
void ConvertFrame(const uint8_t* indices, const ColourLookup& lookup, void* pixels, int pitch);

}  // namespace encode
