// The help laid out on a grid of character cells: long lines broken, the
// lines in columns, and pages when columns are not enough.
#include "draw/help_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "draw/font.h"

namespace draw {
namespace {

using Rows = std::vector<std::string>;

TEST(WrapLine, BreaksAtSpacesUnderTheText) {
  struct Case {
    const char* what;
    std::string line;
    int width;
    Rows want;
  };
  const Case cases[] = {
      {"fits", "g  the grid", 11, {"g  the grid"}},
      {"under the text after the keys", "Left  five seconds back", 14, {"Left  five", "      seconds", "      back"}},
      {"a space just past the width", "ab cd ef", 5, {"ab cd", "ef"}},
      {"keys wider than half the width: no indent", "abc  de fg", 6, {"abc", "de fg"}},
      {"a word too long for the first row goes under", "k  abcdefghij", 8, {"k", "   abcde", "   fghij"}},
      {"a word wider than the width is cut", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"× is one character", "G  8×8", 6, {"G  8×8"}},
      {"no gap: no indent", "one two three", 7, {"one two", "three"}},
      {"width 1 still progresses", "ab c", 0, {"a", "b", "c"}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapLine(c.line, c.width), c.want) << c.what;
}

// Every line begins on exactly one page, in order, and every page's rows
// fit the grid (the footer's too), all pages the same size.
void ExpectPagesCoverTheLines(const Rows& lines, int width, int height, const std::string& where) {
  const HelpPage first = LayOutHelp(lines, width, height, {0, "PageDown: more"});
  std::vector<int> shown;
  for (int p = 0; p < first.pages; ++p) {
    const HelpPage page = LayOutHelp(lines, width, height, {p, "PageDown: more"});
    EXPECT_EQ(page.page, p) << where;
    EXPECT_EQ(page.pages, first.pages) << where;
    EXPECT_EQ(page.rows.size(), first.rows.size()) << where << " page " << p;
    EXPECT_EQ(page.width, first.width) << where << " page " << p;
    EXPECT_LE(int(page.rows.size()), height) << where << " page " << p;
    EXPECT_LE(page.width, width) << where;
    for (const std::string& row : page.rows) EXPECT_LE(Characters(row), page.width) << where << ": " << row;
    if (first.pages > 1) {
      const std::string said = "page " + std::to_string(p + 1) + " of " + std::to_string(first.pages);
      EXPECT_TRUE(std::any_of(page.rows.begin(), page.rows.end(),
                              [&](const std::string& row) { return row.rfind(said, 0) == 0; }))
          << where << ": no row says " << said;
    }
    shown.insert(shown.end(), page.lines.begin(), page.lines.end());
  }
  std::vector<int> all(lines.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
  EXPECT_EQ(shown, all) << where;
}

TEST(LayOutHelp, ColumnsThenPages) {
  const Rows five{"a  one", "b  two", "c  three", "d  four", "e  five"};
  // In one column when it fits; else in the fewest columns, made even.
  EXPECT_EQ(LayOutHelp(five, 20, 5, {}).rows, five);
  const HelpPage two = LayOutHelp(five, 20, 4, {});
  EXPECT_EQ(two.rows, (Rows{"a  one     d  four", "b  two     e  five", "c  three"}));
  EXPECT_EQ(two.width, 19);  // two columns as wide as the widest line
  EXPECT_EQ(two.lines, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(two.pages, 1);
  // Too narrow for two columns: pages, each ending in where it is.
  const HelpPage paged = LayOutHelp(five, 17, 4, {1, "more"});
  EXPECT_EQ(paged.pages, 2);
  EXPECT_EQ(paged.rows, (Rows{"d  four", "e  five", "", "page 2 of 2  more"}));
  // The page is taken around its count.
  EXPECT_EQ(LayOutHelp(five, 17, 4, {-1, ""}).page, 1);
  EXPECT_EQ(LayOutHelp(five, 17, 4, {2, ""}).page, 0);
}

// A line broken over two rows stays whole on a page: the next page begins
// with it rather than split it.
TEST(LayOutHelp, ABrokenLineStaysOnOnePage) {
  const Rows lines{"a  one", "b  two", "c  three four five", "d  six"};
  EXPECT_EQ(LayOutHelp(lines, 14, 4, {0, ""}).rows, (Rows{"a  one", "b  two", "", "page 1 of 2"}));
  EXPECT_EQ(LayOutHelp(lines, 14, 4, {1, ""}).rows,
            (Rows{"c  three four", "   five", "d  six", "page 2 of 2"}));
}

TEST(LayOutHelp, PagesCoverEveryLineOnce) {
  Rows lines;
  for (int i = 0; i < 37; ++i) {
    lines.push_back("key" + std::to_string(i) + std::string(size_t(i % 5 + 1), ' ') +
                    std::string(size_t(10 + 3 * (i % 13)), 'w') + " and more words");
  }
  struct Case {
    int width, height;
  };
  for (const Case c : {Case{80, 21}, Case{39, 13}, Case{50, 5}, Case{200, 10}, Case{20, 6}, Case{300, 60}}) {
    ExpectPagesCoverTheLines(lines, c.width, c.height, std::to_string(c.width) + "x" + std::to_string(c.height));
  }
}

// A grid too low for a row and the footer still shows a row a page, every
// line once; the rows go past the height only then.
TEST(LayOutHelp, TooLowAGridShowsARowAPage) {
  const Rows lines{"a  one", "b  two", "c  three"};
  const HelpPage page = LayOutHelp(lines, 12, 1, {0, ""});
  EXPECT_EQ(page.pages, 3);
  EXPECT_EQ(page.rows, (Rows{"a  one", "page 1 of 3"}));
  EXPECT_EQ(LayOutHelp(lines, 12, 1, {2, ""}).rows, (Rows{"c  three", "page 3 of 3"}));
}

}  // namespace
}  // namespace draw
