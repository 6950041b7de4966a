// The programs in a window on a real X server, as a user runs them: keys
// typed at the window through the X server end the flight with the report
// and exit code 0, a modifier or a lock alone does not, Alt+Enter toggles
// fullscreen, Ctrl+C is the keyboard break, closing the window ends the
// flight like a key; a recording holds what the window showed; without a
// display, auto goes headless without a word and --display=window fails.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "tests/flight_frames.h"
#include "tests/process.h"
#include "tests/window_x_server.h"

namespace {

using namespace window_testing;
using testing_support::ProcessOptions;
using testing_support::ProcessResult;
using testing_support::ProgramPath;
using testing_support::RunProcess;

// True when `out` is the report: "FRAME RATE:" with a rate of four decimals,
// then the line `second`.
bool IsReport(const std::string& out, const std::string& second) {
  const std::string head = "FRAME RATE:";
  if (out.rfind(head, 0) != 0) return false;
  const size_t point = out.find('.'), end = out.find('\n');
  if (point == std::string::npos || end != point + 5 || point == head.size()) return false;
  for (size_t i = head.size(); i < end; ++i) {
    if (i != point && !std::isdigit(static_cast<unsigned char>(out[i]))) return false;
  }
  return out.substr(end + 1) == second + "\n";
}
bool IsReport(const std::string& out) { return IsReport(out, "test64"); }
bool IsBreakReport(const std::string& out) { return IsReport(out, "^C"); }

// The environment variable `name` set to `value` (unset when null) for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class WindowProgram : public window_testing::WindowTest {
 protected:
  void SetUpOnServer() override {
    directory_ = std::filesystem::temp_directory_path() /
                 ("window_program_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(directory_);
    std::filesystem::copy_file(std::string(TUNNEL_SOURCE_DIR) + "/assets/texmap.pcx",
                               directory_ / "texmap.pcx",
                               std::filesystem::copy_options::overwrite_existing);
  }

  void TearDown() override {
    if (!directory_.empty()) std::filesystem::remove_all(directory_);
  }

  // Runs tunnel`number` with `arguments`; once its window is shown, `act`
  // is called with the window's id. The run is cut off after 30 s.
  ProcessResult Fly(int number, std::vector<std::string> arguments,
                    const std::function<void(const std::string& window)>& act) {
    arguments.insert(arguments.begin(), ProgramPath(number));
    ProcessOptions options;
    options.workingDirectory = directory_;
    options.timeout = milliseconds(30000);
    options.whileRunning = [&](int pid) {
      pid_ = pid;
      if (!act) return;
      const std::string window = FindShownWindow("tunnel" + std::to_string(number));
      EXPECT_NE(window, "") << "tunnel" << number << " showed no window";
      if (!window.empty()) act(window);
    };
    return RunProcess(arguments, options);
  }

  static void Type(const std::string& window, const std::string& keys) {
    ASSERT_TRUE(Command("xdotool windowfocus --sync " + window));
    ASSERT_TRUE(Command("xdotool key " + keys));
  }

  // The window is still shown (the flight goes on) some time after the keys.
  static void StillFlying(const std::string& after) {
    std::this_thread::sleep_for(milliseconds(1500));
    EXPECT_NE(FindShownWindow("tunnel1", milliseconds(0)), "") << after << " ended the flight";
  }

  const ScopedEnv sanitizer_{"ASAN_OPTIONS", window_testing::kSanitizerOptions};
  std::filesystem::path directory_;
  int pid_ = 0;  // the program Fly runs, while it runs
};


TEST_F(WindowProgram, AnyKeyEndsTheFlight) {
  for (const char* key : {"a", "Escape", "Return", "F5", "space"}) {
    SCOPED_TRACE(key);
    const ProcessResult run =
        Fly(1, {"--display=window"}, [&](const std::string& window) { Type(window, key); });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(IsReport(run.out)) << run.out;
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(WindowProgram, ModifiersAndLocksAloneAreNoKeys) {
  const ProcessResult run = Fly(1, {"--display=window"}, [&](const std::string& window) {
    const char* alone[] = {"shift",      "Shift_R",          "ctrl",     "Control_R",
                           "alt",        "ISO_Level3_Shift", "super",    "Caps_Lock",
                           "Caps_Lock",  "Num_Lock",         "Num_Lock", "Scroll_Lock",
                           "Scroll_Lock"};
    std::string keys;
    for (const char* key : alone) keys += std::string(key) + " ";
    Type(window, keys);
    StillFlying(keys);
    Type(window, "shift+a");  // with a key it is one
  });
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(IsReport(run.out)) << run.out;
}

// With no window manager on the server, fullscreen is the window covering
// the screen.
TEST_F(WindowProgram, AltEnterTogglesFullscreenAndIsNoKey) {
  auto size = [](const std::string& window) {
    const auto geometry = Command("xdotool getwindowgeometry " + window);
    if (!geometry) return std::string();
    const auto at = geometry->find("Geometry: ");
    return at == std::string::npos ? std::string()
                                   : geometry->substr(at + 10, geometry->find('\n', at) - at - 10);
  };
  const ProcessResult run = Fly(1, {"--display=window"}, [&](const std::string& window) {
    EXPECT_EQ(size(window), "960x720");
    Type(window, "alt+Return");
    EXPECT_TRUE(PollUntil([&] { return size(window) == "1280x1024"; }, milliseconds(10000)))
        << size(window);
    Type(window, "alt+KP_Enter");
    EXPECT_TRUE(PollUntil([&] { return size(window) == "960x720"; }, milliseconds(10000)))
        << size(window);
    StillFlying("Alt+Enter");
    Type(window, "b");
  });
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(IsReport(run.out)) << run.out;
}

// A recording made in a window holds every frame the window was given.
TEST_F(WindowProgram, RecordsTheFramesItShows) {
  const std::string gif = (directory_ / "window.gif").string();
  const ProcessResult run = Fly(2, {"--display=window", "--frames=6", "--record=" + gif}, nullptr);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(IsReport(run.out)) << run.out;
  testing_support::Gif recorded;
  std::string error;
  ASSERT_TRUE(testing_support::ReadGif(gif, &recorded, &error)) << error;
  EXPECT_EQ(recorded.frames.size(), 6u);
  testing_support::ExpectRecordedFlight(recorded, 2, (directory_ / "texmap.pcx").string(), 1, 1);
}

// Ctrl+C typed at the window, as SIGINT from the terminal (which SDL must
// leave to the program's own handler), is the keyboard break.
TEST_F(WindowProgram, CtrlCIsTheKeyboardBreak) {
  struct Break {
    int number;
    const char* what;
    std::function<void(const std::string& window)> send;
  } breaks[] = {
      {1, "Ctrl+C at the window", [](const std::string& window) { Type(window, "ctrl+c"); }},
      {3, "Ctrl+C at the window", [](const std::string& window) { Type(window, "ctrl+c"); }},
      {1, "SIGINT", [this](const std::string&) { kill(pid_, SIGINT); }},
  };
  for (const Break& b : breaks) {
    SCOPED_TRACE(std::string("tunnel") + std::to_string(b.number) + ", " + b.what);
    const ProcessResult run = Fly(b.number, {"--display=window"}, b.send);
    EXPECT_EQ(run.exitCode, 255) << run.err;
    EXPECT_TRUE(IsBreakReport(run.out)) << run.out;
  }
}

// Also in a flight that does not consult the keyboard (--frames): its
// window's events are still handled, and a close ends it while keys do not.
TEST_F(WindowProgram, ClosingTheWindowEndsTheFlightLikeAKey) {
  struct Close {
    const char* what;
    std::string command;  // followed by the window's id
    std::vector<std::string> arguments;
  } closes[] = {
      {"a window manager's close button", WINDOW_CLOSE_REQUEST, {"--display=window"}},
      {"another client destroying it", "xdotool windowclose", {"--display=window"}},
      {"a close button, --frames", WINDOW_CLOSE_REQUEST, {"--display=window", "--frames=100000000"}},
  };
  for (const Close& close : closes) {
    SCOPED_TRACE(close.what);
    if (close.command.empty()) continue;  // no X11 library to send the message with
    const bool framesGiven = close.arguments.size() > 1;
    const ProcessResult run = Fly(1, close.arguments, [&](const std::string& window) {
      if (framesGiven) {
        Type(window, "a");
        StillFlying("a key with --frames");
      }
      EXPECT_TRUE(Command(close.command + " " + window));
    });
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(IsReport(run.out)) << run.out;
    EXPECT_EQ(run.err, "");
  }
}

// The client killed off the X server (xkill): no report can be had, but the
// program must end, not wait for the gone server as it puts its window away.
TEST_F(WindowProgram, LosingTheXServerEndsTheProgram) {
  const ProcessResult run = Fly(1, {"--display=window"}, [&](const std::string& window) {
    EXPECT_TRUE(Command("xdotool windowkill " + window));
  });
  EXPECT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "tunnel1: lost the connection to the X server\n");
}

TEST_F(WindowProgram, WithoutADisplayAutoGoesHeadlessQuietlyAndWindowFails) {
  const ScopedEnv noDisplay("DISPLAY", nullptr);
  const ProcessResult automatic = Fly(1, {"--frames=3"}, nullptr);
  EXPECT_EQ(automatic.exitCode, 0);
  EXPECT_TRUE(IsReport(automatic.out)) << automatic.out;
  EXPECT_EQ(automatic.err, "");

  const ProcessResult window = Fly(1, {"--display=window", "--frames=3"}, nullptr);
  EXPECT_EQ(window.exitCode, 1);
  EXPECT_EQ(window.out, "");
  EXPECT_EQ(window.err,
            "tunnel1: no desktop display to open a window on (neither DISPLAY nor "
            "WAYLAND_DISPLAY is set)\n");
}

// tunnel1 waits for the refresh: its rate is the display's refresh rate
// (about 60 Hz on this server), never the rate of a loop that does not wait;
// also when the renderer keeps no vsync (SDL_RENDER_VSYNC=0 takes it away),
// the clock keeping the refresh instead.
TEST_F(WindowProgram, Tunnel1IsHeldToTheRefresh) {
  for (const char* vsync : {static_cast<const char*>(nullptr), "0"}) {
    SCOPED_TRACE(vsync ? "renderer without vsync" : "renderer with vsync");
    const ScopedEnv noVsync("SDL_RENDER_VSYNC", vsync);
    const ProcessResult run = Fly(1, {"--display=window", "--frames=90"}, nullptr);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(IsReport(run.out)) << run.out;
    const double rate = std::stod(run.out.substr(run.out.find(':') + 1));
    EXPECT_LT(rate, 100.0);
  }
}

#if TUNNEL_VIDEO
// Recording MP4 (4 times the size, encoded on threads of its own) never
// holds the flight up: the same rate as without, and every frame recorded.
TEST_F(WindowProgram, RecordingMp4KeepsTheRate) {
  const auto rate = [](const ProcessResult& run) { return std::stod(run.out.substr(run.out.find(':') + 1)); };
  const ProcessResult plain = Fly(1, {"--display=window", "--frames=140"}, nullptr);
  const ProcessResult recorded = Fly(1, {"--display=window", "--frames=140", "--record=flight.mp4"}, nullptr);
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
  EXPECT_NEAR(rate(recorded) / rate(plain), 1.0, 0.03) << plain.out << recorded.out;
  EXPECT_TRUE(std::filesystem::exists(directory_ / "flight.mp4"));
}
#endif

}  // namespace
