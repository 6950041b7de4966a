// The manual pages in man/: they render without a warning from man, and
// they cover every option their program's --help names.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "tests/option_names.h"
#include "tests/process.h"
#include "tests/texture_test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPages = fs::path(TUNNEL_SOURCE_DIR) / "man";

// The page as man shows it, without hyphenation or justification, so that
// every word stays whole.
std::string Render(const fs::path& page) {
  const std::string man = texture_test::FindTool("man");
  if (man.empty()) {
    ADD_FAILURE() << "man is not installed (bash scripts/install-deps --tests installs man-db)";
    return {};
  }
  const auto result = testing_support::RunProcess({man, "--warnings", "--nh", "--nj", "-l", page});
  EXPECT_EQ(result.exitCode, 0) << page;
  EXPECT_EQ(result.err, "") << page;
  return result.out;
}

// The options `text` names: "--name" (with `singleDash`, "-name" too, as a
// screensaver's options are spelt).
std::set<std::string> Options(const std::string& text, bool singleDash = false) {
  const auto names = testing_support::OptionNames(text, {.singleDash = singleDash});
  return {names.begin(), names.end()};
}

TEST(ManualPages, EveryPageRendersWithoutWarnings) {
  int pages = 0;
  for (const auto& entry : fs::directory_iterator(kPages)) {
    const std::string name = entry.path().filename().string();
    if (name.size() < 3 || name[name.size() - 2] != '.' || name.back() < '1' || name.back() > '9') continue;
    ++pages;
    SCOPED_TRACE(entry.path().string());
    const std::string text = Render(entry.path());
    EXPECT_NE(text.find("NAME"), std::string::npos);
  }
  EXPECT_GE(pages, 2);
}

TEST(ManualPages, PagesCoverEveryOptionOfTheirHelp) {
  const struct {
    std::string program, page;
    bool singleDash;
  } cases[] = {
      {testing_support::ProgramPath(1), "tunnel1.6", false},
      {texture_test::ToolPath("tunnel-texture"), "tunnel-texture.1", false},
      {texture_test::ToolPath("tunnel-explore"), "tunnel-explore.1", false},
      {std::string(TUNNEL_PROGRAMS_DIR) + "/apps/tunnel-screensaver", "tunnel-screensaver.6", true},
  };
  for (const auto& c : cases) {
    if (!std::filesystem::exists(c.program)) continue;  // not built here (no window display)
    const auto help = testing_support::RunProcess({c.program, "--help"});
    ASSERT_EQ(help.exitCode, 0) << c.program;
    const std::string page = Render(kPages / c.page);
    const std::set<std::string> options = Options(help.out, c.singleDash);
    EXPECT_FALSE(options.empty()) << c.program;
    for (const std::string& option : options) {
      EXPECT_NE(page.find(option), std::string::npos) << c.page << " does not mention " << option;
    }
  }
}

}  // namespace
