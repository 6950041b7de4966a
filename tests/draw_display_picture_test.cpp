// A composed picture as a display shows it: where it goes, which picture
// pixel each display pixel shows, and the text laid over it.
#include "draw/display_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/font.h"

namespace draw {
namespace {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  Image(int w, int h, uint8_t fill = 0) : width(w), height(h), rgb(size_t(w) * h * 3, fill) {}
  const uint8_t* At(int x, int y) const { return &rgb[3 * (size_t(y) * width + x)]; }
};

// A picture whose every pixel tells where it is: red and green its column
// (low and high byte), blue its row.
Image Numbered(int width, int height) {
  Image image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &image.rgb[3 * (size_t(y) * width + x)];
      p[0] = uint8_t(x), p[1] = uint8_t(x >> 8), p[2] = uint8_t(y);
    }
  }
  return image;
}

TEST(DrawFitPicture, EachTwoHundredLinesShownAsTwoHundredForty) {
  struct Case {
    int pictureWidth, pictureHeight, width, height;
    Rect want;
  };
  const Case cases[] = {
      {320, 200, 960, 720, {0, 0, 960, 720}},       // 4:3
      {320, 200, 1920, 1080, {240, 0, 1440, 1080}},  // pillarbox
      {320, 200, 1002, 700, {34, 0, 933, 700}},
      {640, 200, 960, 720, {0, 180, 960, 360}},      // two side by side: 8:3, letterbox
      {640, 200, 1920, 1080, {0, 180, 1920, 720}},
      {640, 200, 3000, 720, {540, 0, 1920, 720}},
      {320, 400, 600, 720, {60, 0, 480, 720}},       // 400 lines shown as 480
      {320, 200, 0, 0, {0, 0, 0, 0}},
      {0, 200, 640, 480, {0, 0, 0, 0}},               // no picture
  };
  for (const Case& c : cases) {
    const Rect got = FitPicture(c.pictureWidth, c.pictureHeight, c.width, c.height);
    EXPECT_EQ(std::vector<int>({got.x, got.y, got.width, got.height}),
              std::vector<int>({c.want.x, c.want.y, c.want.width, c.want.height}))
        << c.pictureWidth << "x" << c.pictureHeight << " on " << c.width << "x" << c.height;
  }
}

// A pointer over a display pixel names the picture pixel shown there, at
// sizes that scale by whole and by broken factors.
TEST(DrawShowPicture, PointerNamesThePixelShown) {
  struct Case {
    int pictureWidth, pictureHeight, width, height;
  };
  for (const Case c : {Case{320, 200, 960, 720}, Case{320, 200, 1003, 611}, Case{640, 200, 801, 599},
                       Case{320, 200, 200, 100}}) {
    const Image picture = Numbered(c.pictureWidth, c.pictureHeight);
    Image display(c.width, c.height, 77);
    ShowPicture(picture.rgb.data(), picture.width, picture.height, display);
    const Rect placed = FitPicture(c.pictureWidth, c.pictureHeight, c.width, c.height);
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        int px = -1, py = -1;
        const uint8_t* shown = display.At(x, y);
        if (PicturePixel(placed, c.pictureWidth, c.pictureHeight, x, y, &px, &py)) {
          ASSERT_TRUE(px >= 0 && px < c.pictureWidth && py >= 0 && py < c.pictureHeight);
          ASSERT_EQ(std::vector<uint8_t>(shown, shown + 3),
                    std::vector<uint8_t>(picture.At(px, py), picture.At(px, py) + 3))
              << x << "," << y << " on " << c.width << "x" << c.height;
        } else {
          ASSERT_EQ(shown[0] | shown[1] | shown[2], 0) << "bar at " << x << "," << y;
        }
      }
    }
    // Shown larger, the corners of the picture reach the corners of its place.
    if (placed.width < c.pictureWidth) continue;
    int px, py;
    ASSERT_TRUE(PicturePixel(placed, c.pictureWidth, c.pictureHeight, placed.x + placed.width - 1,
                             placed.y + placed.height - 1, &px, &py));
    EXPECT_EQ(px, c.pictureWidth - 1);
    EXPECT_EQ(py, c.pictureHeight - 1);
  }
}

