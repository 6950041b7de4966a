// Placeholder loader until the decoder lands: every file counts as missing.
#include "pcx/pcx.h"

#include "platform/machine.h"

namespace pcx {

PaletteTable Palette{};

void LoadPcx(std::string, SegBuffer) {}

void ApplyPalette() {
  for (int i = 0; i < 256; ++i) {
    SetDacColor(uint8_t(i), Palette[i].red, Palette[i].green, Palette[i].blue);
  }
}

void SetDacColor(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  platform::SetColour(index, red, green, blue);
}

}  // namespace pcx
