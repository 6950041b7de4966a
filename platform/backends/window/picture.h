// Where the picture goes in the window: the 320 × 200 frame is shown at 4:3,
// its 200 lines filling the height of a 240-line picture as a VGA monitor
// showed them, as large as fits and centred, the rest of the window being
// black bars (letterbox or pillarbox).
#pragma once

namespace platform {

struct PictureRect {
  int x = 0, y = 0, width = 0, height = 0;  // output pixels
};

// The picture's place in a drawing area of `width` × `height` output pixels
// (the window's size in pixels, which on a high-DPI screen is larger than its
// size in screen coordinates).
PictureRect FitPicture(int width, int height);

}  // namespace platform
