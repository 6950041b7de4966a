// The recording: the flight as an animated GIF that loops forever (see
// encode/gif.h), or as video when the name ends in .mp4 or .webm (see
// video_recording.h), from a chosen frame to the last, every frame as it
// was presented. Each frame is encoded and written as it is presented, under
// a temporary name beside the destination that is renamed once the flight is
// over, so a recording never exists half-written under either name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/output.h"

namespace platform {

struct RecordingOptions {
  std::string path;
  uint64_t firstFrame = 1;  // the first frame recorded, counted from 1
  int scale = 0;            // each pixel as a scale × scale square, 1 .. encode::kGifMaxScale; 0: the format's
                            // own (4 for MP4, else 1)
};

// What a build without FFmpeg's libraries says when asked for video.
inline constexpr std::string_view kNoVideoReason =
    "this build cannot record video (.mp4, .webm): it was built without FFmpeg's libraries "
    "(apt-get install libavformat-dev libavcodec-dev libswscale-dev libavutil-dev, then build again)";

// The recording output; null with a sentence in `error` when no file can be
// written there (checked before the flight). A write that fails during the
// flight removes the file at once; the finish then reports it.
std::unique_ptr<Output> OpenRecording(const RecordingOptions& options, std::string* error);
// True when `path` ends in .gif, .mp4 or .webm (in any case): a name a
// recording can be written under.
bool RecordableName(std::string_view path);
// The GIF recording alone (OpenRecording's choice for any other name).
std::unique_ptr<Output> OpenGifRecording(const RecordingOptions& options, std::string* error);

}  // namespace platform