TEST(DrawText, OneScaleForStatusAndHelpFromTheDisplaysWidth) {
  const std::vector<std::string> none, one{"frame 1"};
  const std::vector<std::string> tall(40, "Space  pause or play, the time and the pictures with it");
  const std::vector<std::string> wide{std::string(100, 'x')};
  const std::vector<std::string> sixty{std::string(60, 'x')};
  struct Case {
    int width, height;
    const std::vector<std::string>& status;
    const std::vector<std::string>& help;
    int want;  // the scale of both
  };
  const Case cases[] = {
      {320, 200, one, none, 1},     {640, 400, one, tall, 1},      {960, 720, one, tall, 2},
      {960, 720, none, tall, 2},    {1270, 990, one, tall, 3},     {1920, 1080, wide, tall, 5},
      {1920, 1080, one, one, 5},    {3840, 2160, one, none, 10},   {3840, 400, one, tall, 2},  // as high as it allows
      {100, 50, wide, tall, 1},  // nothing fits: the smallest
  };
  for (const Case& c : cases) {
    const TextLayout layout = LayOutText(c.width, c.height, c.status, c.help);
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    EXPECT_EQ(TextScale(c.width, c.height), c.want);
    if (!c.status.empty()) {
      EXPECT_EQ(layout.statusScale, c.want);
    }
    if (!c.help.empty()) {
      EXPECT_EQ(layout.helpScale, c.want);
    }
    // A 60-character line fits across, on one line.
    if (c.width >= 400) {
      const TextLayout line = LayOutText(c.width, c.height, sixty, none);
      EXPECT_LE(line.status.x + line.status.width, c.width);
      EXPECT_EQ(line.status.height, LayOutText(c.width, c.height, one, none).status.height);
    }
  }
}

// The status at the top left and the help in the middle, each on a backing
// that darkens the picture, their text drawn sharp at the chosen scale;
// nothing else touched.
TEST(DrawText, StatusTopLeftHelpInTheMiddle) {
  const int w = 960, h = 720;
  const std::vector<std::string> status{"tunnel3  frame 173", "paused"};
  const std::vector<std::string> help{"Space  pause / play", "q  quit"};
  Image display(w, h, 200);
  LayText(display, status, help);
  const TextLayout layout = LayOutText(w, h, status, help);
  ASSERT_EQ(layout.statusScale, 2);
  ASSERT_EQ(layout.helpScale, 2);
  const int scale = 2;

  // The text: exactly the font's pixels at that scale where it begins.
  Image ink(w, h, 0);
  const int statusX = 8 * scale, statusY = 7 * scale;  // margin 4 + padding 4 across, 3 down
  DrawText(ink, statusX, statusY, status[0], Rgb{255, 0, 0}, scale);
  DrawText(ink, statusX, statusY + 11 * scale, status[1], Rgb{255, 0, 0}, scale);
  const int helpWidth = TextWidth(help[0], scale) + 16 * scale;
  const int helpHeight = (2 * 11 - 2 + 12) * scale;  // two lines 11 apart, 9 high; padding 6
  const int helpX = (w - helpWidth) / 2, helpY = (h - helpHeight) / 2;
  DrawText(ink, helpX + 8 * scale, helpY + 6 * scale, help[0], Rgb{255, 0, 0}, scale);
  DrawText(ink, helpX + 8 * scale, helpY + 17 * scale, help[1], Rgb{255, 0, 0}, scale);

  const int statusRight = statusX + TextWidth(status[0], scale) + 4 * scale;
  const int statusBottom = statusY + 20 * scale + 3 * scale;
  int changed = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint8_t v = display.At(x, y)[0];
      const bool inStatus = x >= 4 * scale && x < statusRight && y >= 4 * scale && y < statusBottom;
      const bool inHelp = x >= helpX && x < helpX + helpWidth && y >= helpY && y < helpY + helpHeight;
      if (ink.At(x, y)[0]) {
        ASSERT_EQ(v, 240) << x << "," << y;
      } else if (inStatus) {
        ASSERT_EQ(v, 200 >> 2) << x << "," << y;
      } else if (inHelp) {
        const bool border = x < helpX + scale || x >= helpX + helpWidth - scale ||
                            y < helpY + scale || y >= helpY + helpHeight - scale;
        ASSERT_EQ(v, border ? 150 : 200 >> 3) << x << "," << y;
      } else {
        ASSERT_EQ(v, 200) << x << "," << y;
      }
      changed += v != 200;
    }
  }
  EXPECT_GT(changed, 0);
}

