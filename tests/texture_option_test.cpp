// --texture=FILE: the programs run headless with a named PCX file, a PNG
// or JPEG picture, and files they cannot use.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "pcx_test_support.h"
#include "tests/process.h"
#include "tests/texture_test_support.h"

namespace {

namespace fs = std::filesystem;
using pcx_test::Bytes;
using testing_support::ProcessResult;

constexpr int kFrames = 4;

// "FRAME RATE:", a rate, a line end and, but in tunnel5, "test64".
bool IsReport(int program, const std::string& out) {
  return out.starts_with("FRAME RATE:") && out.ends_with(program == 5 ? "\n" : "\ntest64\n");
}

class TextureOption : public pcx_test::ScratchDir {
 protected:
  // Runs tunnel`program` headless for a few frames in `folder` (made if
  // needed), keeping the last frame as shot.png there.
  ProcessResult Fly(int program, const std::string& folder, std::vector<std::string> args = {}) {
    fs::create_directories(dir_ / folder);
    testing_support::ProcessOptions options;
    options.workingDirectory = (dir_ / folder).string();
    std::vector<std::string> argv = {testing_support::ProgramPath(program), "--display=none",
                                     "--frames=" + std::to_string(kFrames),
                                     "--screenshot=shot.png"};
    argv.insert(argv.end(), args.begin(), args.end());
    return testing_support::RunProcess(argv, options);
  }
  Bytes Shot(const std::string& folder) { return pcx_test::ReadFile(dir_ / folder / "shot.png"); }

  // A picture with smooth colours and some detail, wider than high, so the
  // converter crops it and has colours to choose.
  void WritePicture(const fs::path& path) {
    const int width = 120, height = 90;
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        rgb.push_back(uint8_t(x * 2));
        rgb.push_back(uint8_t(y * 255 / height));
        rgb.push_back(uint8_t((x * y) % 251));
      }
    }
    texture_test::WritePng(path, texture_test::RgbPicture(width, height, rgb));
  }
};

class TextureOptionEach : public TextureOption, public testing::WithParamInterface<int> {};

// The same file named by --texture, from another folder, and found as
// ./texmap.pcx: the same frames, palette included.
TEST_P(TextureOptionEach, NamedPcxFliesExactlyAsTexmapPcx) {
  const int program = GetParam();
  const Bytes file =
      pcx_test::PcxFile(pcx_test::Encode(pcx_test::RandomBytes(kSegBytes, 17)));
  fs::create_directories(dir_ / "textures");
  pcx_test::WriteFile(dir_ / "textures" / "stones.pcx", file);
  fs::create_directories(dir_ / "as-texmap");
  pcx_test::WriteFile(dir_ / "as-texmap" / "texmap.pcx", file);

  const auto found = Fly(program, "as-texmap");
  const auto named = Fly(program, "named", {"--texture=../textures/stones.pcx"});
  ASSERT_EQ(found.exitCode, 0) << found.err;
  ASSERT_EQ(named.exitCode, 0) << named.err;
  EXPECT_TRUE(IsReport(program, named.out)) << named.out;
  EXPECT_EQ(named.err, "");
  const Bytes shot = Shot("named");
  ASSERT_FALSE(shot.empty());
  EXPECT_TRUE(shot == Shot("as-texmap"));
}

INSTANTIATE_TEST_SUITE_P(All, TextureOptionEach, testing::Range(1, 6),
                         [](const testing::TestParamInfo<int>& info) {
                           return "tunnel" + std::to_string(info.param);
                         });

// ./texmap.pcx is read as specified whatever it holds: a header that does
// not begin as a PCX file's changes nothing there, though --texture refuses
// the same file as not a texture.
TEST_F(TextureOption, TexmapPcxIsReadWhateverItHolds) {
  const Bytes data = pcx_test::Encode(pcx_test::RandomBytes(kSegBytes, 41));
  fs::create_directories(dir_ / "plain");
  fs::create_directories(dir_ / "odd");
  pcx_test::WriteFile(dir_ / "plain" / "texmap.pcx", pcx_test::PcxFile(data));
  pcx_test::WriteFile(dir_ / "odd" / "texmap.pcx",
                      pcx_test::PcxFile(data, pcx_test::TestPalette(), Bytes(128, 0)));
  const auto plain = Fly(2, "plain");
  const auto odd = Fly(2, "odd");
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  ASSERT_EQ(odd.exitCode, 0) << odd.err;
  EXPECT_EQ(odd.err, "");
  EXPECT_TRUE(Shot("odd") == Shot("plain"));
  const auto named = Fly(2, "named", {"--texture=" + Path("odd/texmap.pcx")});
  EXPECT_EQ(named.exitCode, 2) << named.err;
}

