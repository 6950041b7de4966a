// Helpers shared by the texture tools' tests: scratch directories, PNG
// pictures of every kind written with libpng, PCX files decoded by the
// loader's own decoder, the independent image tools that read them back,
// and the tools run in a folder with a texture of the test's own.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "pcx/decode.h"
#include "tests/process.h"
#include "tests/scratch.h"
#include "texture/shade_palette.h"
#include "texture/texture_image.h"
#include "texture/pcx_writer.h"

namespace texture_test {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

using testing_support::ProcessOptions;
using testing_support::ProcessResult;
using testing_support::RunProcess;
using testing_support::Scratch;

inline Bytes ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A PNG of any colour type and bit depth. `samples` holds the samples row by
// row, one value per sample (0 .. 2^depth − 1), channels interleaved.
struct PngPicture {
  int width = 0, height = 0;
  int colourType = PNG_COLOR_TYPE_RGB;
  int depth = 8;
  bool interlaced = false;
  std::vector<uint16_t> samples;
  std::vector<png_color> palette;  // palette pictures
  std::vector<uint8_t> alphas;     // palette pictures: tRNS entries
};

inline int Channels(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE: return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGB: return 3;
    default: return 4;
  }
}

inline void WritePng(const fs::path& path, const PngPicture& picture) {
  FILE* file = std::fopen(path.string().c_str(), "wb");
  ASSERT_NE(file, nullptr) << path;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    FAIL() << "libpng could not write " << path;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, png_uint_32(picture.width), png_uint_32(picture.height), picture.depth,
               picture.colourType, picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!picture.palette.empty()) {
    png_set_PLTE(png, info, picture.palette.data(), int(picture.palette.size()));
  }
  if (!picture.alphas.empty()) {
    png_set_tRNS(png, info, picture.alphas.data(), int(picture.alphas.size()), nullptr);
  }
  png_write_info(png, info);
  // Pack the samples as the file stores them: big-endian 16-bit, or several
  // small samples to a byte, high bits first.
  const int perRow = picture.width * Channels(picture.colourType);
  std::vector<std::vector<uint8_t>> rows(size_t(picture.height));
  std::vector<png_bytep> pointers;
  for (int y = 0; y < picture.height; ++y) {
    std::vector<uint8_t>& row = rows[size_t(y)];
    row.assign(size_t((perRow * picture.depth + 7) / 8), 0);
    for (int i = 0; i < perRow; ++i) {
      const uint16_t v = picture.samples[size_t(y) * perRow + i];
      if (picture.depth == 16) {
        row[2 * i] = uint8_t(v >> 8);
        row[2 * i + 1] = uint8_t(v);
      } else {
        const int bit = i * picture.depth;
        row[bit / 8] |= uint8_t(v << (8 - picture.depth - bit % 8));
      }
    }
    pointers.push_back(row.data());
  }
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(file);
}

// An 8-bit RGB picture from red, green, blue bytes.
inline PngPicture RgbPicture(int width, int height, const std::vector<uint8_t>& rgb) {
  PngPicture picture;
  picture.width = width;
  picture.height = height;
  picture.samples.assign(rgb.begin(), rgb.end());
  return picture;
}

// A PCX texture as the programs see it: the pixels the loader's decoder lays
// down and the 256 colours shown once the shade levels are built from the
// file's entries 0 to 31.
struct LoadedTexture {
  Bytes texels = Bytes(texture::kTexels, 0);
  texture::BaseColours bases{};
  Bytes filePalette;  // the file's last 768 bytes, as written
  texture::DisplayedColours shown{};
};

inline LoadedTexture DecodePcxFile(const Bytes& file) {
  LoadedTexture loaded;
  constexpr size_t kTail = 769;
  if (file.size() < 128 + kTail) {
    ADD_FAILURE() << "a PCX file of only " << file.size() << " bytes";
    return loaded;
  }
  const std::span<const uint8_t> pixelData(file.data() + 128, file.size() - 128 - kTail);
  pcx::DecodeStream(pixelData, pixelData.size(), SegBuffer{loaded.texels.data()});
  loaded.filePalette.assign(file.end() - 768, file.end());
  for (int j = 0; j < texture::kBaseColours; ++j) {
    loaded.bases[j] = PaletteEntry{uint8_t(loaded.filePalette[3 * j] >> 2),
                                   uint8_t(loaded.filePalette[3 * j + 1] >> 2),
                                   uint8_t(loaded.filePalette[3 * j + 2] >> 2)};
  }
  loaded.shown = texture::DisplayedShades(loaded.bases);
  return loaded;
}

