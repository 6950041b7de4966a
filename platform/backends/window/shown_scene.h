// The scenes of a program that composes its own pictures (the explorer), as
// the window shows them: composed at the window's own resolution
// (draw/display_picture.h) and drawn 1:1, so that their text is sharp; the
// last one kept, to be drawn again when the window is resized or uncovered,
// and where its picture lies, for the pointer.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "draw/fit_picture.h"
#include "platform/backends/window/foreign_picture.h"
#include "platform/scene.h"

namespace platform {

class ShownScene {
 public:
  // Keeps `scene` to be drawn; false, keeping the last, when it has fewer
  // pixels than its size says.
  bool Keep(const Scene& scene);
  // The scene's picture size; 0 × 0 before the first.
  int Width() const { return scene_.width; }
  int Height() const { return scene_.height; }

  // Draws the scene kept at the size of the place it goes: `foreign`, when
  // not null, in another program's window, else the renderer's output.
  void Draw(SDL_Window* window, SDL_Renderer* renderer, ForeignPicture* foreign);
  // The picture pixel under the window point (x, y) (screen coordinates) as
  // last drawn through `renderer`; false outside the picture or with no
  // renderer.
  bool PicturePoint(SDL_Window* window, SDL_Renderer* renderer, int x, int y, int* px, int* py) const;
  // Destroys the texture drawn through, before its renderer goes.
  void DestroyTexture();

 private:
  // Composes the scene at `width` × `height` output pixels into composed_.
  void Compose(int width, int height);

  Scene scene_;                     // none while its width is 0
  SDL_Texture* texture_ = nullptr;  // the composed scene, output pixels
  int textureWidth_ = 0, textureHeight_ = 0;
  std::vector<uint8_t> composed_;  // RGB at the output's size
  draw::Rect placed_;              // where the scene's picture lies in the output
};

}  // namespace platform
