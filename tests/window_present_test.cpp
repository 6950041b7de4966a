// The window backend on a real X server: the frame it presents, read back
// from the X server, is the frame in its colours, at 4:3, with black bars in
// a window of another shape; the window comes with the graphics mode and
// goes with the text mode.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/backend.h"
#include "tests/window_x_server.h"

// Under the address sanitizer this test's leak check is off: SDL's D-Bus
// connection and the GL driver (Mesa's software rasteriser is unloaded before
// the check runs, so its allocations cannot even be named) leave memory
// behind at exit that is none of the backend's doing.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }
#endif

namespace platform {
namespace {

using namespace window_testing;

constexpr const char* kTitle = "window-present-test";

// 256 distinct colours: red from the low six bits of the index, green from
// its top two, blue from neither.
Rgb6 TestColour(int index) {
  return Rgb6{uint8_t(index & 63), uint8_t((index >> 6) * 21), uint8_t((index * 5) & 63)};
}

uint32_t Shown(Rgb6 c) {  // 0xRRGGBB
  return uint32_t(Expand6(c.r)) << 16 | uint32_t(Expand6(c.g)) << 8 | Expand6(c.b);
}

// Neighbouring pixels differ, so a picture shifted, stretched wrongly or
// smoothed by a filter does not match.
uint8_t TestIndex(int x, int y) { return uint8_t(x * 7 + y * 13 + 1); }

class WindowPresent : public window_testing::WindowTest {
 protected:
  void SetUpOnServer() override {
    std::string error;
    backend_ = OpenWindowBackend(BackendOptions{kTitle, false}, &error);
    ASSERT_TRUE(backend_) << error;
    for (int i = 0; i < 256; ++i) display_.colours[i] = TestColour(i);
    display_.colourVersion = 1;
  }

  void TearDown() override {
    if (backend_) backend_->Restore();
  }

  void DrawTestFrame() {
    for (int y = 0; y < kScreenHeight; ++y) {
      for (int x = 0; x < kScreenWidth; ++x)
        display_.memory[y * kScreenWidth + x] = TestIndex(x, y);
    }
  }

  // Presents until the window's pixels, read back, are `width` × `height`
  // and satisfy `good`; the last screenshot.
  Screenshot PresentUntil(const std::string& window, int width, int height,
                          const std::function<bool(const Screenshot&)>& good) {
    Screenshot shot;
    PollUntil(
        [&] {
          backend_->Present(display_);
          auto captured = CaptureWindow(window);
          if (!captured) return false;
          shot = std::move(*captured);
          return shot.width == width && shot.height == height && good(shot);
        },
        std::chrono::milliseconds(20000));
    return shot;
  }

  // Shows the test frame in the default 960 × 720 window and presents until
  // every pixel matches; the window's id (empty when none was shown), with
  // `why` empty once the picture matched.
  std::string ShowTestFrame(std::string* why);

  std::unique_ptr<Backend> backend_;
  VirtualDisplay display_;
};


// The window pixel that shows the middle of frame pixel (x, y) in `picture`.
struct Placed {
  int x, y;
};
Placed Centre(int x, int y, int left, int top, int width, int height) {
  return {left + (2 * x + 1) * width / (2 * kScreenWidth),
          top + (2 * y + 1) * height / (2 * kScreenHeight)};
}

// Every frame pixel in its colour at its place; false at the first mismatch,
// described in `why`.
bool PictureMatches(const Screenshot& shot, int left, int top, int width, int height,
                    std::string* why) {
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const Placed p = Centre(x, y, left, top, width, height);
      const uint32_t want = Shown(TestColour(TestIndex(x, y)));
      if (shot.At(p.x, p.y) != want) {
        *why = "frame pixel " + std::to_string(x) + "," + std::to_string(y) + " at window pixel " +
               std::to_string(p.x) + "," + std::to_string(p.y) + ": " +
               std::to_string(shot.At(p.x, p.y)) + " instead of " + std::to_string(want);
        return false;
      }
    }
  }
  return true;
}

