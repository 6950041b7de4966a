// Writes a texture as the PCX file the programs load: version 5, 8 bits per
// pixel in one plane, 256 × 256, each row run-length encoded on its own, then
// the palette marker 0Ch and a 768-byte palette.
//
// The file's palette holds all 256 colours the programs will show: the 32
// base colours and their seven darker levels, each 6-bit component expanded
// to 8 bits as the display does (round(c × 255 / 63)). The loader's dropping
// of the two low bits gives back the 6-bit components exactly, and any image
// viewer shows the picture as the tunnel does.
#pragma once

#include <cstdint>
#include <vector>

#include "texture/texture_image.h"

namespace texture {

inline constexpr int kPcxHeaderBytes = 128;
inline constexpr uint8_t kPaletteMarker = 0x0C;

std::vector<uint8_t> EncodePcx(const Texture& texture);

}  // namespace texture
