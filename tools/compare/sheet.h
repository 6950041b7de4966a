// The comparison sheet: a row per program with its frame, the exact frame
// and a heat map of the texel error, labelled, with the heat map's colour
// scale at the foot.
#pragma once

#include <string>
#include <vector>

#include "compare/figures.h"
#include "compare/heat.h"
#include "draw/font.h"
#include "pc/palette.h"
#include "texture/png_reader.h"

namespace compare {

using draw::DrawText;
using draw::Rgb;
using draw::TextWidth;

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
