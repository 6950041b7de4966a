// PNG, written with libpng: a frame as a 320 × 200 8-bit indexed PNG whose
// 256-entry palette is the colour table expanded to 8 bits (Expand6), each
// pixel its colour index; and any 8-bit RGB picture (the comparison sheet).
#pragma once

#include <cstdint>
#include <vector>

#include "encode/frame.h"

namespace encode {

// The PNG file's bytes; empty when libpng fails (it ran out of memory).
std::vector<uint8_t> EncodePng(const uint8_t* pixels, const ColourTable& colours);

// A `width` × `height` picture of 8-bit RGB triples, row by row, as a PNG
// file's bytes; empty when libpng fails.
std::vector<uint8_t> EncodeRgbPng(const uint8_t* rgb, int width, int height);

}  // namespace encode
