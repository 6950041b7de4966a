// The colour lookup of the displays that take 32-bit pixels: the 256 colour
// indices as pixels of 8-bit components, alpha 255. The window's streaming
// texture takes ARGB8888 (alpha in the top byte, then red, green, blue); a
// browser canvas's ImageData takes the bytes red, green, blue, alpha in
// memory order.
#pragma once

#include <array>
#include <cstdint>

#include "encode/frame.h"

namespace encode {

using ColourLookup = std::array<uint32_t, 256>;

enum class PixelLayout {
  kArgb8888,   // one 32-bit value 0xAARRGGBB (the window)
  kRgbaBytes,  // bytes R, G, B, A in memory (a canvas), whatever the byte order
};

// The colour table's 6-bit components expanded to 8 bits (Expand6), as pixels.
ColourLookup BuildColourLookup(const ColourTable& colours,
                               PixelLayout layout = PixelLayout::kArgb8888);

// Writes the 320 × 200 frame of colour indices `indices` as pixels into
// `pixels`, whose rows start `pitch` bytes apart (at least 1280 bytes).
void ConvertFrame(const uint8_t* indices, const ColourLookup& lookup, void* pixels, int pitch);

// The ways ConvertFrame can run, each writing the same pixels: entry by
// entry, eight entries to a 32-byte store (AVX2), or 64 pixels at a time
// through the lookup's byte planes (AVX-512 byte permutes). ConvertFrame
// takes ChosenLanes().
enum class ConvertLanes { kPixelByPixel, kAvx2, kAvx512Vbmi };
using ConvertFrameFunction = void (*)(const uint8_t* indices, const ColourLookup& lookup,
                                      void* pixels, int pitch);

// The conversion in `lanes`, or nullptr where this build or processor lacks them.
ConvertFrameFunction ConvertFrameIn(ConvertLanes lanes);

// The last of the lanes that this processor has and TUNNEL_SIMD allows
// (cpu/simd.h), chosen at the first call.
ConvertLanes ChosenLanes();

// The lanes' name, as the benchmark's context gives it.
const char* LanesName(ConvertLanes lanes);

}  // namespace encode
