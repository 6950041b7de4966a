/*
 * Draws a small client-side image into another program's X window and leaves the scaling to the X
 * server. Open checks what the server offers, then makes a picture for the window and a first
 * frame. From then on the caller writes into Pixels() and calls Show, which uploads the image to a
 * pixmap and composites that through a scaling transform onto the window. Resize replaces the
 * frame's objects and leaves the window's picture alone. The connection and the window are SDL's
 * and are not closed here.
 */
#include "platform/backends/window/foreign_picture.h"

// Before Xlib's headers, whose None is a macro.
#include "platform/backend.h"
#include "platform/backends/window/x11.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>
#endif

#include <vector>

namespace platform {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

class RenderPicture final : public ForeignPicture {
 public:
  RenderPicture(::Display* display, ::Window window) : display_(display), window_(window) {}

  // Frees server objects over SDL's connection, so it has to run while that connection is still
  // open.
  ~RenderPicture() override {
    FreeFrame();
    if (target_) XRenderFreePicture(display_, target_);
  }

  // The checks come before anything is made, so a server that fails one leaves nothing to free.
  bool Open(std::string* error) {
    int event = 0, failure = 0;
    XWindowAttributes attributes;
    XVisualInfo visual;
    if (!XRenderQueryExtension(display_, &event, &failure)) {
      *error = "cannot draw into another window: the X server has no RENDER extension to scale with";
      return false;
    }
    const XRenderPictFormat* frameFormat = XRenderFindStandardFormat(display_, PictStandardRGB24);
    // Depth 24 is looked up on the default screen because the frame's image and pixmap are made
    // with it. The window's own visual may differ: RENDER converts between the two formats when
    // compositing.
    if (!XGetWindowAttributes(display_, window_, &attributes) || !frameFormat ||
        !XMatchVisualInfo(display_, DefaultScreen(display_), 24, TrueColor, &visual)) {
      *error = "cannot draw into another window: the X server has no 24-bit colour";
      return false;
    }
    const XRenderPictFormat* windowFormat = XRenderFindVisualFormat(display_, attributes.visual);
    if (!windowFormat) {
      *error = "cannot draw into another window: the X server cannot draw into its visual";
      return false;
    }
    visual_ = visual.visual;
    frameFormat_ = frameFormat;
    target_ = XRenderCreatePicture(display_, window_, windowFormat, 0, nullptr);
    IgnoreX11ErrorsAbout(target_);  // gone with the window
    if (!Resize(kScreenWidth, kScreenHeight)) {
      *error = "cannot draw into another window: out of memory";
      return false;
    }
    return true;
  }

  // An unchanged size keeps the pixels and the server's objects; a new size starts with every
  // pixel 0.
  bool Resize(int width, int height) override {
    if (width == frameWidth_ && height == frameHeight_) return true;
    if (width <= 0 || height <= 0) return false;
    // The old image points into pixels_, whose storage assign may move, so it goes first.
    FreeFrame();
    pixels_.assign(size_t(width) * size_t(height), 0);
    frameWidth_ = width;
    frameHeight_ = height;
    // Pitch() reads frameWidth_, which must be set by now: 320 pixels give 1280 bytes a line. The
    // image borrows the storage of pixels_.
    image_ = XCreateImage(display_, visual_, 24, ZPixmap, 0, reinterpret_cast<char*>(pixels_.data()), unsigned(width),
                          unsigned(height), 32, Pitch());
    pixmap_ = XCreatePixmap(display_, window_, unsigned(width), unsigned(height), 24);
    gc_ = XCreateGC(display_, pixmap_, 0, nullptr);
    source_ = XRenderCreatePicture(display_, pixmap_, frameFormat_, 0, nullptr);
    XRenderSetPictureFilter(display_, source_, FilterNearest, nullptr, 0);
    // The transform belonged to the old source picture; 0 makes the next Show set one on the new.
    scaledWidth_ = scaledHeight_ = 0;
    return image_ != nullptr;
  }

  void* Pixels() override { return pixels_.data(); }
  int Pitch() const override { return frameWidth_ * 4; }