// Black everywhere outside the picture.
bool BarsBlack(const Screenshot& shot, int left, int top, int width, int height, std::string* why) {
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const bool inPicture = x >= left && x < left + width && y >= top && y < top + height;
      if (!inPicture && shot.At(x, y) != 0) {
        *why = "bar pixel " + std::to_string(x) + "," + std::to_string(y) + " is not black";
        return false;
      }
    }
  }
  return true;
}

TEST_F(WindowPresent, GraphicsModeShowsTheWindowClearedToColourZeroAndTextModeHidesIt) {
  display_.colours[0] = Rgb6{63, 32, 0};
  backend_->EnterGraphics(display_);  // memory all colour 0
  const std::string window = FindShownWindow(kTitle);
  ASSERT_NE(window, "") << "no window titled " << kTitle << " was shown";
  const Screenshot shot = PresentUntil(window, 960, 720, [](const Screenshot& s) {
    for (uint32_t pixel : s.pixels) {
      if (pixel != 0xFF8200) return false;
    }
    return true;
  });
  EXPECT_EQ(shot.width, 960);
  EXPECT_EQ(shot.height, 720);
  EXPECT_EQ(shot.At(480, 360), 0xFF8200u);

  backend_->LeaveGraphics();
  EXPECT_TRUE(window_testing::NoShownWindow(kTitle)) << "the window stayed in the text mode";
}

// The default window is 4:3 already: the picture fills it, three window
// pixels across and 3.6 down for each frame pixel.
std::string WindowPresent::ShowTestFrame(std::string* why) {
  backend_->EnterGraphics(display_);
  const std::string window = FindShownWindow(kTitle);
  *why = "no window was shown";
  if (window.empty()) return window;
  DrawTestFrame();
  PresentUntil(window, 960, 720, [&](const Screenshot& s) {
    why->clear();
    return PictureMatches(s, 0, 0, 960, 720, why);
  });
  return window;
}

TEST_F(WindowPresent, FrameFillsTheDefaultWindowInItsColours) {
  std::string why;
  ASSERT_NE(ShowTestFrame(&why), "");
  EXPECT_EQ(why, "");
}

TEST_F(WindowPresent, ColourTableChangesAreShown) {
  std::string why;
  const std::string window = ShowTestFrame(&why);
  ASSERT_NE(window, "");
  ASSERT_EQ(why, "");

  const uint8_t index = TestIndex(100, 50);
  display_.colours[index] = Rgb6{1, 2, 3};
  ++display_.colourVersion;
  const Placed p = Centre(100, 50, 0, 0, 960, 720);
  const Screenshot shot = PresentUntil(window, 960, 720, [&](const Screenshot& s) {
    return s.At(p.x, p.y) == Shown(Rgb6{1, 2, 3});
  });
  EXPECT_EQ(shot.At(p.x, p.y), Shown(Rgb6{1, 2, 3}));
}

// Windows of other shapes: the largest centred 4:3 picture, black bars
// beside it or above and below it.
TEST_F(WindowPresent, OtherShapesGetBlackBars) {
  struct Shape {
    int width, height;      // the window
    int left, top, pw, ph;  // the picture in it
  } shapes[] = {
      {800, 300, 200, 0, 400, 300},
      {600, 800, 0, 175, 600, 450},
      {1000, 500, 166, 0, 667, 500},
  };
  backend_->EnterGraphics(display_);
  const std::string window = FindShownWindow(kTitle);
  ASSERT_NE(window, "");
  DrawTestFrame();
  for (const Shape& s : shapes) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    ASSERT_TRUE(Command("xdotool windowsize " + window + " " + std::to_string(s.width) + " " +
                        std::to_string(s.height)));
    std::string why;
    const Screenshot shot = PresentUntil(window, s.width, s.height, [&](const Screenshot& shot) {
      why.clear();
      return PictureMatches(shot, s.left, s.top, s.pw, s.ph, &why) &&
             BarsBlack(shot, s.left, s.top, s.pw, s.ph, &why);
    });
    EXPECT_EQ(shot.width, s.width);
    EXPECT_EQ(shot.height, s.height);
    EXPECT_EQ(why, "");
  }
}

}  // namespace
}  // namespace platform
