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

  ~RenderPicture() override {
    if (image_) {
      image_->data = nullptr;  // the pixels are pixels_'s
      XDestroyImage(image_);
    }
    if (source_) XRenderFreePicture(display_, source_);
    if (target_) XRenderFreePicture(display_, target_);
    if (gc_) XFreeGC(display_, gc_);
    if (pixmap_) XFreePixmap(display_, pixmap_);
  }

  bool Open(std::string* error) {
    int event = 0, failure = 0;
    XWindowAttributes attributes;
    XVisualInfo visual;
    if (!XRenderQueryExtension(display_, &event, &failure)) {
      *error = "cannot draw into another window: the X server has no RENDER extension to scale with";
      return false;
    }
    const XRenderPictFormat* frameFormat = XRenderFindStandardFormat(display_, PictStandardRGB24);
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
    pixels_.resize(size_t(kScreenWidth) * kScreenHeight);
    image_ = XCreateImage(display_, visual.visual, 24, ZPixmap, 0, reinterpret_cast<char*>(pixels_.data()),
                          kScreenWidth, kScreenHeight, 32, Pitch());
    pixmap_ = XCreatePixmap(display_, window_, kScreenWidth, kScreenHeight, 24);
    gc_ = XCreateGC(display_, pixmap_, 0, nullptr);
    source_ = XRenderCreatePicture(display_, pixmap_, frameFormat, 0, nullptr);
    target_ = XRenderCreatePicture(display_, window_, windowFormat, 0, nullptr);
    IgnoreX11ErrorsAbout(target_);  // gone with the window
    XRenderSetPictureFilter(display_, source_, FilterNearest, nullptr, 0);
    if (!image_) {
      *error = "cannot draw into another window: out of memory";
      return false;
    }
    return true;
  }

  void* Pixels() override { return pixels_.data(); }
  int Pitch() const override { return kScreenWidth * 4; }

  void Show(int width, int height, PictureRect place) override {
    XPutImage(display_, pixmap_, gc_, image_, 0, 0, 0, 0, kScreenWidth, kScreenHeight);
    if (place.width != scaledWidth_ || place.height != scaledHeight_) {
      // The window's pixel (x, y) in the picture shows the frame's pixel at
      // (x, y) times these.
      XTransform scale = {{{XDoubleToFixed(double(kScreenWidth) / place.width), 0, 0},
                           {0, XDoubleToFixed(double(kScreenHeight) / place.height), 0},
                           {0, 0, XDoubleToFixed(1)}}};
      XRenderSetPictureTransform(display_, source_, &scale);
      scaledWidth_ = place.width;
      scaledHeight_ = place.height;
    }
    XRenderComposite(display_, PictOpSrc, source_, 0, target_, 0, 0, 0, 0, place.x, place.y,
                     unsigned(place.width), unsigned(place.height));
    const XRenderColor black = {0, 0, 0, 0xFFFF};
    const int right = place.x + place.width, bottom = place.y + place.height;
    const struct {
      int x, y, width, height;
    } bars[] = {
        {0, 0, width, place.y},                           // above
        {0, bottom, width, height - bottom},              // below
        {0, place.y, place.x, place.height},              // left
        {right, place.y, width - right, place.height},    // right
    };
    for (const auto& bar : bars) {
      if (bar.width > 0 && bar.height > 0) {
        XRenderFillRectangle(display_, PictOpSrc, target_, &black, bar.x, bar.y, unsigned(bar.width),
                             unsigned(bar.height));
      }
    }
    XFlush(display_);
  }

 private:
  ::Display* display_;
  ::Window window_;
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
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    *error = "cannot draw into another window: that needs an X server";
    return nullptr;
  }
  auto picture = std::make_unique<RenderPicture>(info.info.x11.display, info.info.x11.window);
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