  void Show(int width, int height, PictureRect place) override {
    if (!image_) return;
    XPutImage(display_, pixmap_, gc_, image_, 0, 0, 0, 0, unsigned(frameWidth_), unsigned(frameHeight_));
    // The server keeps the transform, so it is sent only when the size changes. A frame 320 wide
    // shown 1280 wide gives 0.25: column 8 of the picture samples column 2 of the frame.
    if (place.width != scaledWidth_ || place.height != scaledHeight_) {
      // The window's pixel (x, y) in the picture shows the frame's pixel at
      // (x, y) times these.
      XTransform scale = {{{XDoubleToFixed(double(frameWidth_) / place.width), 0, 0},
                           {0, XDoubleToFixed(double(frameHeight_) / place.height), 0},
                           {0, 0, XDoubleToFixed(1)}}};
      XRenderSetPictureTransform(display_, source_, &scale);
      scaledWidth_ = place.width;
      scaledHeight_ = place.height;
    }
    XRenderComposite(display_, PictOpSrc, source_, 0, target_, 0, 0, 0, 0, place.x, place.y,
                     unsigned(place.width), unsigned(place.height));
    const XRenderColor black = {0, 0, 0, 0xFFFF};
    const int right = place.x + place.width, bottom = place.y + place.height;
    // With a picture 1440 × 1080 at x = 240 in a 1920 × 1080 window, the bars above and below have
    // height 0, and those at the sides are 240 wide, the right one from x = 1680.
    const struct {
      int x, y, width, height;
    } bars[] = {
        {0, 0, width, place.y},                           // above
        {0, bottom, width, height - bottom},              // below
        {0, place.y, place.x, place.height},              // left
        {right, place.y, width - right, place.height},    // right
    };
    for (const auto& bar : bars) {
      // Skips empty bars, and negative ones, which would turn into huge sizes as unsigned.
      if (bar.width > 0 && bar.height > 0) {
        XRenderFillRectangle(display_, PictOpSrc, target_, &black, bar.x, bar.y, unsigned(bar.width),
                             unsigned(bar.height));
      }
    }
    // Xlib buffers requests and nothing here waits for a reply, so without this the frame could
    // stay in the buffer.
    XFlush(display_);
  }

 private:
  // The frame's image, pixmap and picture (not the window's).
  void FreeFrame() {
    if (image_) {
      // XDestroyImage frees the data along with the image, which must not happen to a vector's
      // storage.
      image_->data = nullptr;  // the pixels are pixels_'s
      XDestroyImage(image_);
      image_ = nullptr;
    }
    if (source_) XRenderFreePicture(display_, source_);
    if (gc_) XFreeGC(display_, gc_);
    if (pixmap_) XFreePixmap(display_, pixmap_);
    // Cleared so that a second call frees nothing twice.
    source_ = 0;
    gc_ = nullptr;
    pixmap_ = 0;
  }

  ::Display* display_;
  ::Window window_;
  Visual* visual_ = nullptr;
  const XRenderPictFormat* frameFormat_ = nullptr;
  int frameWidth_ = 0, frameHeight_ = 0;
  std::vector<uint32_t> pixels_;
  XImage* image_ = nullptr;
  Pixmap pixmap_ = 0;
  GC gc_ = nullptr;
  Picture source_ = 0, target_ = 0;
  int scaledWidth_ = 0, scaledHeight_ = 0;  // the transform's
};

}  // namespace

std::unique_ptr<ForeignPicture> ForeignPicture::Open(SDL_Window* window, std::string* error) {
  SDL_SysWMinfo info;
  // SDL reads this version to learn which layout of the structure the caller has, so it must be
  // filled in before the call.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    *error = "cannot draw into another window: that needs an X server";
    return nullptr;
  }
  auto picture = std::make_unique<RenderPicture>(info.info.x11.display, info.info.x11.window);
  // On failure the unique_ptr destroys the object, and with it whatever its Open had made.
  if (!picture->Open(error)) return nullptr;
  return picture;
}

#else

std::unique_ptr<ForeignPicture> ForeignPicture::Open(SDL_Window*, std::string* error) {
  *error = "cannot draw into another window: that needs an X server";
  return nullptr;
}

#endif

}  // namespace platform
