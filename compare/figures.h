// The figures of a comparison: how far a program's frame lies from the exact
// frame, in colours (PSNR) and in texels.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "pc/palette.h"
#include "render/frame_texels.h"

namespace compare {

// The distance in texels between two texels (Texture offsets), angle and
// depth each taken the short way round the texture's 256-texel repeat and
// combined as the length sqrt(da² + dd²).
double TexelDistance(uint16_t a, uint16_t b);

// Every pixel's TexelDistance between the texel a program shows and the exact one.
using ErrorMap = std::array<double, 64000>;
void MapErrors(const render::TexelOffsets& drawn, const render::TexelOffsets& exact, ErrorMap& map);

// Figures summed over the frames of a run, for one program.
class Figures {
 public:
  // Adds one frame: the two frames' colour indices shown through `palette`
  // (6-bit components, expanded to 8 bits as a screenshot expands them),
  // and the frame's error map.
  void AddFrame(const uint8_t* frame, const uint8_t* exactFrame, const PaletteTable& palette,
                const ErrorMap& errors);

  // 10 log10(255² / mean squared error) over every red, green and blue of
  // every frame added; none when all were identical.
  std::optional<double> PsnrDb() const;
  // The colour (0xRRGGBB, 8-bit components) every pixel of every frame added,
  // the program's and the exact one, showed, when they all showed one: such
  // frames are alike whatever the program draws, so PsnrDb says nothing.
  std::optional<uint32_t> OneColour() const;
  double MeanTexelError() const;  // texels, over every pixel of every frame
  double MaxTexelError() const { return maxTexelError_; }

 private:
  uint64_t frames_ = 0;
  uint64_t squaredError_ = 0;  // summed over components: at most 255² × 192000 a frame
  double texelError_ = 0;
  double maxTexelError_ = 0;
  std::optional<uint32_t> firstColour_;  // of the first pixel added
  bool manyColours_ = false;
};

// The median of `samples` (not empty); the mean of the middle two for an even count.
double Median(std::vector<double> samples);

}  // namespace compare
