// Screenshots: the colour table's 6-bit components expanded, the pixels as
// they are, and nothing left behind when the file cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/outputs/screenshot.h"
#include "tests/png_file.h"
#include "tests/scratch.h"

namespace {

TEST(Expand6, RoundsTo8Bits) {
  const struct {
    uint8_t six, eight;
  } cases[] = {{0, 0}, {1, 4}, {31, 125}, {32, 130}, {62, 251}, {63, 255}};
  for (const auto& c : cases) EXPECT_EQ(platform::Expand6(c.six), c.eight) << int(c.six);
}

TEST(Screenshot, PaletteIsTheColourTableExpandedAndPixelsAreIndices) {
  platform::VirtualDisplay display;
  for (int i = 0; i < 256; ++i) display.colours[i] = {uint8_t(i % 64), uint8_t(63 - i % 64), uint8_t(i / 4)};
  for (int i = 0; i < platform::kScreenBytes; ++i) display.memory[i] = uint8_t(i * 31 + i / 320);
  const testing_support::Scratch scratch;
  const std::string path = (scratch.dir / "expanded.png").string();
  std::string error;
  ASSERT_TRUE(platform::WriteScreenshot(path, display, &error)) << error;

  testing_support::Png png;
  ASSERT_TRUE(testing_support::ReadPng(path, &png));
  ASSERT_EQ(png.palette.size(), 256u);
  for (int i = 0; i < 256; ++i) {
    const auto c = display.colours[i];
    EXPECT_EQ(png.palette[i].red, platform::Expand6(c.r)) << i;
    EXPECT_EQ(png.palette[i].green, platform::Expand6(c.g)) << i;
    EXPECT_EQ(png.palette[i].blue, platform::Expand6(c.b)) << i;
  }
  ASSERT_EQ(png.pixels.size(), size_t(platform::kScreenBytes));
  EXPECT_TRUE(std::equal(png.pixels.begin(), png.pixels.end(), display.memory.begin()));
}

// Lists the names in `directory`.
std::vector<std::string> Names(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(Screenshot, AFailedWriteLeavesNothingBehind) {
  namespace fs = std::filesystem;
  const testing_support::Scratch scratch;
  const fs::path& root = scratch.dir;
  fs::create_directories(root / "occupied" / "inside");
  std::ofstream(root / "plain-file") << "x";
  std::string error;

  // A directory part that is a file: refused before the flight.
  const std::string underFile = (root / "plain-file" / "shot.png").string();
  EXPECT_EQ(platform::OpenScreenshot(underFile, &error), nullptr);
  EXPECT_NE(error.find(underFile), std::string::npos) << error;

  // A destination that is a directory: refused, and the rename's failure
  // leaves no temporary file beside it.
  const std::string occupied = (root / "occupied").string();
  EXPECT_EQ(platform::OpenScreenshot(occupied, &error), nullptr);
  EXPECT_FALSE(platform::WriteScreenshot(occupied, platform::VirtualDisplay{}, &error));
  auto names = Names(root.string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"occupied", "plain-file"}));
}

}  // namespace
