// Built in place of the recording when giflib was not found.
#include "platform/outputs/recording.h"

namespace platform {

std::unique_ptr<Output> OpenGifRecording(const RecordingOptions&, std::string* error) {
  *error = "this build cannot record a GIF (it was configured without giflib)";
  return nullptr;
}

}  // namespace platform
