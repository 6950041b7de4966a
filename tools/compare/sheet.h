// The comparison sheet: a row per program with its frame, the exact frame
// and a heat map of the texel error, labelled, with the heat map's colour
// scale at the foot.
#pragma once

#include <string>
#include <vector>

#include "pcx/palette.h"
#include "tools/compare/figures.h"
#include "tools/compare/font.h"
#include "texture/png_reader.h"

namespace compare {

// The heat map's full scale: errors of this many texels and more are white.
inline constexpr double kHeatFullScale = 8;

// The heat map's colour for an error of `texels`: black for none, then dark
// blue through red and yellow to white at kHeatFullScale, on a square-root
// scale so that the common small errors stand apart.
Rgb HeatColour(double texels);

struct SheetRow {
  std::string label;        // the program's name
  std::string figures;      // one line of its figures
  const uint8_t* frame;     // 320 × 200 colour indices, as the program draws them
  const uint8_t* exact;     // the same of the exact trace
  const ErrorMap* errors;
};

// The sheet, its frames shown through `palette` (6-bit components).
texture::RgbImage DrawSheet(const std::string& title, const std::vector<SheetRow>& rows,
                            const PaletteTable& palette);

}  // namespace compare
