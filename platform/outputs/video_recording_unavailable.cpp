// Built in place of the video recording when FFmpeg's libraries were not found.
#include "platform/outputs/video_recording.h"

namespace platform {

std::unique_ptr<Output> OpenVideoRecording(const RecordingOptions&, encode::VideoFormat, std::string* error) {
  *error = std::string(kNoVideoReason);
  return nullptr;
}

}  // namespace platform
