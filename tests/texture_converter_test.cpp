// tunnel-texture, the converter from PNG pictures: every kind of PNG is read,
// pictures are fitted to 256 × 256 as its help says, the colours chosen beat
// a plain 256-colour quantisation once the programs' shade levels replace
// entries 32 to 255, other tools read its output with the same pixels, and
// bad input or output fails cleanly without leaving a file behind.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <random>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "tests/png_file.h"
#include "tests/texture_test_support.h"

namespace {

using namespace texture_test;
using texture::Rgb8;

testing_support::ProcessResult Convert(const std::vector<std::string>& args) {
  std::vector<std::string> argv{ToolPath("tunnel-texture")};
  argv.insert(argv.end(), args.begin(), args.end());
  return testing_support::RunProcess(argv);
}

// Converts `picture` in `dir` and returns the texture as the programs load it.
LoadedTexture ConvertPicture(const fs::path& dir, const PngPicture& picture) {
  const fs::path in = dir / "in.png", out = dir / "out.pcx";
  WritePng(in, picture);
  const auto result = Convert({in.string(), out.string()});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return DecodePcxFile(ReadBytes(out));
}

int Distance(Rgb8 a, Rgb8 b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

Rgb8 Shown(const LoadedTexture& t, int x, int y) { return t.shown[t.texels[size_t(y) * 256 + x]]; }

// The colour the picture shows at (x, y) of the texture: every texel of a
// region must be within `tolerance` of `colour`.
struct Region {
  int x0, y0, x1, y1;  // texels x0 ≤ x < x1, y0 ≤ y < y1
  Rgb8 colour;
};

void ExpectRegions(const LoadedTexture& t, const std::vector<Region>& regions, int tolerance) {
  for (const Region& r : regions) {
    int worst = 0;
    for (int y = r.y0; y < r.y1; ++y) {
      for (int x = r.x0; x < r.x1; ++x) worst = std::max(worst, Distance(Shown(t, x, y), r.colour));
    }
    EXPECT_LE(worst, tolerance) << "region (" << r.x0 << "," << r.y0 << ")-(" << r.x1 << ","
                                << r.y1 << ") should show " << int(r.colour.r) << ","
                                << int(r.colour.g) << "," << int(r.colour.b);
  }
}

// ---- the kinds of PNG

// A 64 × 64 picture of four quadrants, samples given per quadrant (top left,
// top right, bottom left, bottom right); enlarged to 256 × 256 each quadrant
// covers 128 × 128 texels.
struct Kind {
  const char* name;
  int colourType, depth;
  std::vector<std::vector<uint16_t>> quadrants;  // one sample set per quadrant
  std::vector<Rgb8> expected;                    // as shown, over black
  std::vector<png_color> palette = {};
  std::vector<uint8_t> alphas = {};
  bool interlaced = false;
};

PngPicture QuadrantPicture(const Kind& kind) {
  PngPicture p;
  p.width = p.height = 64;
  p.colourType = kind.colourType;
  p.depth = kind.depth;
  p.interlaced = kind.interlaced;
  p.palette = kind.palette;
  p.alphas = kind.alphas;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const auto& q = kind.quadrants[size_t((y >= 32) * 2 + (x >= 32))];
      p.samples.insert(p.samples.end(), q.begin(), q.end());
    }
  }
  return p;
}

const std::vector<png_color> kFourColours = {{200, 30, 40}, {20, 180, 60}, {40, 60, 220}, {250, 240, 120}};
const std::vector<Rgb8> kFourShown = {{200, 30, 40}, {20, 180, 60}, {40, 60, 220}, {250, 240, 120}};

