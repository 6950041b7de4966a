// A composed picture for a display that shows more than the virtual display:
// any size, 8-bit RGB, with lines of text the display lays over it at its
// own resolution (so that text stays sharp however large the picture is
// shown).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct Scene {
  int width = 0, height = 0;           // the picture's own size (320 × 200; 640 × 200 side by side)
  std::vector<uint8_t> rgb;            // width × height pixels, 3 bytes each, rows top to bottom
  std::vector<std::string> status;     // lines at the top left; none: nothing laid over
  std::vector<std::string> help;       // lines in a box clear of the status; none: no box
  int helpPage = 0;                    // the page of the help shown when it needs pages (taken around)
  std::string helpMore;                // how to turn them, said on each page ("PageDown: more")

  bool operator==(const Scene&) const = default;
};

}  // namespace platform
