// The frame in another program's X window (a screensaver's), scaled up by
// the X server: the 320 × 200 frame is all this process draws and holds,
// however large the window (an 8000 × 8000 one costs what a small one
// does), and the server's RENDER extension scales it to the picture's place
// with nearest-neighbour sampling and fills the bars black.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/backends/window/picture.h"

namespace platform {

class ForeignPicture {
 public:
  // For `window`, made with SDL_CreateWindowFrom; null with the reason when
  // the X server cannot scale pictures (no RENDER, or a window of a visual
  // it has no format for) or the window is not on X11.
  static std::unique_ptr<ForeignPicture> Open(SDL_Window* window, std::string* error);
  virtual ~ForeignPicture() = default;
  // The pixels are `width` × `height` from now on (320 × 200 at first; a
  // scene composed at the window's size, shown pixel for pixel). False when
  // the X server cannot hold them; then they stay as they were.
  virtual bool Resize(int width, int height) = 0;
  // Where ConvertFrame writes the frame: ARGB8888 pixels of that size.
  virtual void* Pixels() = 0;
  virtual int Pitch() const = 0;
  // Shows the pixels at `place` in a window of `width` × `height`, black
  // around them.
  virtual void Show(int width, int height, PictureRect place) = 0;
};

}  // namespace platform
