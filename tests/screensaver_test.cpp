// tunnel-screensaver on a real X server, as xscreensaver runs a hack: drawing
// into a window the test makes (named by -window-id, by $XSCREENSAVER_WINDOW,
// or as the virtual root for -root) at that window's size, 4:3 with black
// bars; deaf to the keyboard; ended by SIGTERM at once; and in a window of
// its own when given none. Its command line and its -fps line, directly.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "apps/rate_overlay.h"
#include "apps/screensaver_options.h"
#include "tests/process.h"
#include "tests/window_x_server.h"

namespace {

using namespace window_testing;
using testing_support::ProcessOptions;
using testing_support::ProcessResult;
using testing_support::RunProcess;

const std::string kSaver = std::string(TUNNEL_PROGRAMS_DIR) + "/apps/tunnel-screensaver";

// Where the picture lies in a capture: the columns and rows that are not
// all black.
struct Extent {
  int left = -1, right = -1, top = -1, bottom = -1;  // inclusive; -1: all black
};

Extent PictureExtent(const Screenshot& shot) {
  Extent e;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (shot.At(x, y) == 0) continue;
      if (e.left < 0 || x < e.left) e.left = x;
      if (x > e.right) e.right = x;
      if (e.top < 0) e.top = y;
      e.bottom = y;
    }
  }
  return e;
}

size_t Colours(const Screenshot& shot) {
  return std::set<uint32_t>(shot.pixels.begin(), shot.pixels.end()).size();
}

// True once the window shows a tunnel: many colours, and no white (the
// host's background) left.
bool ShowsTunnel(const std::string& window) {
  const auto shot = CaptureWindow(window);
  if (!shot || Colours(*shot) < 50) return false;
  for (uint32_t pixel : shot->pixels) {
    if (pixel == 0xFFFFFF) return false;
  }
  return true;
}

class Screensaver : public window_testing::WindowTest {
 protected:
  void SetUpOnServer() override {
    if (std::string(SCREENSAVER_HOST).empty()) GTEST_SKIP() << "no tunnel-screensaver in this build";
  }

  void TearDown() override {
    if (host_ > 0) kill(host_, SIGKILL);
  }

  // Makes a window of the size given (titled `title`) and returns its id.
  std::string Host(int width, int height, const std::string& title, bool vroot = false) {
    const auto pid = Command(std::string(SCREENSAVER_HOST) + " " + std::to_string(width) + " " +
                             std::to_string(height) + " '" + title + "'" + (vroot ? " --vroot" : "") +
                             " </dev/null >/dev/null 2>&1 & echo $!");
    EXPECT_TRUE(pid) << "cannot start screensaver_host";
    if (pid) host_ = std::atoi(pid->c_str());
    const std::string window = FindShownWindow(title);
    EXPECT_NE(window, "") << "the host window did not appear";
    return window;
  }

  // Runs the screensaver with `arguments` and the environment's `assignments`
  // ("NAME=value"); `act` is called with its pid while it runs, then it is
  // sent SIGTERM.
  ProcessResult Run(std::vector<std::string> arguments, const std::function<void(int pid)>& act,
                    const std::vector<std::string>& assignments = {}) {
    arguments.insert(arguments.begin(), kSaver);
    arguments.insert(arguments.begin(), assignments.begin(), assignments.end());
    arguments.insert(arguments.begin(), {"/usr/bin/env", std::string("ASAN_OPTIONS=") + kSanitizerOptions});
    ProcessOptions options;
    options.workingDirectory = TUNNEL_SOURCE_DIR "/assets";
    options.timeout = milliseconds(30000);
    options.whileRunning = [&](int pid) {
      act(pid);
      kill(pid, SIGTERM);
    };
    return RunProcess(arguments, options);
  }

  // The screensaver ended on the SIGTERM it was sent. Its flight has no end
  // of its own, so one that ignored the signal, or waited for its flight,
  // would run into the run's time limit instead.
  void EndedOnTerm(const ProcessResult& result) {
    EXPECT_EQ(result.signal, SIGTERM) << result.err;
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.out, "");
  }

  int host_ = 0;
};