// The full path of a program found on PATH, or empty.
// Skips the rest of a test that needs the build machine's tools where they
// cannot be started (a Windows build's files are compared byte for byte with
// the native build's instead, by scripts/test-platforms).
#define SKIP_WITHOUT_HOST_TOOLS()                                                   \
  if (!testing_support::HostToolsRun())                                            \
  GTEST_SKIP() << "the build machine's tools cannot be started from this build"

inline std::string FindTool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
    if (fs::is_regular_file(candidate)) return candidate.string();
  }
  return {};
}

// A binary PPM (P6, maxval 255) as RGB bytes; empty when it is not one.
inline Bytes ReadPpm(const fs::path& path, int* width, int* height) {
  const Bytes file = ReadBytes(path);
  std::string header(file.begin(), file.begin() + long(std::min<size_t>(file.size(), 64)));
  std::istringstream in(header);
  std::string magic;
  int maxval = 0;
  in >> magic >> *width >> *height >> maxval;
  if (magic != "P6" || maxval != 255 || !in) return {};
  const size_t start = size_t(in.tellg()) + 1;  // one whitespace byte ends the header
  const size_t bytes = size_t(*width) * size_t(*height) * 3;
  if (file.size() < start + bytes) return {};
  return Bytes(file.begin() + long(start), file.begin() + long(start + bytes));
}

// Converts `pcx` to a PPM with an independent tool (ImageMagick's convert or
// netpbm's pcxtoppm) and checks that it shows, texel by texel, the colours
// the tunnel shows.
inline void ExpectToolShowsTexture(const std::string& tool, const fs::path& pcx,
                                   const LoadedTexture& expected) {
  SKIP_WITHOUT_HOST_TOOLS();
  const std::string program = FindTool(tool);
  ASSERT_FALSE(program.empty()) << tool << " is not installed (bash scripts/install-deps --tests)";
  const fs::path ppm = pcx.parent_path() / (pcx.stem().string() + "-" + tool + ".ppm");
  std::vector<std::string> argv =
      tool == "convert" ? std::vector<std::string>{program, pcx.string(), "ppm:" + ppm.string()}
                        : std::vector<std::string>{"/bin/sh", "-c",
                                                   "\"$0\" \"$1\" > \"$2\"", program, pcx.string(),
                                                   ppm.string()};
  const auto result = RunProcess(argv);
  ASSERT_EQ(result.exitCode, 0) << tool << ": " << result.err;
  int width = 0, height = 0;
  const Bytes rgb = ReadPpm(ppm, &width, &height);
  ASSERT_EQ(width, texture::kSide) << tool;
  ASSERT_EQ(height, texture::kSide) << tool;
  ASSERT_EQ(rgb.size(), size_t(texture::kTexels) * 3) << tool;
  int wrong = 0;
  for (int t = 0; t < texture::kTexels && wrong < 5; ++t) {
    const texture::Rgb8 want = expected.shown[expected.texels[size_t(t)]];
    const texture::Rgb8 got{rgb[3 * t], rgb[3 * t + 1], rgb[3 * t + 2]};
    if (!(got == want)) {
      ++wrong;
      ADD_FAILURE() << tool << " shows texel (" << t % 256 << ", " << t / 256 << ") as "
                    << int(got.r) << "," << int(got.g) << "," << int(got.b) << ", the tunnel as "
                    << int(want.r) << "," << int(want.g) << "," << int(want.b);
    }
  }
}

// The path of a tool built in tools/.
inline std::string ToolPath(const std::string& name) {
  return std::string(TUNNEL_PROGRAMS_DIR) + "/tools/" + name;
}

// Runs `program` with `args` in `dir`.
inline ProcessResult RunIn(const std::string& program, const std::vector<std::string>& args,
                           const fs::path& dir) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessOptions options;
  options.workingDirectory = dir.string();
  return RunProcess(argv, options);
}

// Texels that change with both coordinates, so that every texel error shows.
inline int MixedTexel(int angle, int depth) {
  return (angle * 7 + depth * 3 + (angle >> 4) * (depth >> 5)) & 255;
}

// Writes a texture whose texel (angle a, depth d) holds `texel(a, d)`, with
// 32 distinct base colours so that every index shows its own colour.
inline void WriteTexture(const fs::path& path, int (*texel)(int angle, int depth) = MixedTexel) {
  texture::Texture t;
  for (int k = 0; k < texture::kBaseColours; ++k) {
    t.bases[k] = PaletteEntry{uint8_t(2 * k), uint8_t(63 - 2 * k), uint8_t((k * 23) % 64)};
  }
  for (int a = 0; a < 256; ++a) {
    for (int d = 0; d < 256; ++d) t.texels[a * 256 + d] = uint8_t(texel(a, d));
  }
  WriteBytes(path, texture::EncodePcx(t));
}

}  // namespace texture_test
