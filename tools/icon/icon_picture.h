// The application icon: the middle square of a tunnel frame (its pixels
// taken as square, so that the tunnel's rings stay round), as a picture of
// any size.
#pragma once

#include <cstdint>

#include "pc/palette.h"
#include "texture/png_reader.h"

namespace icon {

inline constexpr int kFrameWidth = 320, kFrameHeight = 200;  // pixels of a frame
inline constexpr int kSquareColumns = kFrameHeight;  // the middle columns taken

// `size` × `size` RGB pixels: the frame's middle kSquareColumns columns and
// all its lines, each pixel the mean of the frame's colours under it
// (through `palette`, 6-bit components expanded as the programs' screenshots
// expand them), pixels straddling its edge counting by the fraction inside.
texture::RgbImage IconPicture(const uint8_t* frame, const PaletteTable& palette, int size);

}  // namespace icon