TEST_F(Screensaver, DrawsIntoTheWindowNamedAt43WithBlackBars) {
  const struct {
    int width, height;
    Extent expected;  // of the picture, give or take a pixel at each edge
  } cases[] = {
      {400, 200, {67, 332, 0, 199}},   // wider than 4:3: bars left and right (267 × 200)
      {240, 400, {0, 239, 110, 289}},  // taller: bars above and below (240 × 180)
      {1200, 600, {200, 999, 0, 599}},  // scaled up 2.5 x 3 by the X server (800 × 600)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::string title = "host " + std::to_string(c.width);
    const std::string window = Host(c.width, c.height, title);
    ASSERT_NE(window, "");
    const auto result = Run({"-window-id", window}, [&](int) {
      ASSERT_TRUE(PollUntil([&] { return ShowsTunnel(window); }, milliseconds(10000)))
          << "the window never showed the tunnel";
      const auto shot = CaptureWindow(window);
      ASSERT_TRUE(shot);
      ASSERT_EQ(shot->width, c.width);
      ASSERT_EQ(shot->height, c.height);
      const Extent e = PictureExtent(*shot);
      EXPECT_NEAR(e.left, c.expected.left, 1);
      EXPECT_NEAR(e.right, c.expected.right, 1);
      EXPECT_NEAR(e.top, c.expected.top, 1);
      EXPECT_NEAR(e.bottom, c.expected.bottom, 1);
      // The keyboard is the screensaver's: keys at the window change nothing.
      ASSERT_TRUE(Command("xdotool key --window " + window + " space Escape q"));
      std::this_thread::sleep_for(milliseconds(300));
    });
    EndedOnTerm(result);
    EXPECT_EQ(result.err, "");
    kill(host_, SIGKILL);
    host_ = 0;
  }
}

// How many of the picture's rows repeat the row above: about a third of a
// 320 × 200 frame scaled to 300 rows, almost none of a trace at 300.
int RepeatedRows(const Screenshot& shot, const Extent& e) {
  int repeated = 0;
  for (int y = e.top + 1; y <= e.bottom; ++y) {
    bool same = true;
    for (int x = e.left; x <= e.right && same; ++x) same = shot.At(x, y) == shot.At(x, y - 1);
    repeated += same;
  }
  return repeated;
}

// -exact: the exact trace at the window's own pixels, at 4:3 with bars, a
// ray for every pixel (no row the row above scaled); the five's frames
// scaled up repeat rows.
TEST_F(Screensaver, ExactTracesEveryPixelOfTheWindow) {
  for (const bool exact : {true, false}) {
    SCOPED_TRACE(exact ? "-exact" : "the five");
    // A window of its own each: the last one's picture stays in a window drawn into before.
    const std::string window = Host(500, 300, exact ? "host exact" : "host five");
    ASSERT_NE(window, "");
    std::vector<std::string> args = {"-window-id", window};
    if (exact) args.push_back("-exact");
    const auto result = Run(args, [&](int) {
      ASSERT_TRUE(PollUntil([&] { return ShowsTunnel(window); }, milliseconds(10000)))
          << "the window never showed the tunnel";
      std::this_thread::sleep_for(milliseconds(500));  // well into the flight
      const auto shot = CaptureWindow(window);
      ASSERT_TRUE(shot);
      const Extent e = PictureExtent(*shot);
      EXPECT_NEAR(e.left, 50, 1);
      EXPECT_NEAR(e.right, 449, 1);
      EXPECT_EQ(e.top, 0);
      EXPECT_EQ(e.bottom, 299);
      if (exact) {
        EXPECT_LT(RepeatedRows(*shot, e), 15);
      } else {
        EXPECT_GT(RepeatedRows(*shot, e), 80);
      }
    });
    EndedOnTerm(result);
    EXPECT_EQ(result.err, "");
    kill(host_, SIGKILL);
    host_ = 0;
  }
}

TEST_F(Screensaver, DrawsIntoTheWindowXscreensaverNames) {
  const std::string window = Host(320, 240, "host env");
  ASSERT_NE(window, "");
  const auto result = Run({}, [&](int) {
    EXPECT_TRUE(PollUntil([&] { return ShowsTunnel(window); }, milliseconds(10000)));
  }, {"XSCREENSAVER_WINDOW=" + window});
  EndedOnTerm(result);
}

TEST_F(Screensaver, RootMeansTheVirtualRoot) {
  const std::string window = Host(320, 240, "host vroot", true);
  ASSERT_NE(window, "");
  const auto result = Run({"-root", "-fps"}, [&](int) {
    EXPECT_TRUE(PollUntil([&] { return ShowsTunnel(window); }, milliseconds(10000)));
  });
  EndedOnTerm(result);
}

