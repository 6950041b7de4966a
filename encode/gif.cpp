#include "encode/gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace encode {
namespace {

// giflib's output function: every byte it writes goes to the encoder's buffer.
int Append(GifFileType* gif, const GifByteType* data, int length) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(gif->UserData);
  bytes->insert(bytes->end(), data, data + length);
  return length;
}

// The colour table expanded to 8 bits; giflib copies it where it keeps it.
struct ColourMap {
  explicit ColourMap(const ColourTable& colours) {
    GifColorType expanded[256];
    for (int i = 0; i < 256; ++i) {
      expanded[i] = GifColorType{Expand6(colours[i].r), Expand6(colours[i].g), Expand6(colours[i].b)};
    }
    map = GifMakeMapObject(256, expanded);
  }
  ~ColourMap() { GifFreeMapObject(map); }
  ColorMapObject* map;
};

// NETSCAPE2.0 sub-block 1: the loop count, 16 bits little-endian; 0 loops forever.
constexpr GifByteType kLoopForever[3] = {1, 0, 0};

}  // namespace

GifEncoder::GifEncoder(int width, int height, int scale)
    : width_(width), height_(height), scale_(scale), row_(size_t(width * scale)) {}

GifEncoder::~GifEncoder() {
  if (gif_) EGifCloseFile(gif_, nullptr);
}

bool GifEncoder::Begin(const ColourTable& colours) {
  gif_ = EGifOpen(&bytes_, Append, nullptr);
  if (!gif_) return false;
  EGifSetGifVersion(gif_, true);  // GIF89a: the delays and the loop are 89a extensions
  const ColourMap global(colours);
  static const char kApplication[] = "NETSCAPE2.0";
  if (!global.map ||
      EGifPutScreenDesc(gif_, width_ * scale_, height_ * scale_, 8, 0, global.map) != GIF_OK ||
      EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
      EGifPutExtensionBlock(gif_, 11, kApplication) != GIF_OK ||
      EGifPutExtensionBlock(gif_, sizeof kLoopForever, kLoopForever) != GIF_OK ||
      EGifPutExtensionTrailer(gif_) != GIF_OK) {
    return false;
  }
  global_ = colours;
  return true;
}

bool GifEncoder::AddFrame(const uint8_t* pixels, const ColourTable& colours) {
  bytes_.clear();
  if (!gif_ && !Begin(colours)) return false;

  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;  // each frame covers the whole screen
  control.DelayTime = kGifFrameDelay;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const size_t length = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, int(length), extension) != GIF_OK) return false;

  const int width = width_ * scale_, height = height_ * scale_;
  if (colours == global_) {
    // giflib keeps a copy of the last frame's local table, and drops it
    // without freeing it when a frame has none: it is freed here instead.
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
    if (EGifPutImageDesc(gif_, 0, 0, width, height, false, nullptr) != GIF_OK) return false;
  } else {
    const ColourMap local(colours);
    if (!local.map ||
        EGifPutImageDesc(gif_, 0, 0, width, height, false, local.map) != GIF_OK) {
      return false;
    }
  }
  for (int y = 0; y < height_; ++y) {
    const uint8_t* source = pixels + size_t(y) * size_t(width_);
    if (scale_ == 1) {
      std::memcpy(row_.data(), source, size_t(width_));
    } else {
      for (int x = 0; x < width_; ++x) std::fill_n(&row_[size_t(x * scale_)], scale_, source[x]);
    }
    for (int copy = 0; copy < scale_; ++copy) {
      if (EGifPutLine(gif_, row_.data(), width) != GIF_OK) return false;
    }
  }
  return true;
}

bool GifEncoder::End() {
  bytes_.clear();
  if (!gif_) return false;
  const int closed = EGifCloseFile(gif_, nullptr);
  gif_ = nullptr;
  return closed == GIF_OK;
}

}  // namespace encode
