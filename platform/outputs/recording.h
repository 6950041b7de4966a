// The recording: the flight as an animated GIF that loops forever, from a
// chosen frame to the last, every frame as it was presented (see
// encode/gif.h). Each frame is encoded and written as it is presented, under
// a temporary name beside the destination that is renamed once the flight is
// over, so a recording never exists half-written under either name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/output.h"

namespace platform {

struct RecordingOptions {
  std::string path;
  uint64_t firstFrame = 1;  // the first frame recorded, counted from 1
  int scale = 1;            // each pixel as a scale × scale square, 1 .. encode::kGifMaxScale
};

// The recording output; null with a sentence in `error` when no file can be
// written there (checked before the flight). A write that fails during the
// flight removes the file at once; the finish then reports it.
std::unique_ptr<Output> OpenRecording(const RecordingOptions& options, std::string* error);

}  // namespace platform