const Kind kKinds[] = {
    {"grey 1-bit", PNG_COLOR_TYPE_GRAY, 1, {{0}, {1}, {1}, {0}},
     {{0, 0, 0}, {255, 255, 255}, {255, 255, 255}, {0, 0, 0}}},
    {"grey 4-bit", PNG_COLOR_TYPE_GRAY, 4, {{0}, {5}, {10}, {15}},
     {{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}}},
    {"grey 8-bit", PNG_COLOR_TYPE_GRAY, 8, {{10}, {90}, {170}, {250}},
     {{10, 10, 10}, {90, 90, 90}, {170, 170, 170}, {250, 250, 250}}},
    {"grey 16-bit", PNG_COLOR_TYPE_GRAY, 16, {{10 * 257}, {90 * 257}, {170 * 257}, {250 * 257}},
     {{10, 10, 10}, {90, 90, 90}, {170, 170, 170}, {250, 250, 250}}},
    {"grey and alpha 8-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 8, {{200, 255}, {200, 0}, {200, 128}, {100, 255}},
     {{200, 200, 200}, {0, 0, 0}, {100, 100, 100}, {100, 100, 100}}},
    {"palette 2-bit", PNG_COLOR_TYPE_PALETTE, 2, {{0}, {1}, {2}, {3}}, kFourShown, kFourColours},
    {"palette 8-bit with transparency", PNG_COLOR_TYPE_PALETTE, 8, {{0}, {1}, {2}, {3}},
     {{200, 30, 40}, {0, 0, 0}, {40, 60, 220}, {125, 120, 60}}, kFourColours, {255, 0, 255, 128}},
    {"RGB 8-bit", PNG_COLOR_TYPE_RGB, 8, {{200, 30, 40}, {20, 180, 60}, {40, 60, 220}, {250, 240, 120}},
     kFourShown},
    {"RGB 8-bit interlaced", PNG_COLOR_TYPE_RGB, 8,
     {{200, 30, 40}, {20, 180, 60}, {40, 60, 220}, {250, 240, 120}}, kFourShown, {}, {}, true},
    {"RGB 16-bit", PNG_COLOR_TYPE_RGB, 16,
     {{200 * 257, 30 * 257, 40 * 257}, {20 * 257, 180 * 257, 60 * 257}, {40 * 257, 60 * 257, 220 * 257},
      {250 * 257, 240 * 257, 120 * 257}},
     kFourShown},
    {"RGBA 8-bit", PNG_COLOR_TYPE_RGB_ALPHA, 8,
     {{200, 30, 40, 255}, {20, 180, 60, 0}, {40, 60, 220, 255}, {250, 240, 120, 128}},
     {{200, 30, 40}, {0, 0, 0}, {40, 60, 220}, {126, 120, 60}}},
    {"RGBA 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16,
     {{200 * 257, 30 * 257, 40 * 257, 65535}, {20 * 257, 180 * 257, 60 * 257, 0},
      {40 * 257, 60 * 257, 220 * 257, 65535}, {250 * 257, 240 * 257, 120 * 257, 65535}},
     {{200, 30, 40}, {0, 0, 0}, {40, 60, 220}, {250, 240, 120}}},
};

class TextureConverterKinds : public testing::TestWithParam<Kind> {};

