// The PCX writer: the header fields readers rely on, run-length data that the
// loader decodes to exactly the texels written, a palette that gives back the
// 6-bit base colours and holds their shades, and files that independent
// image tools read with the same pixels.
#include <gtest/gtest.h>

#include <random>

#include "pcx/pcx.h"
#include "render/shades.h"
#include "tests/texture_test_support.h"
#include "texture/pcx_writer.h"

namespace {

using namespace texture_test;
using texture::Texture;

texture::BaseColours RandomBases(uint32_t seed) {
  std::mt19937 random(seed);
  texture::BaseColours bases;
  for (auto& b : bases) b = PaletteEntry{uint8_t(random() % 64), uint8_t(random() % 64), uint8_t(random() % 64)};
  bases[0] = PaletteEntry{63, 63, 63};  // the extremes of the 6-bit scale
  bases[1] = PaletteEntry{0, 0, 0};
  return bases;
}

// Texel patterns that exercise the run-length code: every value including
// those of C0h and above, runs longer than 63, runs that would cross a row's
// end, and no runs at all.
struct Pattern {
  const char* name;
  uint8_t (*texel)(int x, int y);
};

const Pattern kPatterns[] = {
    {"all zero", [](int, int) { return uint8_t(0); }},
    {"all FFh", [](int, int) { return uint8_t(0xFF); }},
    {"index = x, no runs", [](int x, int) { return uint8_t(x); }},
    {"runs of 100 across row ends", [](int x, int y) { return uint8_t(((y * 256 + x) / 100) * 37); }},
    {"pairs at and above C0h", [](int x, int y) { return uint8_t(0xC0 + (x / 2 + y) % 64); }},
    {"hashed", [](int x, int y) { return uint8_t((x * 2654435761u ^ y * 40503u) >> 7); }},
};

Texture MakeTexture(const Pattern& pattern, uint32_t seed) {
  Texture t;
  t.bases = RandomBases(seed);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) t.texels[size_t(y) * 256 + x] = pattern.texel(x, y);
  }
  return t;
}

uint16_t Le16(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

TEST(TexturePcxWriter, HeaderFields) {
  const Bytes file = texture::EncodePcx(MakeTexture(kPatterns[5], 1));
  ASSERT_GT(file.size(), 128u + 769u);
  struct Field {
    const char* name;
    size_t offset;
    int bytes;
    int value;
  };
  for (const Field& f : {Field{"manufacturer", 0, 1, 10}, Field{"version", 1, 1, 5},
                         Field{"encoding", 2, 1, 1}, Field{"bits per pixel", 3, 1, 8},
                         Field{"xmin", 4, 2, 0}, Field{"ymin", 6, 2, 0}, Field{"xmax", 8, 2, 255},
                         Field{"ymax", 10, 2, 255}, Field{"reserved", 64, 1, 0},
                         Field{"planes", 65, 1, 1}, Field{"bytes per line", 66, 2, 256},
                         Field{"palette info", 68, 2, 1}}) {
    EXPECT_EQ(f.bytes == 1 ? file[f.offset] : Le16(file, f.offset), f.value) << f.name;
  }
  EXPECT_EQ(file[file.size() - 769], 0x0C) << "palette marker";
}

TEST(TexturePcxWriter, DecoderGivesBackEveryTexelAndRunsStayInTheirRow) {
  for (const Pattern& pattern : kPatterns) {
    SCOPED_TRACE(pattern.name);
    const Texture written = MakeTexture(pattern, 2);
    const Bytes file = texture::EncodePcx(written);
    const LoadedTexture loaded = DecodePcxFile(file);
    EXPECT_EQ(loaded.texels, written.texels);
    // Walk the pixel data: no run may reach past the end of its row, and the
    // data must end exactly at a row end (at texel 65536).
    size_t texel = 0;
    for (size_t i = 128; i < file.size() - 769; ++i) {
      int count = 1;
      if (file[i] >= 0xC0) {
        count = file[i] & 63;
        ++i;
        ASSERT_GE(count, 1) << "an empty run at byte " << i;
      }
      ASSERT_EQ(texel / 256, (texel + count - 1) / 256) << "a run crosses a row end at texel " << texel;
      texel += size_t(count);
    }
    EXPECT_EQ(texel, 65536u);
  }
}

TEST(TexturePcxWriter, PaletteHoldsTheShadesAndGivesBackTheBases) {
  const Texture written = MakeTexture(kPatterns[2], 3);
  const LoadedTexture loaded = DecodePcxFile(texture::EncodePcx(written));
  for (int j = 0; j < 32; ++j) {
    EXPECT_EQ(loaded.bases[j], written.bases[j]) << "base " << j;
  }
  // Entries 32 to 255 in the file are the shades the programs will build, so
  // an image viewer shows what the tunnel shows.
  const texture::DisplayedColours shown = texture::DisplayedShades(written.bases);
  for (int i = 0; i < 256; ++i) {
    const texture::Rgb8 entry{loaded.filePalette[3 * i], loaded.filePalette[3 * i + 1],
                              loaded.filePalette[3 * i + 2]};
    EXPECT_EQ(entry, shown[i]) << "entry " << i;
  }
}

TEST(TexturePcxWriter, TheProgramsLoaderReadsTheFile) {
  const Texture written = MakeTexture(kPatterns[4], 4);
  const Scratch scratch;
  const fs::path path = scratch.dir / "texmap.pcx";
  WriteBytes(path, texture::EncodePcx(written));
  Bytes destination(texture::kTexels, 0x5A);
  ASSERT_EQ(pcx::LoadPcx(path.string(), SegBuffer{destination.data()}), std::nullopt);
  EXPECT_EQ(destination, written.texels);
  PaletteTable palette = pcx::Palette;
  render::BuildShades(palette);
  EXPECT_EQ(palette, texture::ShadedPalette(written.bases));
}

class TexturePcxReaders : public testing::TestWithParam<const char*> {};

TEST_P(TexturePcxReaders, ShowTheSamePixels) {
  const Scratch scratch;
  const fs::path& dir = scratch.dir;
  for (const Pattern& pattern : {kPatterns[3], kPatterns[4], kPatterns[5]}) {
    SCOPED_TRACE(pattern.name);
    const fs::path path = dir / "texture.pcx";
    const Bytes file = texture::EncodePcx(MakeTexture(pattern, 5));
    WriteBytes(path, file);
    ExpectToolShowsTexture(GetParam(), path, DecodePcxFile(file));
  }
}

INSTANTIATE_TEST_SUITE_P(IndependentTools, TexturePcxReaders, testing::Values("convert", "pcxtoppm"));

}  // namespace