TEST_F(Screensaver, WithoutAWindowNamedItOpensItsOwn) {
  const auto result = Run({"-cycle", "1"}, [&](int pid) {
    const std::string window = FindShownWindow("tunnel-screensaver");
    ASSERT_NE(window, "");
    EXPECT_TRUE(PollUntil([&] { return ShowsTunnel(window); }, milliseconds(10000)));
    ASSERT_TRUE(Command("xdotool windowfocus --sync " + window + " key space Return"));
    std::this_thread::sleep_for(milliseconds(1500));  // past a change of program too
    EXPECT_EQ(kill(pid, 0), 0) << "a key ended it";
    EXPECT_NE(FindShownWindow("tunnel-screensaver", milliseconds(0)), "");
  });
  EndedOnTerm(result);
}

// Every program's turn looks down the tunnel: many colours on the screen
// all through a cycle of the five, where a camera turned to the wall shows
// a few brown or blue planes (tunnel1's own, within its first seconds).
TEST_F(Screensaver, EveryTurnLooksDownTheTunnel) {
  // The fewest colours on screen between 1 s and `seconds` s after the
  // tunnel first shows, in a window of its own.
  const auto fewest = [&](std::vector<std::string> arguments, double seconds) {
    size_t least = SIZE_MAX;
    const std::string window = Host(320, 240, "host " + arguments.back());
    if (window.empty()) return least;
    arguments.insert(arguments.end(), {"-window-id", window});
    const auto result = Run(arguments, [&](int) {
      ASSERT_TRUE(PollUntil([&] { return ShowsTunnel(window); }, milliseconds(10000)));
      const auto start = std::chrono::steady_clock::now();
      for (;;) {
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed > seconds) break;
        const auto shot = CaptureWindow(window);
        if (shot && elapsed >= 1) least = std::min(least, Colours(*shot));
        std::this_thread::sleep_for(milliseconds(200));
      }
    });
    EndedOnTerm(result);
    kill(host_, SIGKILL);
    host_ = 0;
    return least;
  };
  const size_t swinging = fewest({"-cycle", "3"}, 16);  // the five turns and the first again
  const size_t own = fewest({"-cycle", "30", "-camera", "own"}, 5);  // tunnel1's first 5 s
  EXPECT_GE(swinging, 50u);
  EXPECT_LT(own, 40u) << "tunnel1's own camera looked down the tunnel: the test shows nothing";
}

TEST_F(Screensaver, RefusesAWindowThatDoesNotExist) {
  const auto result = RunProcess({kSaver, "-window-id", "0x3fffff0"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.err.find("0x3fffff0"), std::string::npos) << result.err;
}

TEST(ScreensaverRun, RefusesWhatItCannotUseBeforeOpeningAnything) {
  if (std::string(SCREENSAVER_HOST).empty()) GTEST_SKIP() << "no tunnel-screensaver in this build";
  const struct {
    std::vector<std::string> argv;
    std::vector<std::string> environment;
    std::string named;  // in the message
  } cases[] = {
      {{"-texture", "/nonexistent/wall.pcx"}, {}, "-texture: cannot read /nonexistent/wall.pcx"},
      {{"-cycle", "0"}, {}, "-cycle"},
      {{}, {"XSCREENSAVER_WINDOW=window"}, "XSCREENSAVER_WINDOW"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv = {"/usr/bin/env", "DISPLAY="};
    argv.insert(argv.end(), c.environment.begin(), c.environment.end());
    argv.push_back(kSaver);
    argv.insert(argv.end(), c.argv.begin(), c.argv.end());
    const auto result = RunProcess(argv);
    EXPECT_EQ(result.exitCode, 2) << c.named;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("tunnel-screensaver: " + c.named, 0), 0u) << result.err;
  }
}

TEST(ScreensaverOptions, ReadLikeAHacks) {
  const struct {
    std::vector<const char*> argv;
    screensaver::Command command;
    bool root;
    uint64_t window;
    int cycle;
    bool fps;
    screensaver::Camera camera = screensaver::Camera::Swing;
  } cases[] = {
      {{}, screensaver::Command::Run, false, 0, 60, false},
      {{"-root", "-fps"}, screensaver::Command::Run, true, 0, 60, true},
      {{"-exact", "-exact=yes"}, screensaver::Command::Invalid, false, 0, 60, false},
      {{"--root", "--fps", "--cycle", "5"}, screensaver::Command::Run, true, 0, 5, true},
      {{"-window-id", "0x2a00007", "-cycle", "86400"}, screensaver::Command::Run, false, 0x2a00007, 86400, false},
      {{"-window-id", "44040199"}, screensaver::Command::Run, false, 44040199, 60, false},
      {{"-window-id", "0x"}, screensaver::Command::Invalid, false, 0, 60, false},
      {{"-window-id", "0"}, screensaver::Command::Invalid, false, 0, 60, false},
      {{"-window-id"}, screensaver::Command::Invalid, false, 0, 60, false},
      {{"-cycle", "0"}, screensaver::Command::Invalid, false, 0, 60, false},
      {{"-cycle", "86401"}, screensaver::Command::Invalid, false, 0, 60, false},
      {{"-cycle", "1.5"}, screensaver::Command::Invalid, false, 0, 60, false},
      {{"-cycle=5"}, screensaver::Command::Run, false, 0, 5, false},
      {{"-fps=1"}, screensaver::Command::Invalid, false, 0, 60, false},
      {{"-camera", "own"}, screensaver::Command::Run, false, 0, 60, false, screensaver::Camera::Own},
      {{"-camera=own"}, screensaver::Command::Run, false, 0, 60, false, screensaver::Camera::Own},
      {{"--camera", "swing"}, screensaver::Command::Run, false, 0, 60, false},
      {{"-camera", "wall"}, screensaver::Command::Invalid, false, 0, 60, false},
      {{"-window"}, screensaver::Command::Invalid, false, 0, 60, false},
      {{"---root"}, screensaver::Command::Invalid, false, 0, 60, false},
      {{"-fps", "--help"}, screensaver::Command::Help, false, 0, 60, false},
      {{"--version"}, screensaver::Command::Version, false, 0, 60, false},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"tunnel-screensaver"};
    argv.insert(argv.end(), c.argv.begin(), c.argv.end());
    screensaver::Options options;
    std::string message;
    const auto command = screensaver::ParseOptions(int(argv.size()), argv.data(), &options, &message);
    const std::string line = testing::PrintToString(c.argv);
    EXPECT_EQ(command, c.command) << line << ": " << message;
    if (command == screensaver::Command::Invalid) {
      EXPECT_NE(message, "") << line;
    }
    if (command != screensaver::Command::Run) continue;
    EXPECT_EQ(options.root, c.root) << line;
    EXPECT_EQ(options.windowId, c.window) << line;
    EXPECT_EQ(options.cycleSeconds, c.cycle) << line;
    EXPECT_EQ(options.showRate, c.fps) << line;
    EXPECT_EQ(options.camera, c.camera) << line;
  }
}