// Four colours get four base colours of their own, so each quadrant shows
// its colour within the 6-bit display's rounding (at most 2 in 8 bits).
TEST_P(TextureConverterKinds, ReadsThePictureAsItLooks) {
  const Kind& kind = GetParam();
  const LoadedTexture t = ConvertPicture(Scratch().dir, QuadrantPicture(kind));
  ExpectRegions(t,
                {{0, 0, 128, 128, kind.expected[0]}, {128, 0, 256, 128, kind.expected[1]},
                 {0, 128, 128, 256, kind.expected[2]}, {128, 128, 256, 256, kind.expected[3]}},
                3);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, TextureConverterKinds, testing::ValuesIn(kKinds),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// ---- fitting to 256 × 256

// Pictures painted by a function of (x, y), and what each part of the texture
// must show once the centred square is cut out and scaled.
struct Fit {
  const char* name;
  int width, height;
  Rgb8 (*paint)(int x, int y);
  std::vector<Region> expected;
};

constexpr Rgb8 kRed{220, 20, 20}, kBlue{20, 40, 200}, kYellow{230, 220, 40}, kGrey{128, 128, 128};

const Fit kFits[] = {
    // 600 × 200: the square is columns 200..399; the red ends are cut off.
    {"wide picture loses its ends", 600, 200,
     [](int x, int) { return x < 200 || x >= 400 ? kRed : x < 300 ? kBlue : kYellow; },
     {{0, 0, 128, 256, kBlue}, {128, 0, 256, 256, kYellow}}},
    {"tall picture loses top and bottom", 200, 600,
     [](int, int y) { return y < 200 || y >= 400 ? kRed : y < 300 ? kBlue : kYellow; },
     {{0, 0, 256, 128, kBlue}, {0, 128, 256, 256, kYellow}}},
    // Odd difference: 301 × 300 keeps columns 0..299 and loses the last one.
    {"odd extra column", 301, 300, [](int x, int) { return x == 300 ? kRed : kBlue; },
     {{0, 0, 256, 256, kBlue}}},
    // A one-pixel checkerboard shrunk 2:1 averages to grey everywhere (a
    // nearest-pixel scaling would show black and white).
    {"checkerboard averages", 512, 512,
     [](int x, int y) { return (x + y) % 2 ? Rgb8{255, 255, 255} : Rgb8{1, 1, 1}; },
     {{0, 0, 256, 256, kGrey}}},
    // 3 × 3 enlarged: texels wholly inside a pixel take its colour.
    {"tiny picture enlarges", 3, 3,
     [](int x, int y) { return x == 1 && y == 1 ? kYellow : kBlue; },
     {{0, 0, 85, 256, kBlue}, {86, 86, 170, 170, kYellow}, {171, 0, 256, 256, kBlue}}},
};

class TextureConverterFit : public testing::TestWithParam<Fit> {};

TEST_P(TextureConverterFit, CutsTheCentredSquareAndAveragesItsArea) {
  const Fit& fit = GetParam();
  std::vector<uint8_t> rgb;
  for (int y = 0; y < fit.height; ++y) {
    for (int x = 0; x < fit.width; ++x) {
      const Rgb8 c = fit.paint(x, y);
      rgb.insert(rgb.end(), {c.r, c.g, c.b});
    }
  }
  const LoadedTexture t = ConvertPicture(Scratch().dir, RgbPicture(fit.width, fit.height, rgb));
  ExpectRegions(t, fit.expected, 3);
}

INSTANTIATE_TEST_SUITE_P(Shapes, TextureConverterFit, testing::ValuesIn(kFits),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// ---- colour quality

// A photo-like 256 × 256 picture: smooth gradients of several hues, soft
// shapes, light and shadow, and fine grain.
std::vector<uint8_t> PhotoLike() {
  std::mt19937 random(1234);
  std::vector<uint8_t> rgb;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const double u = x / 255.0, v = y / 255.0;
      const double light = 0.35 + 0.65 * (0.5 + 0.5 * std::sin(u * 5.1 + v * 2.3));
      double r = 40 + 190 * u, g = 60 + 150 * (1 - v) * (0.6 + 0.4 * std::cos(u * 7)),
             b = 70 + 160 * v * (1 - u * 0.5);
      const double disc = std::hypot(u - 0.62, v - 0.38);
      if (disc < 0.18) {  // a warm, shaded ball
        const double shade = 1.2 - disc * 3;
        r = 240 * shade, g = 150 * shade, b = 40 * shade;
      }
      const double grain = double(int(random() % 21) - 10);
      for (double c : {r * light + grain, g * light + grain, b * light + grain}) {
        rgb.push_back(uint8_t(std::clamp(std::lround(c), 0L, 255L)));
      }
    }
  }
  return rgb;
}

double MeanSquaredError(const std::vector<uint8_t>& rgb, const LoadedTexture& t,
                        const texture::DisplayedColours& colours) {
  double sum = 0;
  for (int i = 0; i < texture::kTexels; ++i) {
    const Rgb8 c = colours[t.texels[size_t(i)]];
    for (int k = 0; k < 3; ++k) {
      const double d = double(rgb[3 * size_t(i) + k]) - (k == 0 ? c.r : k == 1 ? c.g : c.b);
      sum += d * d;
    }
  }
  return sum / (3.0 * texture::kTexels);
}

