// Built in place of the flights' video when FFmpeg's libraries were not found.
#include "tools/compare/flights_video.h"

#include "platform/outputs/recording.h"

namespace compare {

struct FlightsVideo::Encoder {};

FlightsVideo::FlightsVideo(int, encode::VideoFormat) {}

FlightsVideo::~FlightsVideo() = default;

bool FlightsVideo::Open(const std::string&, std::string* reason) {
  *reason = std::string(platform::kNoVideoReason);
  return false;
}

void FlightsVideo::Add(const std::vector<Flight>&, const encode::ColourTable&) {}

bool FlightsVideo::Finish(std::string*) { return false; }

}  // namespace compare
