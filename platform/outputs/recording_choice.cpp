// The recording a file name asks for: video by its extension, else a GIF.
#include "platform/outputs/recording.h"

#include <cctype>

#include "platform/outputs/video_recording.h"

namespace platform {

bool RecordableName(std::string_view path) {
  encode::VideoFormat format{};
  if (encode::VideoFormatOf(path, &format)) return true;
  // A bare ".gif" (4 characters) is refused and "a.gif" passes; this also keeps the subtraction
  // below from wrapping.
  if (path.size() <= 4) return false;
  std::string extension(path.substr(path.size() - 4));
  // Without the cast, a negative char from a non-ASCII name would be undefined behaviour in
  // tolower.
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".gif";
}

std::unique_ptr<Output> OpenRecording(const RecordingOptions& options, std::string* error) {
  encode::VideoFormat format{};
  if (!encode::VideoFormatOf(options.path, &format)) return OpenGifRecording(options, error);
  RecordingOptions video = options;
  // 0 is resolved here because VideoRecording passes the scale to its encoder unchanged, while the
  // GIF recording turns 0 into 1 itself.
  if (video.scale == 0) video.scale = format == encode::VideoFormat::Mp4 ? encode::kMp4DefaultScale : 1;
  return OpenVideoRecording(video, format, error);
}

}  // namespace platform