TEST(TextureConverter, BeatsAPlain256ColourQuantisationThroughTheShadePalette) {
  const Scratch scratch;
  const fs::path& dir = scratch.dir;
  const std::vector<uint8_t> rgb = PhotoLike();
  const LoadedTexture ours = ConvertPicture(dir, RgbPicture(256, 256, rgb));

  SKIP_WITHOUT_HOST_TOOLS();
  const std::string convert = FindTool("convert");
  ASSERT_FALSE(convert.empty()) << "ImageMagick is not installed (bash scripts/install-deps --tests)";
  const auto plain = testing_support::RunProcess(
      {convert, (dir / "in.png").string(), "+dither", "-colors", "256", (dir / "plain.pcx").string()});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  const LoadedTexture theirs = DecodePcxFile(ReadBytes(dir / "plain.pcx"));
  // The plain file as an image viewer shows it, with all 256 of its colours.
  texture::DisplayedColours ownPalette;
  for (int i = 0; i < 256; ++i) {
    ownPalette[i] = Rgb8{theirs.filePalette[3 * i], theirs.filePalette[3 * i + 1], theirs.filePalette[3 * i + 2]};
  }

  const double oursError = MeanSquaredError(rgb, ours, ours.shown);
  const double theirsInTunnel = MeanSquaredError(rgb, theirs, theirs.shown);
  const double theirsInViewer = MeanSquaredError(rgb, theirs, ownPalette);
  std::cout << "mean squared error per component (8-bit RGB): tunnel-texture in the tunnel "
            << oursError << ", plain 256-colour PCX in the tunnel " << theirsInTunnel
            << ", the same plain PCX in an image viewer " << theirsInViewer << "\n";
  RecordProperty("tunnel_texture_mse", std::to_string(oursError));
  RecordProperty("plain_in_tunnel_mse", std::to_string(theirsInTunnel));
  RecordProperty("plain_in_viewer_mse", std::to_string(theirsInViewer));
  EXPECT_LT(oursError * 4, theirsInTunnel);
  // 32 colours in 8 fixed levels come within reach of 256 free ones.
  EXPECT_LT(oursError, theirsInViewer * 3);
}

TEST(TextureConverter, OutputIsReadAlikeByTheLoaderAndIndependentTools) {
  const Scratch scratch;
  const fs::path& dir = scratch.dir;
  const LoadedTexture t = ConvertPicture(dir, RgbPicture(256, 256, PhotoLike()));
  for (const char* tool : {"convert", "pcxtoppm"}) ExpectToolShowsTexture(tool, dir / "out.pcx", t);
}

TEST(TextureConverter, SamePictureSameFile) {
  const Scratch scratch;
  const fs::path& dir = scratch.dir;
  WritePng(dir / "in.png", RgbPicture(256, 256, PhotoLike()));
  ASSERT_EQ(Convert({(dir / "in.png").string(), (dir / "a.pcx").string()}).exitCode, 0);
  ASSERT_EQ(Convert({(dir / "in.png").string(), (dir / "b.pcx").string()}).exitCode, 0);
  EXPECT_TRUE(ReadBytes(dir / "a.pcx") == ReadBytes(dir / "b.pcx"));
}

TEST(TextureConverter, TheProgramsFlyThroughItsOutput) {
  const Scratch scratch;
  const fs::path& dir = scratch.dir;
  const LoadedTexture t = ConvertPicture(dir, RgbPicture(256, 256, PhotoLike()));
  fs::rename(dir / "out.pcx", dir / "texmap.pcx");
  testing_support::ProcessOptions options;
  options.workingDirectory = dir.string();
  const auto result = testing_support::RunProcess(
      {testing_support::ProgramPath(3), "--display=none", "--frames=30", "--screenshot=shot.png"},
      options);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  testing_support::Png shot;
  ASSERT_TRUE(testing_support::ReadPng((dir / "shot.png").string(), &shot));
  ASSERT_EQ(shot.palette.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ((Rgb8{shot.palette[i].red, shot.palette[i].green, shot.palette[i].blue}), t.shown[i])
        << "entry " << i;
  }
}

// ---- the command line and its failures

TEST(TextureConverter, HelpAndUsage) {
  const auto help = Convert({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: tunnel-texture INPUT OUTPUT.pcx"), std::string::npos);
  EXPECT_NE(help.out.find("centred square"), std::string::npos) << "the help must say how pictures are fitted";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"only.png"}, {"a.png", "b.pcx", "c"}, {"--bogus", "a.png", "b.pcx"}}) {
    const auto result = Convert(args);
    EXPECT_EQ(result.exitCode, 2) << testing::PrintToString(args);
    EXPECT_NE(result.err.find("--help"), std::string::npos) << testing::PrintToString(args);
    EXPECT_TRUE(result.out.empty());
  }
}

// Files in `dir` other than those named.
std::vector<std::string> Leftovers(const fs::path& dir, const std::set<std::string>& expected) {
  std::vector<std::string> extra;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!expected.count(entry.path().filename().string())) extra.push_back(entry.path().filename().string());
  }
  return extra;
}

