// The texture as the programs load it: tunnel1 run headless in a directory
// holding no texmap.pcx, a good one, a directory of that name, or one too
// short to hold a palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <signal.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "pcx_test_support.h"
#include "platform/display.h"
#include "tests/png_file.h"
#include "tests/process.h"

namespace {

using pcx_test::Bytes;

bool Digits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "FRAME RATE:" and a rate with four decimals, then "test64".
bool IsReport(const std::string& out) {
  const std::string head = "FRAME RATE:", tail = "\ntest64\n";
  if (!out.starts_with(head) || !out.ends_with(tail)) return false;
  const std::string rate = out.substr(head.size(), out.size() - head.size() - tail.size());
  const size_t point = rate.find('.');
  return point != std::string::npos && Digits(rate.substr(0, point)) &&
         rate.size() - point == 5 && Digits(rate.substr(point + 1));
}

// What a flight without a usable ./texmap.pcx says of it, once: the line
// naming the bundled texture of the source tree, the one for a program run
// from its build tree.
std::string MissingTextureLines(const std::string& says) {
  return "tunnel1: " + says + " (the bundled texture: --texture=" TUNNEL_SOURCE_DIR "/assets/texmap.pcx)\n";
}

class ProgramTexture : public pcx_test::ScratchDir {
 protected:
  testing_support::ProcessResult Run() {
    testing_support::ProcessOptions options;
    options.workingDirectory = dir_.string();
    return testing_support::RunProcess(
        {testing_support::ProgramPath(1), "--display=none", "--frames=3", "--screenshot=shot.png"},
        options);
  }
  std::vector<png_color> ShotPalette() {
    testing_support::Png png;
    EXPECT_TRUE(testing_support::ReadPng(Path("shot.png"), &png));
    return png.palette;
  }
};

TEST_F(ProgramTexture, MissingFileFliesBlackWithTheNormalReport) {
  const auto result = Run();
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(IsReport(result.out)) << result.out;
  EXPECT_EQ(result.err,
            MissingTextureLines("texmap.pcx not found in the current directory; flying with a black palette"));
  const auto palette = ShotPalette();
  ASSERT_EQ(palette.size(), 256u);
  for (const png_color& c : palette) EXPECT_EQ(c.red | c.green | c.blue, 0);
}

#if !defined(_WIN32)  // a shell's redirection and POSIX signals
// A flight with no end of its own says it flies black while it flies, and
// once: the line is on standard error before the flight ends.
TEST_F(ProgramTexture, MissingFileIsSaidWhileTheFlightLasts) {
  const std::string err = Path("err.txt");
  const std::string line = MissingTextureLines("texmap.pcx not found in the current directory; flying with a black palette");
  const auto written = [&] {
    std::ifstream file(err);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  testing_support::ProcessOptions options;
  options.workingDirectory = dir_.string();
  options.stdinPath = "";  // no key ever comes
  bool saidWhileFlying = false;
  options.whileRunning = [&](int pid) {
    for (int tries = 0; tries < 500 && written() != line; ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    saidWhileFlying = written() == line && kill(pid, 0) == 0;
    testing_support::SendSignal(pid, SIGINT);
  };
  const auto result = testing_support::RunProcess(
      {"/bin/sh", "-c", "exec \"$0\" --display=none 2>\"$1\"", testing_support::ProgramPath(1), err}, options);
  EXPECT_TRUE(saidWhileFlying) << written();
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_TRUE(result.out.ends_with("^C\n")) << result.out;
  EXPECT_EQ(written(), line);
}
#endif

TEST_F(ProgramTexture, DirectoryNamedLikeTheTextureCountsAsMissing) {
  std::filesystem::create_directory(Path("texmap.pcx"));
  const auto result = Run();
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(IsReport(result.out)) << result.out;
  EXPECT_EQ(result.err, MissingTextureLines("texmap.pcx cannot be read (Is a directory); flying with a black palette"));
}

// The first 32 colours reach the display as loaded (the rest are shades of them).
TEST_F(ProgramTexture, LoadedPaletteReachesTheDisplay) {
  Bytes pixels(kSegBytes);
  for (size_t k = 0; k < pixels.size(); ++k) pixels[k] = uint8_t(k / 256 % 32);
  pcx_test::WriteFile(Path("texmap.pcx"), pcx_test::PcxFile(pcx_test::Encode(pixels)));
  const auto result = Run();
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(IsReport(result.out)) << result.out;
  EXPECT_EQ(result.err, "");
  const auto palette = ShotPalette();
  ASSERT_EQ(palette.size(), 256u);
  const Bytes raw = pcx_test::TestPalette();
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(palette[i].red, platform::Expand6(raw[3 * i] >> 2)) << i;
    EXPECT_EQ(palette[i].green, platform::Expand6(raw[3 * i + 1] >> 2)) << i;
    EXPECT_EQ(palette[i].blue, platform::Expand6(raw[3 * i + 2] >> 2)) << i;
  }
}

TEST_F(ProgramTexture, FileTooShortForAPaletteIsRuntimeError100) {
  pcx_test::WriteFile(Path("texmap.pcx"), Bytes(500, 0));
  const auto result = Run();
  EXPECT_EQ(result.exitCode, 100);
  EXPECT_EQ(result.out, "Runtime error 100 at 0002:0008.\n");
  EXPECT_NE(result.err.find("texmap.pcx: the file is too short to hold a palette (500 bytes)"),
            std::string::npos)
      << result.err;
  EXPECT_FALSE(std::filesystem::exists(Path("shot.png")));
}

}  // namespace
