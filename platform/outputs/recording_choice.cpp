// The recording a file name asks for: video by its extension, else a GIF.
#include "platform/outputs/recording.h"

#include "platform/outputs/video_recording.h"

namespace platform {

std::unique_ptr<Output> OpenRecording(const RecordingOptions& options, std::string* error) {
  encode::VideoFormat format{};
  if (!encode::VideoFormatOf(options.path, &format)) return OpenGifRecording(options, error);
  RecordingOptions video = options;
  if (video.scale == 0) video.scale = format == encode::VideoFormat::Mp4 ? encode::kMp4DefaultScale : 1;
  return OpenVideoRecording(video, format, error);
}

}  // namespace platform