TEST(TextureConverter, UnreadableInputIsAnErrorAndLeavesTheOutputAlone) {
  const Scratch scratch;
  const fs::path& dir = scratch.dir;
  WritePng(dir / "good.png", RgbPicture(256, 256, PhotoLike()));
  const Bytes good = ReadBytes(dir / "good.png");
  struct Case {
    const char* name;
    Bytes content;  // written as the input; none for the missing, directory and FIFO cases
    const char* reason;
  };
  std::vector<Case> cases = {
      {"missing", {}, "No such file"},
      {"directory", {}, "Is a directory"},
      {"cut short", Bytes(good.begin(), good.begin() + long(good.size() / 2)), ""},
      {"corrupt data", [&] {
         Bytes b = good;
         for (size_t i = 100; i < 400; ++i) b[i] ^= 0x5A;
         return b;
       }(), ""},
      // A header that claims 20000 × 20000 pixels is refused before any
      // memory is taken for them.
      {"too large", [&] {
         Bytes b = good;
         for (size_t at : {16u, 20u}) b[at] = 0, b[at + 1] = 0, b[at + 2] = 0x4E, b[at + 3] = 0x20;
         const uint32_t crc = testing_support::ChunkCrc(&b[12], 17);  // the IHDR chunk's type and data
         for (int k = 0; k < 4; ++k) b[29 + size_t(k)] = uint8_t(crc >> (24 - 8 * k));
         return b;
       }(), "too large"},
  };
#if !defined(_WIN32)
  // A FIFO no one writes to is refused at once, not waited on.
  cases.push_back({"fifo", {}, "not a regular file but a device, a FIFO or a socket"});
#endif
  const Bytes previous{'o', 'l', 'd'};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path input = dir / (std::string(c.name) + ".png");
    if (std::string(c.name) == "directory") {
      fs::create_directory(input);
#if !defined(_WIN32)
    } else if (std::string(c.name) == "fifo") {
      ASSERT_EQ(mkfifo(input.c_str(), 0600), 0);
#endif
    } else if (std::string(c.name) != "missing") {
      WriteBytes(input, std::string(c.name) == "empty" ? Bytes{} : c.content);
    }
    WriteBytes(dir / "out.pcx", previous);
    const auto result = Convert({input.string(), (dir / "out.pcx").string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot read " + input.string() + ": "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    EXPECT_EQ(ReadBytes(dir / "out.pcx"), previous);
    std::set<std::string> expected{"good.png", "out.pcx"};
    for (const Case& k : cases) expected.insert(std::string(k.name) + ".png");
    EXPECT_EQ(Leftovers(dir, expected), std::vector<std::string>{});
  }
}

TEST(TextureConverter, UnwritableOutputIsAnErrorWithNoFileLeft) {
  const Scratch scratch;
  const fs::path& dir = scratch.dir;
  WritePng(dir / "in.png", RgbPicture(64, 64, std::vector<uint8_t>(64 * 64 * 3, 90)));
  fs::create_directory(dir / "taken.pcx");
  struct Case {
    fs::path output;
    const char* reason;
  };
  for (const Case& c : {Case{dir / "no-such-dir" / "out.pcx", "No such file"},
                        Case{dir / "taken.pcx", "it is a directory"}}) {
    SCOPED_TRACE(c.output);
    const auto result = Convert({(dir / "in.png").string(), c.output.string()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("cannot write " + c.output.string() + ": " + c.reason), std::string::npos)
        << result.err;
    EXPECT_EQ(Leftovers(dir, {"in.png", "taken.pcx"}), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_empty(dir / "taken.pcx"));
  }
}

TEST(TextureConverter, ReplacesAnExistingOutput) {
  const Scratch scratch;
  const fs::path& dir = scratch.dir;
  WriteBytes(dir / "out.pcx", Bytes(5000, 7));
  const LoadedTexture t = ConvertPicture(dir, RgbPicture(64, 64, std::vector<uint8_t>(64 * 64 * 3, 200)));
  ExpectRegions(t, {{0, 0, 256, 256, Rgb8{200, 200, 200}}}, 3);
  EXPECT_EQ(Leftovers(dir, {"in.png", "out.pcx"}), std::vector<std::string>{});
}

}  // namespace