// xscreensaver's settings dialog runs the screensaver with the options its
// settings file names: each must be one the screensaver takes.
TEST(ScreensaverSettings, NameOnlyOptionsOfItsTable) {
  std::ifstream in(TUNNEL_SOURCE_DIR "/desktop/tunnel-screensaver.xml");
  std::stringstream text;
  text << in.rdbuf();
  const std::string xml = text.str();
  ASSERT_NE(xml.find("<screensaver name=\"tunnel-screensaver\""), std::string::npos);
  std::set<std::string> named;
  for (const char* attribute : {"arg=\"", "arg-set=\""}) {
    for (size_t at = xml.find(attribute); at != std::string::npos; at = xml.find(attribute, at + 1)) {
      const size_t value = at + std::string(attribute).size();
      named.insert(xml.substr(value, xml.find_first_of(" \"", value) - value));
    }
  }
  EXPECT_EQ(named, (std::set<std::string>{"-root", "-cycle", "-camera", "-texture", "-fps", "-exact"}));
  for (const std::string& option : named) {
    EXPECT_NE(cli::Find(screensaver::kCommandLine, option), nullptr) << option;
  }
}

TEST(ScreensaverRateLine, DrawnInTheLowerLeftCornerInItsInks) {
  PaletteTable palette{};
  palette[7] = {63, 63, 63};
  palette[9] = {0, 0, 0};
  for (int i = 10; i < 256; ++i) palette[i] = {20, 20, 20};
  const screensaver::Inks inks = screensaver::ChooseInks(palette);
  EXPECT_EQ(inks.text, 7);
  EXPECT_EQ(inks.shadow, 0);  // the first of the black entries
  std::vector<uint8_t> frame(64000, 100);
  screensaver::DrawRateLine(frame.data(), "TUNNEL3  60.0 FPS", inks);
  int text = 0, shadow = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint8_t pixel = frame[y * 320 + x];
      if (pixel == 100) continue;
      EXPECT_TRUE(pixel == inks.text || pixel == inks.shadow);
      EXPECT_GE(y, 200 - 2 - 7) << "above the line";
      EXPECT_LT(x, 2 + 17 * 6 + 1) << "right of the line";
      (pixel == inks.text ? text : shadow)++;
    }
  }
  EXPECT_GT(text, 50);
  EXPECT_GT(shadow, 10);
}

}  // namespace
