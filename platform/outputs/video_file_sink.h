// A file written whole (whole_file.h) as the sink a video's muxer writes
// into: in place where it is a file, at its end where it is a stream.
#pragma once

#include "encode/video.h"
#include "platform/services/whole_file.h"

namespace platform {

class VideoFileSink final : public encode::VideoSink {
 public:
  explicit VideoFileSink(WholeFile* file) : file_(file) {}
  bool Seekable() const override { return file_->Seekable(); }
  bool WriteAt(int64_t offset, std::span<const uint8_t> bytes) override {
    file_->WriteAt(offset, bytes);
    return !file_->Failed();
  }
  int64_t ReadAt(int64_t offset, std::span<uint8_t> bytes) override { return file_->ReadAt(offset, bytes); }

 private:
  WholeFile* file_;
};

}  // namespace platform
