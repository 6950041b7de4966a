// PNG: a frame as a 320 × 200 8-bit indexed PNG whose 256-entry palette is
// the colour table expanded to 8 bits (Expand6), each pixel its colour index.
// Written with libpng.
#pragma once

#include <cstdint>
#include <vector>

#include "encode/frame.h"

namespace encode {

// The PNG file's bytes; empty when libpng fails (it ran out of memory).
std::vector<uint8_t> EncodePng(const uint8_t* pixels, const ColourTable& colours);

}  // namespace encode
