// The desktop files: the explorer's menu entry and the software centre's
// entry, as their real validators judge them, and the icons the build draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "tests/png_file.h"
#include "tests/process.h"
#include "tests/texture_test_support.h"
#include "tools/icon/icon_picture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = TUNNEL_SOURCE_DIR;
const fs::path kBuild = TUNNEL_BINARY_DIR;
const char* const kAppId = "io.github.tunnel.explore";

std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a validator that must be installed, and says what it said.
testing_support::ProcessResult Validate(const std::vector<std::string>& argv) {
  const std::string tool = texture_test::FindTool(argv[0]);
  if (tool.empty()) {
    ADD_FAILURE() << argv[0] << " is not installed (bash scripts/install-deps --tests)";
    return {};
  }
  std::vector<std::string> command = argv;
  command[0] = tool;
  return testing_support::RunProcess(command);
}

TEST(Desktop, EntryPassesDesktopFileValidateWithNothingToSay) {
  const fs::path entry = kSource / "desktop" / (std::string(kAppId) + ".desktop");
  const auto result = Validate({"desktop-file-validate", entry.string()});
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  EXPECT_EQ(result.out + result.err, "");
  const std::string text = Read(entry);
  EXPECT_NE(text.find("\nExec=tunnel-explore\n"), std::string::npos);
  EXPECT_NE(text.find("\nIcon=tunnel-explore\n"), std::string::npos);
}

TEST(Desktop, MetainfoPassesAppstreamcliWithThisRelease) {
  const fs::path metainfo = kBuild / "desktop" / (std::string(kAppId) + ".metainfo.xml");
  const auto result = Validate({"appstreamcli", "validate", "--no-net", "--pedantic", metainfo.string()});
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
  const std::string text = Read(metainfo);
  EXPECT_EQ(text.find('@'), std::string::npos) << "a placeholder was left";
  EXPECT_NE(text.find("<release version=\"" TUNNEL_VERSION "\" date=\""), std::string::npos) << text;
  EXPECT_NE(text.find("<launchable type=\"desktop-id\">" + std::string(kAppId) + ".desktop<"),
            std::string::npos);
  // It names no address: the project has none of its own to name.
  EXPECT_EQ(text.find("://"), std::string::npos) << text;
}

TEST(Desktop, IconsAreDrawnAtTheirSizes) {
  for (int size : {48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    testing_support::Png png;
    ASSERT_TRUE(testing_support::ReadPng((kBuild / "desktop" / "icons" / (std::to_string(size) + ".png")).string(), &png));
    EXPECT_EQ(png.width, png_uint_32(size));
    EXPECT_EQ(png.height, png_uint_32(size));
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_RGB);
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 2 < png.pixels.size(); i += 3) {
      colours.insert(png.pixels[i] << 16 | png.pixels[i + 1] << 8 | png.pixels[i + 2]);
    }
    EXPECT_GT(colours.size(), 100u) << "a tunnel has more colours than that";
  }
}

// A frame whose middle square is two colours, left and right of its middle.
TEST(IconPicture, AveragesTheFramesMiddleSquare) {
  std::vector<uint8_t> frame(64000, 3);  // outside the square: never seen
  for (int y = 0; y < 200; ++y) {
    for (int x = 60; x < 260; ++x) frame[y * 320 + x] = x < 160 ? 1 : 2;
  }
  PaletteTable palette{};
  palette[1] = {63, 0, 0};
  palette[2] = {0, 0, 32};  // expands to 130
  palette[3] = {0, 63, 0};
  const struct {
    int size;
    std::vector<uint8_t> row;  // every row's pixels
  } cases[] = {
      {1, {128, 0, 65}},                        // half of each
      {2, {255, 0, 0, 0, 0, 130}},              // one each
      {3, {255, 0, 0, 128, 0, 65, 0, 0, 130}},  // the middle pixel straddles the edge
  };
  for (const auto& c : cases) {
    const texture::RgbImage icon = icon::IconPicture(frame.data(), palette, c.size);
    ASSERT_EQ(icon.width, c.size);
    ASSERT_EQ(icon.height, c.size);
    for (int y = 0; y < c.size; ++y) {
      for (int i = 0; i < c.size * 3; ++i) {  // a half rounds either way
        EXPECT_NEAR(icon.rgb[y * c.size * 3 + i], c.row[i], 1) << "size " << c.size << " row " << y << " byte " << i;
      }
    }
  }
}

}  // namespace
