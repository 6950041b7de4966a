// GIF: frames as an animated GIF89a that loops forever, written with giflib
// a frame at a time, so that a recording of any length needs the memory of
// one frame.
//
// Frames are pictures of colour indices of one size, W × H (320 × 200 for a
// recording of the display), and the file is WK × HK for a scale K of 1 to
// 4: every pixel of a frame becomes a K × K square of its colour index. The global colour table is the
// first frame's colour table expanded to 8 bits (Expand6), exactly as the
// screenshot's palette; a later frame whose table differs carries its own.
// Every frame is a whole picture shown for kGifFrameDelay centiseconds.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "encode/frame.h"

struct GifFileType;

namespace encode {

// A frame's display time in centiseconds. The animation time advances 0.02
// a frame, so the GIF plays one unit of animation time a second; browsers
// stretch shorter delays, so this is also the shortest that plays as written.
inline constexpr int kGifFrameDelay = 2;
inline constexpr int kGifMaxScale = 4;

class GifEncoder {
 public:
  // Frames of `width` × `height` pixels, each written as a `scale` × `scale`
  // square; `scale` is 1 .. kGifMaxScale.
  GifEncoder(int width, int height, int scale);
  ~GifEncoder();
  GifEncoder(const GifEncoder&) = delete;
  GifEncoder& operator=(const GifEncoder&) = delete;

  // Encodes a frame of width × height colour indices, row by row. The first frame begins the
  // file: the header, the logical screen, the global colour table and the
  // loop extension (NETSCAPE2.0, loop count 0: forever). False when giflib
  // fails (it ran out of memory); the encoder is then of no further use.
  bool AddFrame(const uint8_t* pixels, const ColourTable& colours);
  // Ends the file after at least one frame. False as AddFrame.
  bool End();
  // The bytes the last AddFrame or End produced, to be appended to the file;
  // valid until the next call.
  std::span<const uint8_t> Bytes() const { return bytes_; }

 private:
  bool Begin(const ColourTable& colours);

  int width_, height_, scale_;
  GifFileType* gif_ = nullptr;
  ColourTable global_{};           // the colours of the global colour table
  std::vector<uint8_t> bytes_;     // what giflib wrote during the last call
  std::vector<uint8_t> row_;       // one scaled row; giflib may rewrite the row it is given
};

}  // namespace encode
