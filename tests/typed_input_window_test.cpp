// Typed input from a window on a real X server, as the explorer reads it:
// keys typed with xdotool arrive with their characters (Shift applied) or
// names and their modifiers, the pointer, its buttons and wheel in the
// picture's own pixels, a resize, a close, Ctrl+C and a signal as the
// keyboard break; and the window shows the scene composed at its own size,
// text and all, pixel for pixel.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "draw/display_picture.h"
#include "tests/process.h"
#include "tests/typed_input_scene.h"
#include "tests/window_x_server.h"

namespace {

using std::chrono::milliseconds;
using testing_support::ProcessOptions;
using testing_support::ProcessResult;
using testing_support::RunProcess;
using window_testing::CaptureWindow;
using window_testing::Command;
using window_testing::FindShownWindow;
using window_testing::PollUntil;

class TypedInputWindow : public window_testing::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    events_ = std::filesystem::temp_directory_path() /
              ("typed_input_window_" + std::to_string(getpid()) + ".txt");
    setenv("ASAN_OPTIONS", window_testing::kWindowSanitizerOptions, 1);
    // The pointer away from where the window appears, so that it sends no
    // pointer event of its own accord.
    ASSERT_TRUE(Command("xdotool mousemove 0 0"));
  }
  void TearDown() override { std::filesystem::remove(events_); }

  // (Keys that end the driver go to the focused window: the window is gone
// before xdotool releases them, which with --window would be an error.)

// The events after "ready", as the driver wrote them.
  std::vector<std::string> Events() const {
    std::ifstream in(events_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    if (!lines.empty() && lines.front() == "ready") lines.erase(lines.begin());
    return lines;
  }
  bool WaitForEvent(const std::string& line) const {
    return PollUntil([&] {
      for (const std::string& e : Events()) {
        if (e == line) return true;
      }
      return false;
    }, milliseconds(10000));
  }

  // Runs the driver showing a scene of `size`; once its window shows the
  // first scene, `act` is called with the window's id.
  ProcessResult Drive(const std::string& size, const std::function<void(const std::string&)>& act) {
    ProcessOptions options;
    options.timeout = milliseconds(40000);
    options.whileRunning = [&](int pid) {
      pid_ = pid;
      const std::string window = FindShownWindow("typed_input_driver");
      ASSERT_NE(window, "");
      ASSERT_TRUE(PollUntil([&] {
        std::ifstream in(events_);
        std::string first;
        return std::getline(in, first) && first == "ready";
      }, milliseconds(10000)));
      ASSERT_TRUE(Command("xdotool windowfocus --sync " + window));
      act(window);
    };
    return RunProcess({TYPED_INPUT_DRIVER, "--display=window", "--size=" + size,
                       "--events=" + events_.string()},
                      options);
  }

  std::filesystem::path events_;
  int pid_ = 0;
};

TEST_F(TypedInputWindow, KeysArriveWithTheirCharactersAndNames) {
  struct Key {
    const char* typed;  // as xdotool names it
    const char* event;  // the driver's line; empty: no event
  };
  const Key keys[] = {
      {"a", "key U+0061"},          {"shift+a", "key U+0041"},   {"A", "key U+0041"},
      {"braceleft", "key U+007B"},  {"braceright", "key U+007D"}, {"bracketleft", "key U+005B"},
      {"period", "key U+002E"},     {"comma", "key U+002C"},      {"space", "key U+0020"},
      {"question", "key U+003F"},   {"5", "key U+0035"},          {"ctrl+x", "key U+0078 ctrl"},
      {"BackSpace", "key Backspace"}, {"Tab", "key Tab"},         {"Return", "key Enter"},
      {"KP_Enter", "key Enter"},    {"Left", "key Left"},         {"Right", "key Right"},
      {"Up", "key Up"},             {"Down", "key Down"},         {"shift+Left", "key Left shift"},
      {"ctrl+Right", "key Right ctrl"}, {"Home", "key Home"},     {"End", "key End"},
      {"Prior", "key PageUp"},      {"Next", "key PageDown"},     {"F1", "key F1"},
      {"F12", "key F12"},           {"shift", ""},                {"Caps_Lock", ""},
      {"Caps_Lock", ""},            {"alt+Return", ""},           {"alt+Return", ""},
  };
  std::vector<std::string> want;
  const ProcessResult run = Drive("320x200", [&](const std::string& window) {
    for (const Key& k : keys) {
      ASSERT_TRUE(Command("xdotool key --window " + window + " " + k.typed)) << k.typed;
      if (*k.event) want.push_back(k.event);
    }
    ASSERT_TRUE(Command("xdotool key Escape"));
    want.push_back("key Escape");
  });
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  // Alt+Enter is no key: it made the window cover the screen and back.
  std::vector<std::string> got, resizes;
  for (const std::string& e : Events()) {
    if (e.rfind("resize ", 0) == 0) resizes.push_back(e);
    if (e.rfind("key ", 0) == 0) got.push_back(e);  // the pointer came over the window meanwhile
  }
  EXPECT_EQ(got, want);
  ASSERT_FALSE(resizes.empty());
  EXPECT_EQ(resizes.front(), "resize 1280 1024");
}

