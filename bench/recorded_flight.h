// The frames the recording benchmarks encode. A recording's size and speed
// depend on the picture, so the frames are tunnel1's through the bundled
// texture, every kFrameStep-th of its first kRecordedFrames × kFrameStep:
// the close walls and the long views of a whole flight.
#pragma once

#include <cstdint>
#include <vector>

#include "encode/frame.h"

namespace bench {

inline constexpr int kRecordedFrames = 64;
inline constexpr int kFrameStep = 25;

struct RecordedFlight {
  std::vector<std::vector<uint8_t>> frames;
  encode::ColourTable colours{};
};

const RecordedFlight& BundledFlight();

}  // namespace bench
