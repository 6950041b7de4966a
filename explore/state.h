// What the explorer shows, as a value: which recipe at which frame, how
// time moves, the view, the overlays and the text laid over them. Actions
// change it (Apply); the picture and its text are made from it alone, so a
// headless run, a test and a display all rebuild the same picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "explore/views.h"
#include "render/program_table.h"
#include "render/recipe.h"

namespace explore {

inline constexpr int64_t kLastFrame = 100'000'000;  // about 16 days of flight at 70 frames a second
inline constexpr double kFramesPerSecond = 70;       // the programs' pace at speed 1
inline constexpr double kSlowest = 0.01, kFastest = 100;  // the speed's bounds, as a video player's

// The size the exact trace is shown at: the picture's (320 × 200, scaled
// up as the program's frame is), the display's own pixels where the
// picture lies (a window's; elsewhere the picture's), or a display of a
// given size (`width` × `height`, the trace at 4:3 on it with bars).
struct ExactSize {
  enum class Kind : uint8_t { Picture, Display, Given } kind = Kind::Picture;
  int width = 0, height = 0;  // Given: the display's size
  bool operator==(const ExactSize&) const = default;
};

// A pixel of the picture: 0 ≤ x < its width (640 when split), 0 ≤ y < 200;
// in the all view a pixel of the frame (0 ≤ x < 320), the same on every tile.
struct Pixel {
  int x = 0, y = 0;
  bool operator==(const Pixel&) const = default;
};

struct State {
  // What the picture is drawn with: a program's recipe (tunnel3's by
  // default) or any other; the picture's one choice of renderer.
  render::Recipe recipe = render::kPrograms[2].recipe;
  int64_t frame = 1;      // 1 … kLastFrame: the picture after this many frames of the program's time
  double speed = 1;       // kSlowest … kFastest, × kFramesPerSecond frames a second while playing
  bool paused = false;
  View view = kHomeView;
  ExactSize exactSize;    // the exact trace's size, in the exact view and the split's half
  bool heatTiles = false;  // in the all view: each program's tile as the heat map of its texel error
  bool grid = false;      // the points where the program casts its rays
  bool blocks = false;    // the edges of the blocks it fills between them
  bool osd = true;        // the on-screen display: program, frame, speed, figures
  bool help = false;      // the keys, in a box over the picture
  int helpPage = 0;       // its page, when the display needs pages (taken around their count)
  bool inspector = false;          // the arrow keys move `probe` rather than time (a terminal's pointer)
  std::optional<Pixel> probe;      // the pixel described: under the pointer, or moved by the arrows
  std::optional<Pixel> pinned;     // a clicked pixel, described in place of the probe
  std::string note;                // a passing message ("? for keys", "saved …"); empty: none
  bool operator==(const State&) const = default;
};

}  // namespace explore
