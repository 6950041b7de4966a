// compare.gif's flights as video (--video=NAME.mp4 or NAME.webm): the same
// picture a frame (see flights_gif.h), one video frame for every frame
// compared, 70 frames a second, as the programs' --record writes video (MP4
// 4 times the size, WebM lossless). Written as the comparison goes under a
// temporary name, and renamed at the finish.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "encode/video_format.h"
#include "tools/compare/flights_gif.h"

namespace compare {

class FlightsVideo {
 public:
  FlightsVideo(int flights, encode::VideoFormat format);
  ~FlightsVideo();

  // Begins the file `path`; false with the reason when it cannot be written
  // (or this build has no video).
  bool Open(const std::string& path, std::string* reason);
  // Adds a video frame of `flights`. A failure gives the file up at once
  // and is reported by Finish.
  void Add(const std::vector<Flight>& flights, const encode::ColourTable& colours);
  // Ends the file and puts it in place; false with the reason, and no file
  // left behind, when any frame could not be written.
  bool Finish(std::string* reason);

 private:
  struct Encoder;
  std::unique_ptr<Encoder> encoder_;
};

}  // namespace compare
