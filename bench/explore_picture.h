// Explore/Compose's one picture of the explorer with everything on, as it
// is composed 70 times a second while playing: tunnel1's frame, the exact
// trace with the texel error and its figures, the heat map, the ray grid,
// the block edges and the on-screen display's lines, at 320 × 200. The
// benchmark Explore/Compose and the WebAssembly frame timer's entry of that
// name both time it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "explore/compose.h"
#include "explore/text.h"
#include "pc/palette.h"

namespace bench {

class ExplorePicture {
 public:
  ExplorePicture();
  // Composes the picture for frame time number n (bench::FrameTime).
  void Compose(int n);
  const explore::Picture& picture() const { return picture_; }
  const std::vector<std::string>& status() const { return status_; }

 private:
  std::vector<uint8_t> texture_;
  PaletteTable palette_{};
  std::unique_ptr<explore::FrameTraces> traces_ = std::make_unique<explore::FrameTraces>();
  explore::State shown_;
  explore::Picture picture_;
  explore::Readings readings_;
  std::vector<std::string> status_;
};

}  // namespace bench
