// The colour lookups of the window and the canvas, and the frame conversion.
#include "encode/argb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace encode {
namespace {

TEST(WindowColours, EachComponentIsExpandedInItsOwnByte) {
  std::array<Rgb6, 256> colours{};
  for (int c = 0; c < 64; ++c) {
    colours[c] = Rgb6{uint8_t(c), 0, 0};
    colours[64 + c] = Rgb6{0, uint8_t(c), 0};
    colours[128 + c] = Rgb6{0, 0, uint8_t(c)};
    colours[192 + c] = Rgb6{uint8_t(c), uint8_t(63 - c), uint8_t(c / 2)};
  }
  const ColourLookup lookup = BuildColourLookup(colours);
  for (int c = 0; c < 64; ++c) {
    const uint32_t e = uint32_t((c * 255 + 31) / 63);  // round(c × 255 / 63)
    EXPECT_EQ(lookup[c], 0xFF000000u | e << 16) << c;
    EXPECT_EQ(lookup[64 + c], 0xFF000000u | e << 8) << c;
    EXPECT_EQ(lookup[128 + c], 0xFF000000u | e) << c;
    EXPECT_EQ(lookup[192 + c],
              0xFF000000u | e << 16 | uint32_t(Expand6(63 - c)) << 8 | Expand6(uint8_t(c / 2)))
        << c;
  }
  EXPECT_EQ(lookup[63], 0xFFFF0000u);
  EXPECT_EQ(lookup[128 + 32], 0xFF000082u);  // 32 → 130
}

// A canvas's ImageData is bytes in memory order: red, green, blue, alpha,
// on a little-endian and a big-endian machine alike.
TEST(CanvasColours, EachPixelIsRedGreenBlueAlphaInMemory) {
  std::array<Rgb6, 256> colours{};
  colours[1] = Rgb6{63, 32, 1};
  colours[255] = Rgb6{0, 63, 10};
  const ColourLookup lookup = BuildColourLookup(colours, PixelLayout::kRgbaBytes);
  const auto bytes = [&](int index) {
    std::array<uint8_t, 4> b;
    std::memcpy(b.data(), &lookup[index], 4);
    return b;
  };
  EXPECT_EQ(bytes(0), (std::array<uint8_t, 4>{0, 0, 0, 255}));
  EXPECT_EQ(bytes(1), (std::array<uint8_t, 4>{255, 130, 4, 255}));
  EXPECT_EQ(bytes(255), (std::array<uint8_t, 4>{0, 255, 40, 255}));
}

// The texture's rows may be longer than the frame's: each row starts at its
// pitch and the padding between rows is left alone.
TEST(WindowColours, FrameRowsGoToTheirPitch) {
  std::array<uint8_t, kFramePixels> frame;
  for (int i = 0; i < kFramePixels; ++i) frame[i] = uint8_t(i % 251);
  ColourLookup lookup;
  for (int i = 0; i < 256; ++i) lookup[i] = 0xFF000000u | uint32_t(i) * 0x010101u;
  constexpr int kPitch = 1280 + 64;  // bytes
  constexpr uint32_t kPadding = 0x12345678u;
  std::vector<uint32_t> pixels(kPitch / 4 * kFrameHeight, kPadding);
  ConvertFrame(frame.data(), lookup, pixels.data(), kPitch);
  for (int y = 0; y < kFrameHeight; ++y) {
    for (int x = 0; x < kPitch / 4; ++x) {
      const uint32_t got = pixels[y * kPitch / 4 + x];
      const uint32_t want = x < kFrameWidth ? lookup[frame[y * kFrameWidth + x]] : kPadding;
      ASSERT_EQ(got, want) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace encode
