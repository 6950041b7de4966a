// Video: frames as an MP4 to share or a lossless WebM, encoded and muxed
// with FFmpeg's libraries a frame at a time, into a sink the caller moves
// the bytes from.
//
// Frames are pictures of colour indices of one size, W × H (320 × 200 for a
// recording of the display), with their colour table of 6-bit components
// (expanded to 8 bits by Expand6, as every picture the programs make); the
// video is WK × HK for a scale K of 1 to kVideoMaxScale, every pixel a K × K
// square (nearest, so the pixels stay sharp). One video frame per frame
// given, kVideoRate frames a second of video time.
//
//   Mp4:  H.264 (libx264), yuv420p (BT.709, limited range, tagged so), at a
//         quality whose decoded picture lies 36 dB or more from the frames
//         (PSNR over the RGB samples), the index in front (faststart) when
//         the sink can seek; fragmented when it cannot (a pipe).
//   Webm: VP9 (libvpx) lossless in planar GBR: every decoded frame equals
//         the frame given, sample for sample.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "encode/frame.h"
#include "encode/video_format.h"

namespace encode {

// Where the muxer's bytes go: a file, or memory. A sink that cannot seek
// (a pipe) is only ever written at its end.
class VideoSink {
 public:
  virtual ~VideoSink() = default;
  virtual bool Seekable() const = 0;
  // Writes `bytes` at `offset`; false when they could not all be written.
  virtual bool WriteAt(int64_t offset, std::span<const uint8_t> bytes) = 0;
  // Reads up to `bytes.size()` bytes at `offset` (a seekable sink): the
  // count read, 0 past the end, -1 on a failure.
  virtual int64_t ReadAt(int64_t offset, std::span<uint8_t> bytes) = 0;
};

class VideoEncoder {
 public:
  // Frames of `width` × `height` pixels (even) at `scale` (1 .. kVideoMaxScale),
  // encoded on up to `threads` threads (0: as many as the codec likes).
  VideoEncoder(VideoFormat format, int width, int height, int scale, int threads, VideoSink* sink);
  ~VideoEncoder();
  VideoEncoder(const VideoEncoder&) = delete;
  VideoEncoder& operator=(const VideoEncoder&) = delete;

  // Encodes a frame of width × height colour indices, row by row; the first
  // opens the codec and writes the file's header. False with Error() when
  // the codec or the sink failed; the encoder is then of no further use.
  bool AddFrame(const uint8_t* pixels, const ColourTable& colours);
  // Encodes what the codec holds back and ends the file, after at least one
  // frame. False as AddFrame.
  bool End();
  // Why the last call failed.
  const std::string& Error() const { return error_; }

 private:
  struct Codec;
  bool Begin();
  bool Encode(bool flush);
  bool Fail(const std::string& what, int code);

  VideoFormat format_;
  int width_, height_, scale_, threads_;
  VideoSink* sink_;
  std::unique_ptr<Codec> codec_;
  int64_t frames_ = 0;
  std::string error_;
};

}  // namespace encode
