// tunnel-compare's figures: the wrapped texel distance, and a frame against
// itself or against a frame a known amount away.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "compare/figures.h"

namespace compare {
namespace {

TEST(TexelDistance, WrapsEachCoordinateTheShortWayRound) {
  struct Case {
    uint16_t a, b;  // angle byte × 256 + depth byte
    double texels;
  };
  const Case cases[] = {
      {0x1020, 0x1020, 0},     {0x1020, 0x1120, 1},  {0x1020, 0x1021, 1},
      {0x0000, 0xFF00, 1},     {0x00FF, 0x0000, 1},  {0x0203, 0x0000, std::sqrt(13.0)},
      {0x0080, 0x0000, 128},   {0x8000, 0x0000, 128}, {0x7F00, 0x0000, 127},
      {0x8080, 0x0000, std::sqrt(2.0) * 128},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(TexelDistance(c.a, c.b), c.texels) << std::hex << c.a << " " << c.b;
    EXPECT_DOUBLE_EQ(TexelDistance(c.b, c.a), c.texels) << std::hex << c.b << " " << c.a;
  }
}

PaletteTable GreyPalette() {
  PaletteTable palette{};
  for (int i = 0; i < 256; ++i) palette[i] = PaletteEntry{uint8_t(i / 4), uint8_t(i / 4), uint8_t(i / 4)};
  return palette;
}

TEST(Figures, AFrameAgainstItselfHasNoErrorAndNoPsnr) {
  std::vector<uint8_t> frame(64000);
  for (int p = 0; p < 64000; ++p) frame[p] = uint8_t(p * 7);
  render::TexelOffsets offsets;
  for (int p = 0; p < 64000; ++p) offsets[p] = uint16_t(p * 13);
  ErrorMap errors;
  MapErrors(offsets, offsets, errors);
  Figures figures;
  figures.AddFrame(frame.data(), frame.data(), GreyPalette(), errors);
  figures.AddFrame(frame.data(), frame.data(), GreyPalette(), errors);
  EXPECT_FALSE(figures.PsnrDb().has_value());
  EXPECT_EQ(figures.MeanTexelError(), 0);
  EXPECT_EQ(figures.MaxTexelError(), 0);
}

// One pixel of one frame out of two differs by one texel of depth and shows
// a colour 6-bit level 10 (8-bit 40) away in all three components.
TEST(Figures, OneDifferentPixelIsAveragedOverEveryPixelOfEveryFrame) {
  std::vector<uint8_t> frame(64000, 0), other(64000, 0);
  other[1234] = 40;  // palette entry 40 is level 10: 8-bit 40 against 0
  render::TexelOffsets drawn{}, exact{};
  exact[1234] = 1;
  ErrorMap errors, none;
  MapErrors(drawn, exact, errors);
  MapErrors(drawn, drawn, none);
  Figures figures;
  figures.AddFrame(frame.data(), other.data(), GreyPalette(), errors);
  figures.AddFrame(frame.data(), frame.data(), GreyPalette(), none);
  const double mse = 3 * 40.0 * 40.0 / (2 * 64000 * 3);
  ASSERT_TRUE(figures.PsnrDb().has_value());
  EXPECT_NEAR(*figures.PsnrDb(), 10 * std::log10(255.0 * 255 / mse), 1e-9);
  EXPECT_DOUBLE_EQ(figures.MeanTexelError(), 1.0 / (2 * 64000));
  EXPECT_EQ(figures.MaxTexelError(), 1);
}

TEST(Median, OfOddAndEvenCounts) {
  EXPECT_EQ(Median({5, 1, 3}), 3);
  EXPECT_EQ(Median({4, 1, 3, 2}), 2.5);
  EXPECT_EQ(Median({7}), 7);
}

}  // namespace
}  // namespace compare
