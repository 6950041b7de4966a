// Where the programs' 320 × 200 frame goes in the window: at 4:3, its 200
// lines filling the height of a 240-line picture as a VGA monitor showed
// them, as large as fits and centred, the rest of the window being black
// bars (letterbox or pillarbox).
#pragma once

#include "draw/fit_picture.h"

namespace platform {

using PictureRect = draw::Rect;  // output pixels

// The frame's place in a drawing area of `width` × `height` output pixels
// (the window's size in pixels, which on a high-DPI screen is larger than its
// size in screen coordinates).
PictureRect FitPicture(int width, int height);

}  // namespace platform
