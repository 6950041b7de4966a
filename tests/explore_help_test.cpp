// The explorer's help over displays of every size, from the smallest
// window to a large screen, as the window and the terminal's pictures lay
// it out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/display_picture.h"
#include "draw/font.h"
#include "explore/keys.h"

namespace explore {
namespace {

using draw::Rect;

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool SameRect(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// However small the display, all of the explorer's help can be read and
// never covers its status: the box is whole on the display and holds its
// rows, and its pages (the same box each) show every line once; a large
// display shows it all at once. Its status is as long as it gets, with the
// inspector's line; then hidden.
TEST(HelpLayout, AllTheHelpFitsAnyDisplay) {
  const std::vector<std::string> osd{
      "tunnel3 = coarse,normalised,swing,packed-angle-low",
      "8×8 blocks in packed registers, normalised rays, a swinging camera",
      "frame 100000000  speed 100.00×  1000 pictures/s  render 1234 µs",
      "against the exact trace: PSNR 26.62 dB, mean texel error 1.083", "view split, ray grid, block edges",
      "pinned x 160 y 112  block 20,14  grid cell 20,14-21,15  program angle 236 depth 145  "
      "exact angle 236 depth 145  distance 0.00 texels"};
  const std::vector<std::string> help = HelpLines();
  const draw::HelpPaging paging{0, HelpMore()};
  struct Case {
    int width, height;
    bool whole;  // shown on one page, with the status and without (false: either)
  };
  const Case cases[] = {
      // (At the status's scale the help is whole where it fits, else in pages.)
      {320, 200, false},   {400, 250, false},   {480, 300, false}, {640, 200, false},  {640, 400, false},
      {330, 900, false},   {1280, 300, false},  {800, 600, false}, {1280, 800, false}, {1920, 1080, false},
      {3840, 2160, false}, {2560, 480, false},  {400, 900, true},
  };
  for (const Case& c : cases) {
    for (const std::vector<std::string>& status : {osd, std::vector<std::string>{}}) {
      const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height) +
                                (status.empty() ? " without the status" : " with the status");
      const draw::TextLayout first = draw::LayOutText(c.width, c.height, status, help, paging);
      const Rect& s = first.status;
      const Rect& h = first.help;
      EXPECT_FALSE(Overlap(h, s)) << where;
      EXPECT_TRUE(h.x >= 0 && h.y >= 0 && h.x + h.width <= c.width && h.y + h.height <= c.height) << where;
      if (c.whole) {
        EXPECT_EQ(first.helpPage.pages, 1) << where;
      }
      std::vector<int> shown;
      for (int p = 0; p < first.helpPage.pages; ++p) {
        const draw::TextLayout layout = draw::LayOutText(c.width, c.height, status, help, {p, paging.more});
        const int scale = layout.helpScale;
        EXPECT_TRUE(SameRect(layout.help, h)) << where << " page " << p;
        for (const std::string& row : layout.helpPage.rows) {
          EXPECT_LE(draw::TextWidth(row, scale) + 16 * scale, h.width) << where << ": " << row;
        }
        EXPECT_LE((int(layout.helpPage.rows.size()) * 11 - 2 + 12) * scale, h.height) << where;
        shown.insert(shown.end(), layout.helpPage.lines.begin(), layout.helpPage.lines.end());
      }
      std::vector<int> all(help.size());
      for (size_t i = 0; i < all.size(); ++i) all[i] = int(i);
      EXPECT_EQ(shown, all) << where;
    }
  }
}

}  // namespace
}  // namespace explore