// A PNG picture is converted at start-up as tunnel-texture converts it; it
// is told by its content, so a PNG named .pcx is a picture too.
TEST_F(TextureOption, PngPictureFliesAsItsConvertedFile) {
  WritePicture(dir_ / "picture.png");
  const auto converted = testing_support::RunProcess(
      {texture_test::ToolPath("tunnel-texture"), Path("picture.png"), Path("converted.pcx")});
  ASSERT_EQ(converted.exitCode, 0) << converted.err;
  fs::copy_file(dir_ / "picture.png", dir_ / "picture-named.pcx");

  const auto file = Fly(3, "file", {"--texture=" + Path("converted.pcx")});
  const auto picture = Fly(3, "picture", {"--texture=" + Path("picture.png")});
  const auto misnamed = Fly(3, "misnamed", {"--texture=" + Path("picture-named.pcx")});
  for (const auto* result : {&file, &picture, &misnamed}) {
    ASSERT_EQ(result->exitCode, 0) << result->err;
    EXPECT_TRUE(IsReport(3, result->out)) << result->out;
    EXPECT_EQ(result->err, "");
  }
  const Bytes shot = Shot("file");
  ASSERT_FALSE(shot.empty());
  EXPECT_TRUE(Shot("picture") == shot);
  EXPECT_TRUE(Shot("misnamed") == shot);
}

// A file that cannot be used is refused before the display opens: the
// terminal display, which cannot open without a terminal (exit 1), is never
// tried, nothing is written on standard output and no screenshot is made.
TEST_F(TextureOption, UnusableFilesAreRefusedBeforeTheDisplayOpens) {
  fs::create_directories(dir_ / "folder.pcx");
  WritePicture(dir_ / "whole.png");
  Bytes png = pcx_test::ReadFile(dir_ / "whole.png");
  png.resize(png.size() / 2);
  pcx_test::WriteFile(dir_ / "cut.png", png);
  Bytes signatureOnly = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  signatureOnly.resize(2000, 0x55);
  pcx_test::WriteFile(dir_ / "garbage.png", signatureOnly);

  pcx_test::WriteFile(dir_ / "notes.txt", Bytes{'t', 'e', 'x', 't', '\n'});
  pcx_test::WriteFile(dir_ / "junk.pcx", pcx_test::RandomBytes(5000, 3));  // first byte not 10
  pcx_test::WriteFile(dir_ / "empty.pcx", Bytes{});
#if !defined(_WIN32)
  ASSERT_EQ(mkfifo((dir_ / "fifo.png").c_str(), 0600), 0);  // nobody writes it: never opened
#endif
  ASSERT_NE(pcx_test::ReadFile(dir_ / "junk.pcx")[0], 10);
  const std::string notATexture = ": neither a PCX file (first byte 10) nor a PNG or JPEG picture";

  const struct {
    std::string file, message;  // the message after "--texture: "
  } cases[] = {
      {"missing.pcx", "cannot read " + Path("missing.pcx") + ": No such file or directory"},
      {"folder.pcx", "cannot read " + Path("folder.pcx") + ": Is a directory"},
      {"/dev/zero", "cannot read /dev/zero: not a regular file but a device, a FIFO or a socket"},
#if !defined(_WIN32)
      {"/dev/null", "cannot read /dev/null: not a regular file but a device, a FIFO or a socket"},
      {"fifo.png",
       "cannot read " + Path("fifo.png") + ": not a regular file but a device, a FIFO or a socket"},
#endif
      {"cut.png", "cannot read " + Path("cut.png") + ": "},
      {"garbage.png", "cannot read " + Path("garbage.png") + ": "},
      {"notes.txt", Path("notes.txt") + " is not a texture" + notATexture},
      {"junk.pcx", Path("junk.pcx") + " is not a texture" + notATexture},
      {"empty.pcx", Path("empty.pcx") + " is empty" + notATexture},
  };
  for (const auto& c : cases) {
    const std::string file = c.file.starts_with("/") ? c.file : Path(c.file);
    const auto result = Fly(1, "run", {"--texture=" + file, "--display=terminal"});
    EXPECT_EQ(result.exitCode, 2) << c.file << ": " << result.err;
    EXPECT_EQ(result.out, "") << c.file;
    EXPECT_TRUE(result.err.starts_with("tunnel1: --texture: " + c.message)) << result.err;
    EXPECT_TRUE(result.err.ends_with("\n") && result.err.find('\n') == result.err.size() - 1)
        << "one line: " << result.err;
    EXPECT_FALSE(fs::exists(dir_ / "run" / "shot.png")) << c.file;
  }
}

// A named PCX file that is broken stops the program as a broken ./texmap.pcx
// does: the loader's runtime error, naming the file.
TEST_F(TextureOption, BrokenPcxIsTheLoadersRuntimeError) {
  pcx_test::WriteFile(dir_ / "short-header.pcx", Bytes(50, 10));  // PCX files: first byte 10
  pcx_test::WriteFile(dir_ / "no-palette.pcx", Bytes(500, 10));
  const struct {
    std::string file, line, reason;
  } cases[] = {
      {"short-header.pcx", "Runtime error 100 at 0002:0004.", "the header is cut short"},
      {"no-palette.pcx", "Runtime error 100 at 0002:0008.",
       "the file is too short to hold a palette (500 bytes)"},
  };
  for (const auto& c : cases) {
    const auto result = Fly(2, "run", {"--texture=" + Path(c.file)});
    EXPECT_EQ(result.exitCode, 100) << c.file;
    EXPECT_EQ(result.out, c.line + "\n") << c.file;
    EXPECT_NE(result.err.find(Path(c.file) + ": " + c.reason), std::string::npos) << result.err;
    EXPECT_FALSE(fs::exists(dir_ / "run" / "shot.png")) << c.file;
  }
}

}  // namespace
