/*
 * Composes the flights of one moment into a single indexed picture and streams such pictures into
 * a GIF on disk. Open comes first, then Add once per frame, then Finish. The picture buffer is
 * reused from frame to frame, and a non-empty failure_ turns every later Add into a no-op until
 * Finish hands the reason over.
 */
#include "tools/compare/flights_gif.h"

#include <algorithm>
#include <cstring>

#include "draw/font.h"

namespace compare {
namespace {

bool Darker(const encode::Rgb6& a, const encode::Rgb6& b) { return a.r + a.g + a.b < b.r + b.g + b.b; }

}  // namespace

void DrawFlights(const std::vector<Flight>& flights, const encode::ColourTable& colours,
                 std::vector<uint8_t>* picture) {
  const int width = FlightsWidth(int(flights.size()));
  // Among equal sums minmax_element picks the first darkest and the last brightest entry.
  const auto [darkest, brightest] = std::minmax_element(colours.begin(), colours.end(), Darker);
  picture->assign(size_t(width) * kFlightsHeight, uint8_t(darkest - colours.begin()));
  const uint8_t ink = uint8_t(brightest - colours.begin());
  for (size_t k = 0; k < flights.size(); ++k) {
    const int left = int(k) * (encode::kFrameWidth + kFlightGap);
    draw::ForEachTextPixel(left + 2, 2, flights[k].name, 1, [&](int x, int y) {
      // Cuts a long name at its own frame's right edge; without this the last flight's name would
      // wrap into the next row of pixels.
      if (x < left + encode::kFrameWidth && y < kFlightLabelHeight) (*picture)[size_t(y) * width + x] = ink;
    });
    for (int y = 0; y < encode::kFrameHeight; ++y) {
      std::memcpy(&(*picture)[size_t(kFlightLabelHeight + y) * width + left],
                  flights[k].frame + y * encode::kFrameWidth, encode::kFrameWidth);
    }
  }
}

FlightsGif::FlightsGif(int flights) : gif_(FlightsWidth(flights), kFlightsHeight, 1) {}

bool FlightsGif::Open(const std::string& path, std::string* reason) { return file_.Open(path, reason); }

void FlightsGif::Add(const std::vector<Flight>& flights, const encode::ColourTable& colours) {
  if (!failure_.empty()) return;
  DrawFlights(flights, colours, &picture_);
  if (!gif_.AddFrame(picture_.data(), colours)) return Fail("encoding failed");
  file_.Write(gif_.Bytes());
  // A failed write gives the file up at once, so it takes no more room.
  if (file_.Failed()) file_.Commit(&failure_);
}

bool FlightsGif::Finish(std::string* reason) {
  if (failure_.empty()) {
    if (gif_.End()) file_.Write(gif_.Bytes());
    else Fail("encoding failed");
  }
  // Commit is tried only while nothing has failed, and it fills failure_ itself, so the reason is
  // set on either route.
  if (failure_.empty() && file_.Commit(&failure_)) return true;
  file_.Abandon();
  *reason = failure_;
  return false;
}

void FlightsGif::Fail(const std::string& reason) {
  failure_ = reason;
  file_.Abandon();
}

}  // namespace compare
