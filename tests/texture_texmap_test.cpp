// The bundled texture: drawn again from code, it is byte for byte the file in
// assets/, it has no seam where the tunnel repeats it, and all five programs
// fly through it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "tests/png_file.h"
#include "tests/texture_test_support.h"
#include "texture/pcx_writer.h"
#include "tools/texmap_design.h"

namespace {

using namespace texture_test;

const fs::path kBundled = fs::path(TUNNEL_SOURCE_DIR) / "assets" / "texmap.pcx";

TEST(TextureTexmap, RegeneratesTheCommittedFileByteForByte) {
  const Bytes committed = ReadBytes(kBundled);
  ASSERT_FALSE(committed.empty()) << kBundled;
  const Bytes drawn = texture::EncodePcx(texture::DesignTexmap());
  ASSERT_EQ(drawn.size(), committed.size());
  EXPECT_TRUE(drawn == committed)
      << "assets/texmap.pcx is not what the generator draws; redraw it with "
         "cmake --build <build dir> --target texmap";
}

// Mean difference of the colours shown on either side of each line between
// neighbouring rows (or columns), the last line being the wrap from 255 to 0.
std::vector<double> LineContrast(const LoadedTexture& t, bool rows) {
  std::vector<double> contrast(256, 0);
  for (int line = 0; line < 256; ++line) {
    const int next = (line + 1) % 256;
    for (int i = 0; i < 256; ++i) {
      const int a = rows ? line * 256 + i : i * 256 + line;
      const int b = rows ? next * 256 + i : i * 256 + next;
      const texture::Rgb8 p = t.shown[t.texels[size_t(a)]], q = t.shown[t.texels[size_t(b)]];
      contrast[size_t(line)] += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
    }
    contrast[size_t(line)] /= 256;
  }
  return contrast;
}

// Where the tunnel repeats the texture (around it after row 255, along it
// after column 255) the picture must not change more sharply than it does
// somewhere inside.
TEST(TextureTexmap, TilesWithoutASeam) {
  const LoadedTexture t = DecodePcxFile(ReadBytes(kBundled));
  for (bool rows : {true, false}) {
    SCOPED_TRACE(rows ? "around the tunnel (rows)" : "along the tunnel (columns)");
    const std::vector<double> contrast = LineContrast(t, rows);
    const double inside = *std::max_element(contrast.begin(), contrast.end() - 1);
    EXPECT_LE(contrast.back(), inside);
  }
}

TEST(TextureTexmap, UsesTheShadeLevelsOfItsBaseColours) {
  const LoadedTexture t = DecodePcxFile(ReadBytes(kBundled));
  std::set<int> bases, levels;
  for (uint8_t texel : t.texels) bases.insert(texel % 32), levels.insert(texel / 32);
  EXPECT_GE(bases.size(), 16u);
  EXPECT_GE(levels.size(), 6u);
  for (int j : bases) {
    const PaletteEntry b = t.bases[j];
    EXPECT_GT(b.red + b.green + b.blue, 0) << "base " << j << " is used but black";
  }
}

class TextureInProgram : public testing::TestWithParam<int> {};

TEST_P(TextureInProgram, FliesThroughTheBundledTexture) {
  const Scratch scratch;
  const fs::path& dir = scratch.dir;
  fs::copy_file(kBundled, dir / "texmap.pcx");
  testing_support::ProcessOptions options;
  options.workingDirectory = dir.string();
  const auto result = testing_support::RunProcess(
      {testing_support::ProgramPath(GetParam()), "--display=none", "--frames=120",
       "--screenshot=shot.png"},
      options);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  testing_support::Png shot;
  ASSERT_TRUE(testing_support::ReadPng((dir / "shot.png").string(), &shot));
  const LoadedTexture t = DecodePcxFile(ReadBytes(kBundled));
  ASSERT_EQ(shot.palette.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(shot.palette[i].red, t.shown[i].r) << "entry " << i;
    EXPECT_EQ(shot.palette[i].green, t.shown[i].g) << "entry " << i;
    EXPECT_EQ(shot.palette[i].blue, t.shown[i].b) << "entry " << i;
  }
  const std::set<uint8_t> shown(shot.pixels.begin(), shot.pixels.end());
  EXPECT_GE(shown.size(), 24u) << "the frame shows too few of the texture's colours";
}

INSTANTIATE_TEST_SUITE_P(All, TextureInProgram, testing::Range(1, 6),
                         [](const auto& info) { return "tunnel" + std::to_string(info.param); });

}  // namespace
