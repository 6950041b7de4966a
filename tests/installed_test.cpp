// The install rules: `cmake --install` of this build into a temporary
// DESTDIR, and the installed programs run from there.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "pcx_test_support.h"
#include "render/program_table.h"
#include "tests/process.h"
#include "tests/texture_test_support.h"

namespace {

namespace fs = std::filesystem;
using pcx_test::Bytes;

class Installed : public pcx_test::ScratchDir {
 protected:
  void SetUp() override {
    ScratchDir::SetUp();
    const auto install = testing_support::RunProcess(
        {"/bin/sh", "-c", "DESTDIR=\"$0\" \"$1\" --install \"$2\"", Path("destdir"),
         TUNNEL_CMAKE_COMMAND, TUNNEL_BINARY_DIR});
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    root_ = dir_ / ("destdir" TUNNEL_INSTALL_PREFIX);
  }
  std::string InRoot(const std::string& file) const { return (root_ / file).string(); }

  // Runs `argv`; an installed program starts through the build's emulator,
  // if it has one.
  testing_support::ProcessResult Run(std::vector<std::string> argv,
                                     const testing_support::ProcessOptions& options = {}) const {
    const std::string emulator = TUNNEL_EMULATOR;  // a script that starts the program it is given
    if (!emulator.empty() && argv[0].starts_with(root_.string())) argv.insert(argv.begin(), emulator);
    return testing_support::RunProcess(argv, options);
  }

