// The video formats a recording can be written in, told by the file name's
// extension, and what they share; the encoder itself is encode/video.h,
// built when FFmpeg's libraries are there.
#pragma once

#include <cstdint>
#include <string_view>

namespace encode {

enum class VideoFormat : uint8_t { Mp4, Webm };

inline constexpr int kVideoRate = 70;       // frames a second of video time: the programs' pace
inline constexpr int kVideoMaxScale = 4;
inline constexpr int kMp4DefaultScale = 4;  // so the pixels survive a site's re-encoding

// The format a file name's extension asks for (.mp4 or .webm, in any case);
// false for any other name.
constexpr bool VideoFormatOf(std::string_view path, VideoFormat* format) {
  const auto endsIn = [path](std::string_view extension) {
    if (path.size() <= extension.size()) return false;
    const std::string_view end = path.substr(path.size() - extension.size());
    for (size_t i = 0; i < end.size(); ++i) {
      const char c = end[i] >= 'A' && end[i] <= 'Z' ? char(end[i] - 'A' + 'a') : end[i];
      if (c != extension[i]) return false;
    }
    return true;
  };
  if (endsIn(".mp4")) *format = VideoFormat::Mp4;
  else if (endsIn(".webm")) *format = VideoFormat::Webm;
  else return false;
  return true;
}

}  // namespace encode
