// compare.gif: the five flights side by side, one GIF frame for every frame
// compared, each program's frame under its name. The frames keep their own
// colour indices under the programs' colour table (see encode/gif.h), so the
// GIF is lossless, and it is written as the comparison goes, so a long range
// needs the memory of one frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "encode/frame.h"
#include "encode/gif.h"
#include "platform/services/whole_file.h"

namespace compare {

// The picture: the frames left to right, kFlightGap pixels apart, below a
// line of kFlightLabelHeight pixels that names each of them.
inline constexpr int kFlightGap = 4;
inline constexpr int kFlightLabelHeight = 11;
inline constexpr int kFlightsHeight = kFlightLabelHeight + encode::kFrameHeight;
constexpr int FlightsWidth(int flights) {
  return flights * encode::kFrameWidth + (flights - 1) * kFlightGap;
}

struct Flight {
  std::string_view name;
  const uint8_t* frame;  // 320 × 200 colour indices
};

// Draws `flights` into `picture` (FlightsWidth × kFlightsHeight colour
// indices, row by row). The gaps and the line of names are the darkest
// colour of `colours`, the names its brightest.
void DrawFlights(const std::vector<Flight>& flights, const encode::ColourTable& colours,
                 std::vector<uint8_t>* picture);

class FlightsGif {
 public:
  // A GIF of `flights` frames side by side.
  explicit FlightsGif(int flights);

  // Begins the file `path`; false with the reason when it cannot be written.
  bool Open(const std::string& path, std::string* reason);
  // Adds a GIF frame of `flights`, as many as the GIF was made for. A
  // failure gives the file up at once and is reported by Finish.
  void Add(const std::vector<Flight>& flights, const encode::ColourTable& colours);
  // Ends the file and puts it in place; false with the reason, and no file
  // left behind, when any frame could not be written.
  bool Finish(std::string* reason);

 private:
  void Fail(const std::string& reason);

  encode::GifEncoder gif_;
  platform::WholeFile file_;
  std::vector<uint8_t> picture_;
  std::string failure_;  // why the file cannot be written; empty while it can
};

}  // namespace compare
