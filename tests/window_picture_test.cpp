// Where the 4:3 picture goes in a window of any shape.
#include "platform/backends/window/picture.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

struct Fit {
  int width, height;  // the drawing area
  PictureRect want;
};

TEST(WindowPicture, LargestCentred4To3) {
  const Fit cases[] = {
      {960, 720, {0, 0, 960, 720}},  // the default window: no bars
      {320, 240, {0, 0, 320, 240}},
      {1920, 1080, {240, 0, 1440, 1080}},  // wide: bars left and right
      {1280, 1024, {0, 32, 1280, 960}},    // tall: bars above and below
      {800, 300, {200, 0, 400, 300}},
      {600, 800, {0, 175, 600, 450}},
      {1002, 700, {34, 0, 933, 700}},  // 933.33 rounds down; the odd pixel of bar goes right
      {1000, 751, {0, 0, 1000, 750}},  // the one spare line goes below
      {641, 481, {0, 0, 641, 481}},    // 481 × 4 / 3 = 641.33
      {1, 1, {0, 0, 1, 1}},
      {0, 0, {0, 0, 0, 0}},  // minimised
  };
  for (const Fit& c : cases) {
    const PictureRect got = FitPicture(c.width, c.height);
    EXPECT_EQ(got.x, c.want.x) << c.width << "x" << c.height;
    EXPECT_EQ(got.y, c.want.y) << c.width << "x" << c.height;
    EXPECT_EQ(got.width, c.want.width) << c.width << "x" << c.height;
    EXPECT_EQ(got.height, c.want.height) << c.width << "x" << c.height;
  }
}

// Every shape: the picture fits inside, touches two opposite sides, and keeps
// 4:3 to within the rounding of one pixel.
TEST(WindowPicture, AlwaysInsideAndTouchingTwoSides) {
  for (int width = 1; width <= 400; width += 7) {
    for (int height = 1; height <= 400; height += 5) {
      const PictureRect p = FitPicture(width, height);
      ASSERT_GE(p.x, 0);
      ASSERT_GE(p.y, 0);
      ASSERT_LE(p.x + p.width, width);
      ASSERT_LE(p.y + p.height, height);
      ASSERT_TRUE(p.width == width || p.height == height) << width << "x" << height;
      ASSERT_LE(std::abs(p.width * 3 - p.height * 4), 4) << width << "x" << height;
      ASSERT_LE(std::abs((width - p.width) - 2 * p.x), 1);
      ASSERT_LE(std::abs((height - p.height) - 2 * p.y), 1);
    }
  }
}

}  // namespace
}  // namespace platform
