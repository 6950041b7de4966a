// The recording as video (.mp4 to share, .webm lossless; see encode/video.h):
// every frame from the chosen one to the last, one video frame each, as the
// GIF records them. The frames are copied into a bounded queue and encoded
// on a thread of their own (the codec's threads beside it), so recording
// never holds the flight up; a queue full to its bound ends the flight
// (Output::Full), and the finish waits for the frames still queued, showing
// its progress on standard error. Written under a temporary name beside the
// destination and renamed once whole, as the GIF is.
#pragma once

#include <memory>
#include <string>

#include "encode/video_format.h"
#include "platform/outputs/recording.h"

namespace platform {

// 2048 frames of 64 KB: half a minute of flight at 70 frames a second.
inline constexpr size_t kVideoQueueFrames = 2048;

// The video recording; null with a sentence in `error` when no file can be
// written there, or when this build has no video (FFmpeg's libraries).
std::unique_ptr<Output> OpenVideoRecording(const RecordingOptions& options, encode::VideoFormat format,
                                           std::string* error);

}  // namespace platform