  // The last of a few headless frames, flown in `folder` (made if needed).
  Bytes FlyShot(const std::string& program, const fs::path& folder,
                const std::vector<std::string>& args = {}) {
    fs::create_directories(folder);
    testing_support::ProcessOptions options;
    options.workingDirectory = folder.string();
    std::vector<std::string> argv = {program, "--display=none", "--frames=3",
                                     "--screenshot=" + (dir_ / "shot.png").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto result = Run(argv, options);
    EXPECT_EQ(result.exitCode, 0) << program << ": " << result.err;
    EXPECT_EQ(result.err, "") << program;
    return pcx_test::ReadFile(dir_ / "shot.png");
  }

  fs::path root_;
};

TEST_F(Installed, EveryFileLandsUnderTheDestdirPrefix) {
  std::vector<std::string> programs;
  for (const render::Program& program : render::kPrograms) programs.push_back("bin/" + std::string(program.name));
  for (const char* tool : {"bin/tunnel-texture", "bin/tunnel-explore"}) programs.emplace_back(tool);
  for (const std::string& program : programs) {
    struct stat info {};
    ASSERT_EQ(stat(InRoot(program).c_str(), &info), 0) << program;
    EXPECT_TRUE(S_ISREG(info.st_mode) && (info.st_mode & 0111) == 0111) << program;
  }
  EXPECT_TRUE(pcx_test::ReadFile(InRoot("share/tunnel/texmap.pcx")) ==
              pcx_test::ReadFile(fs::path(TUNNEL_SOURCE_DIR) / "assets" / "texmap.pcx"));
  for (const char* file : {"share/man/man6/tunnel1.6.gz", "share/man/man1/tunnel-texture.1.gz",
                           "share/man/man1/tunnel-explore.1.gz",
                           "share/doc/tunnel/copyright", "share/doc/tunnel/changelog.gz"}) {
    EXPECT_TRUE(fs::is_regular_file(InRoot(file))) << file;
  }
  for (size_t n = 1; n < render::kPrograms.size(); ++n) {
    const fs::path link = InRoot("share/man/man6/" + std::string(render::kPrograms[n].name) + ".6.gz");
    ASSERT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_EQ(fs::read_symlink(link), "tunnel1.6.gz");
  }
  // Nothing outside the prefix.
  const fs::path prefix = TUNNEL_INSTALL_PREFIX;
  for (const auto& entry : fs::directory_iterator(dir_ / "destdir")) {
    EXPECT_EQ(entry.path().filename(), *std::next(prefix.begin())) << entry.path();
  }
}

// Where desktops look: bash-completion's folder, the hicolor icon theme,
// xscreensaver's settings.
TEST_F(Installed, DesktopFilesLandWhereTheDesktopLooks) {
  std::vector<std::string> files;
  std::vector<std::string> programs;
  for (const render::Program& program : render::kPrograms) programs.emplace_back(program.name);
  for (const char* tool : {"tunnel-texture", "tunnel-compare", "tunnel-screensaver"}) programs.emplace_back(tool);
  for (const std::string& program : programs) {
    if (!fs::exists(InRoot("bin/" + program))) continue;
    files.push_back("share/bash-completion/completions/" + program);
  }
  if (fs::exists(InRoot("bin/tunnel-screensaver"))) {
    files.push_back("share/xscreensaver/config/tunnel-screensaver.xml");
    files.push_back("share/man/man6/tunnel-screensaver.6.gz");
  }
  if (fs::exists(InRoot("bin/tunnel-texture"))) {  // tunnel-icon needs libpng too
    for (const char* size : {"48x48", "64x64", "128x128", "256x256"}) {
      files.push_back(std::string("share/icons/hicolor/") + size + "/apps/tunnel-explore.png");
    }
  }
  EXPECT_GE(files.size(), 5u);
  for (const std::string& file : files) EXPECT_TRUE(fs::is_regular_file(InRoot(file))) << file;
  // The explorer's menu and store entries come with the explorer.
  for (const char* file : {"share/applications/io.github.tunnel.explore.desktop",
                           "share/metainfo/io.github.tunnel.explore.metainfo.xml"}) {
    EXPECT_EQ(fs::exists(InRoot(file)), fs::exists(InRoot("bin/tunnel-explore"))) << file;
  }
}

// Each installed program flies through the installed texture, named from an
// empty folder, exactly as the built program flies through the bundled
// texture as ./texmap.pcx.
TEST_F(Installed, ProgramsFlyThroughTheInstalledTexture) {
  for (size_t n = 1; n <= render::kPrograms.size(); ++n) {
    const std::string name(render::kPrograms[n - 1].name);
    const Bytes installed = FlyShot(InRoot("bin/" + name), dir_ / "empty",
                                    {"--texture=" + InRoot("share/tunnel/texmap.pcx")});
    ASSERT_FALSE(installed.empty()) << name;
    const Bytes built =
        FlyShot(testing_support::ProgramPath(int(n)), fs::path(TUNNEL_SOURCE_DIR) / "assets");
    EXPECT_TRUE(installed == built) << name;
  }
}

// Without ./texmap.pcx the line on standard error says where the installed
// texture is, once; the report is unchanged.
TEST_F(Installed, MissingTexmapNamesTheInstalledTexture) {
  fs::create_directories(dir_ / "empty");
  testing_support::ProcessOptions options;
  options.workingDirectory = (dir_ / "empty").string();
  const auto result =
      Run({InRoot("bin/tunnel5"), "--display=none"}, options);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(result.out.starts_with("FRAME RATE:") &&
              result.out.find('\n') == result.out.size() - 1)
      << result.out;
  const std::string line =
      "tunnel5: texmap.pcx not found in the current directory; flying with a black palette "
      "(the bundled texture: --texture=" TUNNEL_INSTALLED_TEXTURE ")\n";
  EXPECT_EQ(result.err, line);
}

// The installed converter writes the same file as the built one.
TEST_F(Installed, TextureConverterWritesTheSameFile) {
  std::vector<uint8_t> rgb;
  for (int i = 0; i < 40 * 30; ++i) {
    rgb.insert(rgb.end(), {uint8_t(i * 7), uint8_t(i / 40 * 8), uint8_t(i % 40 * 6)});
  }
  texture_test::WritePng(dir_ / "picture.png", texture_test::RgbPicture(40, 30, rgb));
  for (const std::string& tool :
       {InRoot("bin/tunnel-texture"), texture_test::ToolPath("tunnel-texture")}) {
    const std::string out =
        Path(tool == InRoot("bin/tunnel-texture") ? "installed.pcx" : "built.pcx");
    const auto result = Run({tool, Path("picture.png"), out});
    ASSERT_EQ(result.exitCode, 0) << tool << ": " << result.err;
  }
  const Bytes installed = pcx_test::ReadFile(Path("installed.pcx"));
  ASSERT_FALSE(installed.empty());
  EXPECT_TRUE(installed == pcx_test::ReadFile(Path("built.pcx")));
}

}  // namespace
