// A composed picture for a display that shows more than the virtual display:
// any size, 8-bit RGB, with lines of text the display lays over it at its
// own resolution (so that text stays sharp however large the picture is
// shown).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "draw/fit_picture.h"

namespace platform {

struct Scene {
  int width = 0, height = 0;           // the picture's own size (320 × 200; 640 × 200 side by side)
  std::vector<uint8_t> rgb;            // width × height pixels, 3 bytes each, rows top to bottom
  std::vector<std::string> status;     // lines at the top left; none: nothing laid over
  std::vector<std::string> help;       // lines in a box clear of the status; none: no box
  int helpPage = 0;                    // the page of the help shown when it needs pages (taken around)
  std::string helpMore;                // how to turn them, said on each page ("PageDown: more")
  // A sharper picture of columns detailX … detailX + detailColumns − 1 of
  // the picture, at the display's resolution (draw::Detail): shown in their
  // place. No pixels: none.
  int detailX = 0, detailColumns = 0;
  int detailWidth = 0, detailHeight = 0;
  // detailWidth × detailHeight pixels, 3 bytes each; shared, not copied
  // (about 25 MB at 4K), with whoever made it.
  std::shared_ptr<const std::vector<uint8_t>> detailRgb;

  bool operator==(const Scene&) const = default;
};

// The scene's detail as the display draws it; none when it has no pixels.
inline draw::Detail DetailOf(const Scene& scene) {
  if (scene.detailWidth <= 0 || scene.detailHeight <= 0 || !scene.detailRgb ||
      scene.detailRgb->size() < size_t(scene.detailWidth) * size_t(scene.detailHeight) * 3) {
    return {};
  }
  return draw::Detail{scene.detailRgb->data(), scene.detailWidth, scene.detailHeight, scene.detailX,
                      scene.detailColumns};
}

}  // namespace platform