// The help box goes in the middle, else below the status, else beside it:
// wherever it is whole and clear of the status. The fixture is the size of
// the explorer's: a few status lines, one of them long.
TEST(DrawText, HelpGoesInTheMiddleElseBelowElseBeside) {
  const std::vector<std::string> status{"tunnel3  8x8 blocks, 4x4 grid  frame 173  speed 1  paused",
                                        "program  render 41 \xC2\xB5s  PSNR 26.62 dB", "texture: bundled"};
  const std::vector<std::string> shortHelp(6, "g  the ray grid: where the program casts its rays");
  const std::vector<std::string> help(32, "wheel down  one frame back (pauses)");
  const std::vector<std::string> wideHelp(21, "w  " + std::string(84, 'x'));  // too wide for two columns
  enum Where { kMiddle, kBelow, kBeside };
  struct Case {
    int width, height;
    const std::vector<std::string>& help;
    Where want;
  };
  const Case cases[] = {
      {1200, 1500, help, kMiddle},
      {960, 600, help, kMiddle},
      {1000, 520, help, kBelow},  // in two columns
      {900, 279, wideHelp, kBeside},
      {320, 200, shortHelp, kMiddle},
      {400, 130, shortHelp, kBelow},
  };
  for (const Case& c : cases) {
    const TextLayout layout = LayOutText(c.width, c.height, status, c.help);
    const Rect& s = layout.status;
    const Rect& h = layout.help;
    const std::string where = std::to_string(c.width) + "x" + std::to_string(c.height);
    ASSERT_EQ(layout.helpPage.pages, 1) << where;
    const Where got = h.x == (c.width - h.width) / 2 && h.y == (c.height - h.height) / 2 ? kMiddle
                      : h.y >= s.y + s.height                                            ? kBelow
                      : h.x >= s.x + s.width                                             ? kBeside
                                                                                         : Where(-1);
    EXPECT_EQ(got, c.want) << where;
  }
}

// A status line too wide for the display at the smallest scale is shown in
// rows: broken between its fields (two spaces apart) where one fits, else
// between words, else within a word. 320 pixels hold 50 characters.
TEST(DrawText, AStatusTooWideIsShownInRows) {
  const struct Case {
    std::string line;
    std::vector<std::string> rows;
  } cases[] = {
      {"frame 100  speed 1.00\xC3\x97  paused  render 41 \xC2\xB5s",
       {"frame 100  speed 1.00\xC3\x97  paused  render 41 \xC2\xB5s"}},
      {"x 12 y 40  block 1,5  grid cell 1,5-2,6  program angle 12 depth 40  exact angle 12 depth 41  "
       "distance 1.00 texels",
       {"x 12 y 40  block 1,5  grid cell 1,5-2,6", "program angle 12 depth 40  exact angle 12 depth 41",
        "distance 1.00 texels"}},
      {"against the exact trace: PSNR 26.62 dB, mean texel error 0.125",
       {"against the exact trace: PSNR 26.62 dB, mean texel", "error 0.125"}},
      {"texture \xC3\xA9" + std::string(59, 'x'),
       {"texture", "\xC3\xA9" + std::string(49, 'x'), std::string(10, 'x')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Image shown(320, 200, 100), want(320, 200, 100);
    LayText(shown, {c.line, "paused"}, {});
    std::vector<std::string> rows = c.rows;
    rows.push_back("paused");
    LayText(want, rows, {});
    EXPECT_EQ(shown.rgb, want.rgb);
    EXPECT_LE(LayOutText(320, 200, {c.line}, {}).status.width, 320 - 2 * 4);
  }
}

// A status taller than the display, and a help box taller than it, are cut
// at its edges rather than written past them.
TEST(DrawText, TooMuchTextIsCutAtTheEdges) {
  Image display(64, 40, 100);
  const std::vector<std::string> lines(30, std::string(40, 'W'));
  LayText(display, lines, lines);  // the sanitizer build sees any write outside
  EXPECT_EQ(display.rgb.size(), size_t(64 * 40 * 3));
  EXPECT_NE(display.At(4, 39)[0], 100);  // the status's rows go on past the bottom
}

TEST(DrawText, NoLinesTouchNothing) {
  Image display(320, 200, 123);
  LayText(display, {}, {});
  EXPECT_EQ(display.rgb, Image(320, 200, 123).rgb);
}

}  // namespace
}  // namespace draw
