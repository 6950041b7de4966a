/*
 * Grows 32 base colours into the full 256-entry palette and widens it to 8 bits, through the
 * renderer's and display's own functions so the results agree with theirs.
 */
#include "texture/shade_palette.h"

#include <cstddef>

#include "platform/display.h"
#include "render/shades.h"

namespace texture {

PaletteTable ShadedPalette(const BaseColours& bases) {
  PaletteTable palette{};
  // The bases must be in place before BuildShades, which derives the darker entries from them.
  for (int j = 0; j < kBaseColours; ++j) palette[j] = bases[j];
  render::BuildShades(palette);
  return palette;
}

DisplayedColours Displayed(const PaletteTable& palette) {
  DisplayedColours colours;
  for (size_t i = 0; i < palette.size(); ++i) {
    colours[i] = Rgb8{platform::Expand6(palette[i].red), platform::Expand6(palette[i].green),
                      platform::Expand6(palette[i].blue)};
  }
  return colours;
}

DisplayedColours DisplayedShades(const BaseColours& bases) { return Displayed(ShadedPalette(bases)); }

}  // namespace texture
