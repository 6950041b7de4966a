// BuildShades: palette entries 32 to 255 become seven darker copies of the
// 32 base colours in entries 0 to 31.
#pragma once

#include "pc/palette.h"

namespace render {

void BuildShades(PaletteTable& palette);

}  // namespace render
