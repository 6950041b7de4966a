// The window tests' own X server and the X tools they look and type with.
//
// Each test process starts a private Xvfb (1280 × 1024, 24-bit colour, no
// window manager), so the tests see only their own windows, run side by side
// and need no desktop. Windows are found by title and typed at with xdotool;
// their pixels are read back from the X server with xwd.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace window_testing {

// ASAN_OPTIONS for a program that opens a window, in a sanitizer build: the
// leak check off, as SDL's D-Bus connection and the GL driver (Mesa's
// software rasteriser is unloaded before the check runs, so its allocations
// cannot even be named) leave memory behind at exit that is none of the
// program's doing. Empty in other builds.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr const char* kWindowSanitizerOptions = "detect_leaks=0";
#else
inline constexpr const char* kWindowSanitizerOptions = "";
#endif

using std::chrono::milliseconds;

// Empty when the window display can be tested here, else why not: a build
// without the window display, or a missing X tool (named with its package).
std::string WhyNoWindowTests();

// A private X server; while it runs DISPLAY names it (and WAYLAND_DISPLAY
// and SDL_VIDEODRIVER are unset, so SDL finds it).
class XServer {
 public:
  XServer();
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  // Empty once the server is up; else what went wrong.
  const std::string& Failure() const { return failure_; }

 private:
  int pid_ = -1;
  std::string failure_;
};

// A fixture whose test suite shares one private X server. Each test is
// skipped, with the reason, where the window display cannot be tested here;
// a derived SetUp calls this one first and returns when it skipped or failed.
class WindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

 private:
  static XServer* server_;
};

// Runs a shell command line on the X server (cut off after 20 s); its
// standard output, or nothing when it failed. Its standard input is
// /dev/null, whatever the test runner's is.
std::optional<std::string> Command(const std::string& line);

// Polls `done` every 20 ms until it holds or `timeout` has passed; its last value.
bool PollUntil(const std::function<bool()>& done, milliseconds timeout);

// The id of the shown window titled `title`, once there is one; empty after `timeout`.
std::string FindShownWindow(const std::string& title, milliseconds timeout = milliseconds(30000));
// True once no window titled `title` is shown.
bool NoShownWindow(const std::string& title, milliseconds timeout = milliseconds(10000));

struct Screenshot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
  uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

// The window's pixels as the X server holds them.
std::optional<Screenshot> CaptureWindow(const std::string& id);

}  // namespace window_testing
