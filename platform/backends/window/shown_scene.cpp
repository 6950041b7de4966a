/*
 * Keeps the program's last scene and renders it anew at whatever size the output has. Draw
 * measures the output, has Compose fill an RGB buffer, and sends that to a foreign picture or
 * through a streaming texture. Compose also records where the picture lies, which PicturePoint
 * uses to map the pointer back, so points are meaningful only after a Draw.
 */
#include "platform/backends/window/shown_scene.h"

#include "draw/display_picture.h"

namespace platform {

bool ShownScene::Keep(const Scene& scene) {
  // Three bytes a pixel, so 320 × 200 needs at least 192,000; more is accepted. The product is
  // taken in size_t so that large sizes do not overflow int.
  if (scene.width <= 0 || scene.height <= 0 ||
      scene.rgb.size() < size_t(scene.width) * size_t(scene.height) * 3) {
    return false;
  }
  scene_ = scene;
  return true;
}

// Both sizes must be positive, which Draw checks first. The rows are packed without padding, width
// * 3 bytes each.
void ShownScene::Compose(int width, int height) {
  composed_.resize(size_t(width) * size_t(height) * 3);
  draw::ComposeDisplay(scene_.rgb.data(), scene_.width, scene_.height, scene_.status, scene_.help,
                       draw::RgbView(composed_.data(), width, height),
                       draw::HelpPaging{scene_.helpPage, scene_.helpMore}, DetailOf(scene_));
  placed_ = draw::FitPicture(scene_.width, scene_.height, width, height);
}

void ShownScene::Draw(SDL_Window* window, SDL_Renderer* renderer, ForeignPicture* foreign) {
  if (scene_.width <= 0) return;
  int width = 0, height = 0;
  if (foreign) {
    // Pixel for pixel through the foreign picture, at the window's size.
    SDL_GetWindowSize(window, &width, &height);
    if (width <= 0 || height <= 0 || !foreign->Resize(width, height)) return;
    Compose(width, height);
    // Asked for after Resize, which may have moved the pixels and changed the pitch.
    auto* out = static_cast<uint8_t*>(foreign->Pixels());
    const int pitch = foreign->Pitch();
    for (int y = 0; y < height; ++y) {
      const uint8_t* in = &composed_[3 * size_t(y) * size_t(width)];
      uint32_t* row = reinterpret_cast<uint32_t*>(out + size_t(y) * size_t(pitch));
      // Red, green and blue 255, 128, 0 become 0x00FF8000.
      for (int x = 0; x < width; ++x, in += 3) row[x] = uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
    }
    foreign->Show(width, height, PictureRect{0, 0, width, height});
    return;
  }
  if (!renderer) return;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  if (width <= 0 || height <= 0) return;
  // The size is recorded even when creation fails; the null texture makes the next Draw try again.
  if (!texture_ || width != textureWidth_ || height != textureHeight_) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, width, height);
    textureWidth_ = width;
    textureHeight_ = height;
    if (!texture_) return;
  }
  Compose(width, height);
  SDL_UpdateTexture(texture_, nullptr, composed_.data(), width * 3);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

bool ShownScene::PicturePoint(SDL_Window* window, SDL_Renderer* renderer, int x, int y, int* px,
                              int* py) const {
  if (scene_.width <= 0 || !renderer) return false;
  int windowWidth = 0, windowHeight = 0, width = 0, height = 0;
  // In a window 800 wide with 1600 output pixels, x = 100 becomes ox = 200. The product is 64-bit,
  // and an empty window is refused because its size is the divisor.
  SDL_GetWindowSize(window, &windowWidth, &windowHeight);
  SDL_GetRendererOutputSize(renderer, &width, &height);
  if (windowWidth <= 0 || windowHeight <= 0) return false;
  // Screen coordinates to output pixels (more of them on a high-DPI screen).
  const int ox = int(int64_t(x) * width / windowWidth), oy = int(int64_t(y) * height / windowHeight);
  return draw::PicturePixel(placed_, scene_.width, scene_.height, ox, oy, px, py);
}

void ShownScene::DestroyTexture() {
  if (texture_) SDL_DestroyTexture(texture_);
  // Null makes the next Draw create a texture for the renderer it is given.
  texture_ = nullptr;
}

}  // namespace platform
