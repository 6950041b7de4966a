// The README and the pages in docs/ link to each other, to pictures and to
// the manual pages: every relative link names a file that is there, and
// every #anchor a heading of the page it points into.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The anchors a Markdown renderer gives a page's headings: lower case,
// spaces as hyphens, other punctuation dropped.
std::set<std::string> Anchors(const std::string& page) {
  std::set<std::string> anchors;
  size_t at = 0;
  while (at < page.size()) {
    const size_t end = std::min(page.find('\n', at), page.size());
    const std::string line = page.substr(at, end - at);
    at = end + 1;
    const size_t hashes = line.find_first_not_of('#');
    if (hashes == 0 || hashes == std::string::npos || line[hashes] != ' ') continue;
    std::string anchor;
    for (const char c : line.substr(hashes + 1)) {
      const auto u = static_cast<unsigned char>(c);
      if (std::isalnum(u) || c == '-' || c == '_' || u >= 0x80) anchor += char(std::tolower(u));
      else if (c == ' ') anchor += '-';
    }
    anchors.insert(anchor);
  }
  return anchors;
}

TEST(DocsLinks, EveryRelativeLinkAndAnchorIsThere) {
  const fs::path source = TUNNEL_SOURCE_DIR;
  std::vector<fs::path> pages{source / "README.md"};
  for (const auto& entry : fs::directory_iterator(source / "docs")) {
    if (entry.path().extension() == ".md") pages.push_back(entry.path());
  }
  ASSERT_GT(pages.size(), 1u) << "no pages in docs/";
  int links = 0;
  for (const fs::path& page : pages) {
    const std::string text = ReadText(page);
    for (size_t at = text.find("]("); at != std::string::npos; at = text.find("](", at + 2)) {
      const size_t end = text.find(')', at);
      ASSERT_NE(end, std::string::npos) << page;
      const std::string link = text.substr(at + 2, end - at - 2);
      if (link.starts_with("http://") || link.starts_with("https://")) continue;
      ++links;
      const size_t hash = link.find('#');
      const std::string file = link.substr(0, hash);
      const fs::path target = file.empty() ? page : page.parent_path() / file;
      EXPECT_TRUE(fs::exists(target)) << page.filename() << " links to " << link;
      if (hash != std::string::npos && fs::is_regular_file(target)) {
        EXPECT_EQ(Anchors(ReadText(target)).count(link.substr(hash + 1)), 1u)
            << page.filename() << " links to " << link;
      }
    }
  }
  EXPECT_GT(links, 10);
}

}  // namespace