// A 640 × 200 scene (two pictures side by side) in the 960 × 720 window
// fills its width and the middle 360 lines: 1.5 window pixels to a picture
// pixel across and 1.8 down.
TEST_F(TypedInputWindow, PointerInThePicturesPixels) {
  const ProcessResult run = Drive("640x200", [&](const std::string& window) {
    const std::string move = "xdotool mousemove --window " + window + " ";
    for (const char* step : {"480 360", "480 360", "0 180", "959 539", "300 100"}) {
      ASSERT_TRUE(Command(move + step)) << step;
      std::this_thread::sleep_for(milliseconds(100));  // one motion event each
    }
    ASSERT_TRUE(Command("xdotool click 1"));  // over the bar above: no click
    ASSERT_TRUE(Command(move + "451 271"));
    for (const char* button : {"1", "3", "2", "4", "5", "5"}) {
      ASSERT_TRUE(Command(std::string("xdotool click ") + button));
    }
    ASSERT_TRUE(Command("xdotool keydown ctrl click 1 keyup ctrl"));
    ASSERT_TRUE(Command("xdotool mousemove 0 0"));  // off the window
    ASSERT_TRUE(WaitForEvent("leave"));
    ASSERT_TRUE(Command("xdotool key q"));
  });
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> want{
      "move 320 100",  // (480, 360): the same pixel twice is one move
      "move 0 0",      // (0, 180): the picture's first line
      "move 639 199",  // (959, 539): its last pixel
      "leave",         // (300, 100): over the bar
      "move 300 50",   // (451, 271)
      "click 1 300 50", "click 3 300 50", "click 2 300 50",
      "wheel 1 300 50", "wheel -1 300 50", "wheel -1 300 50",
      "click 1 300 50 ctrl",
      "leave",
      "key U+0071",
  };
  EXPECT_EQ(Events(), want);
}

// What the X server holds is the scene composed at the window's size: the
// picture scaled, its text laid over it; a key that changes the scene
// changes the screen, and a new size composes it anew.
TEST_F(TypedInputWindow, TheWindowShowsTheSceneComposedAtItsSize) {
  auto shows = [](const std::string& window, const platform::Scene& scene, int width, int height) {
    std::vector<uint8_t> want(size_t(width) * height * 3);
    draw::ComposeDisplay(scene.rgb.data(), scene.width, scene.height, scene.status, scene.help,
                         draw::RgbView(want.data(), width, height));
    int wrong = -1;
    const bool same = PollUntil([&] {
      const auto shot = CaptureWindow(window);
      if (!shot || shot->width != width || shot->height != height) return false;
      wrong = 0;
      for (size_t i = 0; i < shot->pixels.size(); ++i) {
        const uint8_t* p = &want[3 * i];
        wrong += shot->pixels[i] != (uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
      }
      return wrong == 0;
    }, milliseconds(10000));
    return same ? testing::AssertionSuccess()
                : testing::AssertionFailure() << wrong << " pixels differ at " << width << "x" << height;
  };
  const ProcessResult run = Drive("320x200", [&](const std::string& window) {
    EXPECT_TRUE(shows(window, typed_input::KnownScene(320, 200, 0, "ready", false), 960, 720));
    ASSERT_TRUE(Command("xdotool key --window " + window + " question"));
    EXPECT_TRUE(shows(window, typed_input::KnownScene(320, 200, 1, "key U+003F", true), 960, 720));
    ASSERT_TRUE(Command("xdotool windowsize --sync " + window + " 1000 500"));
    ASSERT_TRUE(WaitForEvent("resize 1000 500"));
    EXPECT_TRUE(
        shows(window, typed_input::KnownScene(320, 200, 2, "resize 1000 500", true), 1000, 500));
    ASSERT_TRUE(Command("xdotool key q"));
  });
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST_F(TypedInputWindow, CloseAndKeyboardBreak) {
  struct End {
    const char* what;
    std::function<void(const std::string& window)> send;
    const char* event;
    int exitCode;
  };
  const std::string closeRequest = WINDOW_CLOSE_REQUEST;
  const End ends[] = {
      {"a window manager's close", [&](const std::string& w) {
         ASSERT_TRUE(Command(closeRequest + " " + w));
       }, "close", 0},
      {"Ctrl+C at the window", [](const std::string&) {
         ASSERT_TRUE(Command("xdotool key ctrl+c"));  // to the focus: the window goes meanwhile
       }, "break", 255},
      // The driver waits for input a minute at a time: the signal must end the wait.
      {"SIGINT", [this](const std::string&) { kill(pid_, SIGINT); }, "break", 255},
  };
  for (const End& end : ends) {
    SCOPED_TRACE(end.what);
    if (closeRequest.empty() && end.exitCode == 0) continue;
    const ProcessResult run = Drive("320x200", end.send);
    EXPECT_EQ(run.exitCode, end.exitCode) << run.err;
    EXPECT_FALSE(run.timedOut);  // before the driver's own wait of a minute was over
    const std::vector<std::string> events = Events();
    EXPECT_EQ(events, std::vector<std::string>{end.event});
  }
}

}  // namespace
