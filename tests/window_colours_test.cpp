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

// Every way of converting that this processor has, each against the lookup.
struct Conversion {
  const char* name;
  ConvertFrameFunction convert;
};
std::vector<Conversion> Conversions() {
  const Conversion all[] = {{"pixel by pixel", ConvertFrameIn(ConvertLanes::kPixelByPixel)},
                            {"AVX2", ConvertFrameIn(ConvertLanes::kAvx2)},
                            {"AVX-512 VBMI", ConvertFrameIn(ConvertLanes::kAvx512Vbmi)},
                            {"the chosen one", ConvertFrame}};
  std::vector<Conversion> available;
  for (const Conversion& c : all) {
    if (c.convert) available.push_back(c);
  }
  return available;
}

TEST(WindowColours, PixelByPixelIsAlwaysThere) {
  EXPECT_NE(ConvertFrameIn(ConvertLanes::kPixelByPixel), nullptr);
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
  for (const Conversion& c : Conversions()) {
    std::vector<uint32_t> pixels(kPitch / 4 * kFrameHeight, kPadding);
    c.convert(frame.data(), lookup, pixels.data(), kPitch);
    for (int y = 0; y < kFrameHeight; ++y) {
      for (int x = 0; x < kPitch / 4; ++x) {
        const uint32_t got = pixels[y * kPitch / 4 + x];
        const uint32_t want = x < kFrameWidth ? lookup[frame[y * kFrameWidth + x]] : kPadding;
        ASSERT_EQ(got, want) << c.name << ": " << x << "," << y;
      }
    }
  }
}

// Every byte of an entry, alpha included, is its own: a frame of every index
// in every position of a row comes out entry for entry.
TEST(WindowColours, EveryEntryWhole) {
  ColourLookup lookup;
  for (uint32_t i = 0; i < 256; ++i) {
    lookup[i] = (i * 0x9E3779B1u) ^ (255 - i) << 24 ^ i;  // four different bytes
  }
  std::array<uint8_t, kFramePixels> frame;
  for (int i = 0; i < kFramePixels; ++i) frame[i] = uint8_t(i * 7 + i / kFrameWidth * 3);
  for (const Conversion& c : Conversions()) {
    std::vector<uint32_t> pixels(kFramePixels);
    c.convert(frame.data(), lookup, pixels.data(), kFrameWidth * 4);
    for (int i = 0; i < kFramePixels; ++i) {
      ASSERT_EQ(pixels[i], lookup[frame[i]]) << c.name << ": " << i;
    }
  }
}

}  // namespace
}  // namespace encode
