#include "render/shades.h"

namespace render {

// Level i (1..7) keeps 100 − 14i percent of each component, rounded down:
// entry 32i + j is base colour j at level i.
void BuildShades(PaletteTable& palette) {
  for (int level = 1; level < 8; ++level) {
    const int16_t percent = int16_t(100 - 14 * level);
    for (int j = 0; j < 32; ++j) {
      const PaletteEntry base = palette[j];
      palette[32 * level + j] = PaletteEntry{uint8_t(int16_t(percent * base.red) / 100),
                                             uint8_t(int16_t(percent * base.green) / 100),
                                             uint8_t(int16_t(percent * base.blue) / 100)};
    }
  }
}

}  // namespace render
