// The shade palette: seven darker copies of the 32 base colours.
#include <gtest/gtest.h>

#include "render/shades.h"

namespace render {
namespace {

// Level i keeps (100 − 14i)% of a component, rounded down.
TEST(ShadesTest, ComponentAtEachLevel) {
  struct Case {
    uint8_t base;
    uint8_t levels[7];  // levels 1 to 7
  };
  const Case cases[] = {
      {63, {54, 45, 36, 27, 18, 10, 1}},
      {32, {27, 23, 18, 14, 9, 5, 0}},
      {1, {0, 0, 0, 0, 0, 0, 0}},
      {2, {1, 1, 1, 0, 0, 0, 0}},
      {49, {42, 35, 28, 21, 14, 7, 0}},       // 2 × 49 = 98 gives 0
      {255, {219, 183, 147, 112, 76, 40, 5}},  // unscaled: 86 × 255 still fits in 16 bits
  };
  for (const Case& c : cases) {
    PaletteTable palette{};
    // The base value sits in a different component of three neighbouring entries, so a swapped
    // component or a shade written one entry off shows up. Colour c at a level is entry 32 × level
    // + c: colour 7 lands at 39 for level 1 and at 231 for level 7.
    palette[7] = PaletteEntry{c.base, 0, 0};
    palette[8] = PaletteEntry{0, c.base, 0};
    palette[9] = PaletteEntry{0, 0, c.base};
    BuildShades(palette);
    for (int level = 1; level <= 7; ++level) {
      const uint8_t want = c.levels[level - 1];
      EXPECT_EQ(palette[32 * level + 7].red, want) << int(c.base) << " level " << level;
      EXPECT_EQ(palette[32 * level + 8].green, want) << int(c.base) << " level " << level;
      EXPECT_EQ(palette[32 * level + 9].blue, want) << int(c.base) << " level " << level;
      EXPECT_EQ(palette[32 * level + 7].green, 0);
      EXPECT_EQ(palette[32 * level + 9].red, 0);
    }
  }
}

// Entries 0 to 31 are kept; 32 to 255 depend on them alone.
TEST(ShadesTest, BaseColoursAreKeptAndShadesOverwritten) {
  PaletteTable palette;
  // Fills 32 to 255 with leftovers that BuildShades has to replace. Blue wraps at 256, so entry 37
  // holds 259 − 256 = 3.
  for (int i = 0; i < 256; ++i) palette[i] = PaletteEntry{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)};
  // Shares only the base colours with palette and is zero above them. Equal shades after both
  // calls mean nothing old in 32 to 255 leaked into the result.
  PaletteTable cleared{};
  for (int i = 0; i < 32; ++i) cleared[i] = palette[i];
  // BuildShades works in place, so the values to compare with are copied first.
  const PaletteTable base = palette;
  BuildShades(palette);
  BuildShades(cleared);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(palette[i].red, base[i].red);
    EXPECT_EQ(palette[i].green, base[i].green);
    EXPECT_EQ(palette[i].blue, base[i].blue);
  }
  for (int i = 32; i < 256; ++i) {
    EXPECT_EQ(palette[i].red, cleared[i].red) << i;
    EXPECT_EQ(palette[i].green, cleared[i].green) << i;
    EXPECT_EQ(palette[i].blue, cleared[i].blue) << i;
  }
}

TEST(ShadesTest, AllZeroPaletteStaysZero) {
  PaletteTable palette{};
  BuildShades(palette);
  for (const PaletteEntry& e : palette) {
    // The OR is zero only when all three components are.
    EXPECT_EQ(e.red | e.green | e.blue, 0);
  }
}

}  // namespace
}  // namespace render
