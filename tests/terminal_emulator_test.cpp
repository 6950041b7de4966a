// The picture modes in real terminals: under a private X server xterm as a
// VT340 shows the sixel picture and kitty the kitty picture, both chosen by
// asking, and what the X server shows is compared loosely with the frame;
// inside tmux the flight is drawn in half blocks without asking. Skipped,
// with the reason, where a terminal is not installed or cannot start here
// (kitty needs OpenGL, from Mesa's software renderer).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tests/png_file.h"
#include "tests/process.h"
#include "tests/scratch.h"
#include "tests/terminal_pictures.h"
#include "tests/texture_test_support.h"
#include "tests/window_x_server.h"

namespace terminal_test {
namespace {

using namespace window_testing;

using testing_support::ProgramPath;

bool Installed(const std::string& tool) {
  return Command("sh -c 'command -v " + tool + "'").has_value();
}

// A program started in `directory`, cut off after a minute whatever happens.
class Started {
 public:
  Started(const std::vector<std::string>& command, const std::filesystem::path& directory) {
    std::vector<std::string> words{"timeout", "60"};
    words.insert(words.end(), command.begin(), command.end());
    pid_ = fork();
    if (pid_ == 0) {
      setpgid(0, 0);
      freopen("/dev/null", "r", stdin);  // a terminal emulator gets its own
      freopen("/dev/null", "w", stdout);
      freopen("/dev/null", "w", stderr);
      std::vector<char*> argv;
      for (std::string& word : words) argv.push_back(word.data());
      argv.push_back(nullptr);
      if (chdir(directory.c_str()) == 0) execvp("timeout", argv.data());
      _exit(127);
    }
  }
  ~Started() {
    if (pid_ <= 0) return;
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  Started(const Started&) = delete;
  Started& operator=(const Started&) = delete;

 private:
  pid_t pid_ = -1;
};

struct Box {
  int left = 0, top = 0, width = 0, height = 0;
};

struct Search {
  int border = 0;      // pixels round the edge that the window system draws
  int fromColumn = 0;  // only columns from here on count for the bottom
};

// The smallest box holding every pixel that differs from the background,
// inside the window's border; the background is the colour just inside its
// bottom-right corner. Text at the left below the picture is left out by
// starting the columns that count for the bottom to its right.
Box PictureBox(const Screenshot& shot, Search search) {
  const int b = search.border;
  const uint32_t background = shot.At(shot.width - 1 - b, shot.height - 1 - b);
  int left = shot.width, top = shot.height, right = -1, bottom = -1;
  for (int y = b; y < shot.height - b; ++y) {
    for (int x = b; x < shot.width - b; ++x) {
      if (shot.At(x, y) == background) continue;
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y);
      if (x >= search.fromColumn) bottom = std::max(bottom, y);
    }
  }
  if (right < 0 || bottom < top) return {};
  return Box{left, top, right - left + 1, bottom - top + 1};
}

// The shortest run of one colour along a row, runs at the picture's edges
// left out: half blocks are whole character cells wide, a picture in the
// terminal's own pixels has runs as short as a scaled frame pixel.
int ShortestRun(const Picture& picture) {
  int shortest = picture.width;
  for (int y = 0; y < picture.height; ++y) {
    int start = 0;
    for (int x = 1; x < picture.width; ++x) {
      if (picture.At(x, y) == picture.At(x - 1, y)) continue;
      if (start > 0) shortest = std::min(shortest, x - start);
      start = x;
    }
  }
  return shortest;
}

Picture Cut(const Screenshot& shot, Box box) {
  Picture picture{box.width, box.height, {}};
  for (int y = 0; y < box.height; ++y) {
    for (int x = 0; x < box.width; ++x) picture.pixels.push_back(shot.At(box.left + x, box.top + y));
  }
  return picture;
}

class TerminalEmulatorTest : public testing_support::ScratchTest {
 protected:
  void SetUp() override {
    const std::string why = window_testing::WhyNoXServer();
    if (!why.empty()) GTEST_SKIP() << why;
    server_ = std::make_unique<window_testing::XServer>();
    if (!server_->Failure().empty()) GTEST_SKIP() << server_->Failure();
    CopyTexture();
    // The terminals started here are no multiplexer's panes, even when the
    // tests themselves run inside tmux or GNU screen.
    unsetenv("TMUX");
    unsetenv("STY");
  }

  std::unique_ptr<window_testing::XServer> server_;
};

// The real terminals are told the mode: what a terminal answers is checked
// on scripted pseudo-terminals (terminal_graphics_test), and a terminal
// slowed by a busy machine may answer after the program has stopped
// listening and rightly been given half blocks.
//
// The share of `picture`'s pixels within 8 levels of a colour of `png`'s palette.
double InPalette(const Picture& picture, const testing_support::Png& png) {
  size_t inPalette = 0;
  for (uint32_t pixel : picture.pixels) {
    for (const png_color& c : png.palette) {
      if (std::abs(int(pixel >> 16) - c.red) <= 8 && std::abs(int((pixel >> 8) & 0xFF) - c.green) <= 8 &&
          std::abs(int(pixel & 0xFF) - c.blue) <= 8) {
        ++inPalette;
        break;
      }
    }
  }
  return double(inPalette) / double(std::max<size_t>(picture.pixels.size(), 1));
}

// xterm shows the sixel picture, 4:3 in the terminal's pixels and in the
// frame's colours (looked at with the program stopped, so that it holds
// still). Told not to switch screens (as GNU screen's default is), it is
// left with a clean screen: the picture is erased when the flight ends.
TEST_F(TerminalEmulatorTest, XtermShowsTheSixelPicture) {
  if (!Installed("xterm")) GTEST_SKIP() << "xterm is not installed (apt-get install xterm)";
  const std::string palette = (scratch_.dir / "palette.png").string();
  ASSERT_TRUE(Command("sh -c 'cd " + scratch_.dir.string() + " && " + ProgramPath(1) +
                      " --display=none --frames=1 --screenshot=" + palette + " >/dev/null'"));
  testing_support::Png png;
  ASSERT_TRUE(testing_support::ReadPng(palette, &png));
  const std::string pidFile = (scratch_.dir / "pid").string();
  Started xterm({"xterm", "-ti", "vt340", "-xrm", "XTerm*numColorRegisters: 256", "-xrm",
                 "XTerm*titeInhibit: true", "-hold", "-T", "tunnel-xterm", "-geometry",
                 "80x30+0+0", "-e", "sh", "-c", "echo $$ >" + pidFile + "; exec " + ProgramPath(1) +
                 " --display=terminal --terminal-graphics=sixel"},
                scratch_.dir);
  const std::string id = FindShownWindow("tunnel-xterm", milliseconds(20000));
  if (id.empty()) GTEST_SKIP() << "xterm did not start on the private X server";
  pid_t program = 0;
  ASSERT_TRUE(PollUntil(
      [&] { return (std::ifstream(pidFile) >> program) && program > 0; }, milliseconds(20000)));
  usleep(2'000'000);  // flying
  std::optional<Screenshot> capture;
  Box box;
  for (int look = 0; look < 5; ++look) {
    kill(program, SIGSTOP);
    usleep(500'000);
    capture = CaptureWindow(id);
    kill(program, SIGCONT);
    ASSERT_TRUE(capture);
    box = PictureBox(*capture, Search{1, 0});  // X's 1-pixel border
    if (box.width >= 320 && std::abs(double(box.width) / box.height - 4.0 / 3.0) <= 0.03) break;
    usleep(700'000);
  }
  kill(program, SIGTERM);
  ASSERT_GE(box.width, 320) << "no picture";
  EXPECT_NEAR(double(box.width) / box.height, 4.0 / 3.0, 0.03);
  const double shared = InPalette(Cut(*capture, box), png);
  RecordProperty("in_palette", std::to_string(shared));
  EXPECT_GE(shared, 0.95);

  usleep(1'000'000);  // the flight ended, the window held
  const auto after = CaptureWindow(id);
  ASSERT_TRUE(after);
  EXPECT_LT(PictureBox(*after, Search{1, 0}).width, 16) << "the picture was left on the screen";
}

// kitty shows the kitty picture: a 4:3 picture in the frame's
// colours and in more than the cells' detail, centred between black bars of
// a wide window. It is looked at with the program stopped, so that it holds
// still.
TEST_F(TerminalEmulatorTest, KittyShowsTheKittyPicture) {
  if (!Installed("kitty")) GTEST_SKIP() << "kitty is not installed (apt-get install kitty)";
  const std::string palette = (scratch_.dir / "palette.png").string();
  ASSERT_TRUE(Command("sh -c 'cd " + scratch_.dir.string() + " && " + ProgramPath(3) +
                      " --display=none --frames=1 --screenshot=" + palette + " >/dev/null'"));
  testing_support::Png png;
  ASSERT_TRUE(testing_support::ReadPng(palette, &png));
  const std::string pidFile = (scratch_.dir / "pid").string();
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  Started kitty({"kitty", "--config", "NONE", "-o", "initial_window_width=1000", "-o",
                 "initial_window_height=600", "-o", "remember_window_size=no", "--title",
                 "tunnel-kitty", "sh", "-c", "echo $$ >" + pidFile + "; exec " + ProgramPath(3) +
                 " --display=terminal --terminal-graphics=kitty"},
                scratch_.dir);
  const std::string id = FindShownWindow("tunnel-kitty", milliseconds(30000));
  if (id.empty()) GTEST_SKIP() << "kitty did not start on the private X server (no OpenGL?)";
  pid_t program = 0;
  ASSERT_TRUE(PollUntil(
      [&] { return (std::ifstream(pidFile) >> program) && program > 0; }, milliseconds(20000)));
  usleep(3'000'000);  // flying
  // The box is found from the pixels that differ from the black bars, so a
  // frame whose edge happens to be black (or one caught while kitty is
  // still laying the window out) looks smaller: look at a few frames.
  std::optional<Screenshot> capture;
  Box box;
  for (int look = 0; look < 5; ++look) {
    kill(program, SIGSTOP);
    usleep(500'000);
    capture = CaptureWindow(id);
    kill(program, SIGCONT);
    ASSERT_TRUE(capture);
    box = PictureBox(*capture, Search{});
    if (box.width >= 320 && std::abs(double(box.width) / box.height - 4.0 / 3.0) <= 0.08) break;
    usleep(700'000);
  }
  kill(program, SIGTERM);
  ASSERT_GE(box.width, 320) << "no picture";
  // Whole cells: 4:3 within a cell or so.
  EXPECT_NEAR(double(box.width) / box.height, 4.0 / 3.0, 0.08);
  const Picture picture = Cut(*capture, box);
  EXPECT_LT(ShortestRun(picture), 9) << "half blocks of 9-pixel cells, not kitty graphics";
  const double shared = InPalette(picture, png);
  RecordProperty("in_palette", std::to_string(shared));
  EXPECT_GE(shared, 0.95);
}

// Inside tmux, which passes neither picture protocol on reliably, the
// flight is drawn in half blocks and the terminal is not asked anything:
// what the program wrote to its pane holds no question.
TEST(TerminalMultiplexer, TmuxGetsBlocksUnasked) {
  if (!Installed("tmux")) GTEST_SKIP() << "tmux is not installed (apt-get install tmux)";
  char pattern[] = "/tmp/terminal_tmux_test.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path directory = pattern;
  const std::string tmux = "tmux -f /dev/null -S " + (directory / "socket").string() + " ";
  const std::string written = (directory / "written").string();
  ASSERT_TRUE(Command(tmux + "new-session -d -x 80 -y 30 'sleep 60'"));
  ASSERT_TRUE(Command(tmux + "pipe-pane -o 'cat >>" + written + "'"));
  ASSERT_TRUE(Command(tmux + "respawn-pane -k '" + ProgramPath(3) + " --display=terminal; sleep 60'"));
  std::string screen;
  const bool drawn = PollUntil(
      [&] {
        screen = Command(tmux + "capture-pane -p").value_or("");
        return screen.find("\u2580") != std::string::npos;
      },
      milliseconds(10000));
  Command(tmux + "kill-server");
  std::ifstream in(written, std::ios::binary);
  const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove_all(directory);
  EXPECT_TRUE(drawn) << screen;
  EXPECT_EQ(out.find("\x1b_G"), std::string::npos) << "kitty graphics asked for";
  EXPECT_EQ(out.find("\x1b[c"), std::string::npos) << "device attributes asked for";
}

// Inside real tmux: a forced sixel or kitty picture with tmux's passthrough
// off is refused with a sentence saying so, and nothing lands in the pane's
// title; with it on, the picture goes through it; a key after a cut-short UTF-8 lead byte (Latin-1 Alt+e) arrives,
// so that q still quits the explorer.
TEST(TerminalMultiplexer, TmuxRefusesPicturesWithoutPassthroughAndKeepsKeys) {
  if (!Installed("tmux")) GTEST_SKIP() << "tmux is not installed (apt-get install tmux)";
  char pattern[] = "/tmp/terminal_tmux_test.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path directory = pattern;
  const std::string tmux = "tmux -f /dev/null -S " + (directory / "socket").string() + " ";
  ASSERT_TRUE(Command(tmux + "new-session -d -x 80 -y 30 'sleep 60'"));
  for (const char* mode : {"sixel", "kitty"}) {
    ASSERT_TRUE(Command(tmux + "respawn-pane -k '" + ProgramPath(1) + " --display=terminal --terminal-graphics=" +
                        mode + "; echo exit $?; sleep 60'"));
    std::string screen;
    EXPECT_TRUE(PollUntil(
        [&] {
          screen = Command(tmux + "capture-pane -p -J").value_or("");
          return screen.find("exit ") != std::string::npos;
        },
        milliseconds(10000)));
    EXPECT_NE(screen.find("allow-passthrough"), std::string::npos) << mode << ": " << screen;
    EXPECT_NE(screen.find("exit 1"), std::string::npos) << mode << ": " << screen;
    const std::string title = Command(tmux + "display-message -p '#{pane_title}'").value_or("");
    EXPECT_EQ(title.find("G"), std::string::npos) << "written into the title: " << title;
  }
  // With the passthrough on, the picture goes through it.
  const std::string written = (directory / "written").string();
  ASSERT_TRUE(Command(tmux + "set -g allow-passthrough on"));
  ASSERT_TRUE(Command(tmux + "respawn-pane -k 'sleep 60'"));
  ASSERT_TRUE(Command(tmux + "pipe-pane -o 'cat >>" + written + "'"));
  ASSERT_TRUE(Command(tmux + "respawn-pane -k '" + ProgramPath(1) +
                      " --display=terminal --terminal-graphics=sixel --frames=5; echo exit $?; sleep 60'"));
  EXPECT_TRUE(PollUntil(
      [&] { return Command(tmux + "capture-pane -p").value_or("").find("exit 0") != std::string::npos; },
      milliseconds(10000)));
  ASSERT_TRUE(Command(tmux + "pipe-pane"));
  std::ifstream in(written, std::ios::binary);
  const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(out.find("\x1bPtmux;\x1b\x1bP"), std::string::npos) << "no sixel image through the passthrough";
  ASSERT_TRUE(Command(tmux + "set -g allow-passthrough off"));
  ASSERT_TRUE(Command(tmux + "respawn-pane -k 'LANG=C.UTF-8 " + texture_test::ToolPath("tunnel-explore") +
                      " --display=terminal; echo exit $?; sleep 60'"));
  std::string screen;
  EXPECT_TRUE(PollUntil(
      [&] { return Command(tmux + "capture-pane -p").value_or("").find("pictures/s") != std::string::npos; },
      milliseconds(10000)));
  ASSERT_TRUE(Command(tmux + "send-keys -H e5 71"));  // 0xE5, then q
  EXPECT_TRUE(PollUntil(
      [&] {
        screen = Command(tmux + "capture-pane -p").value_or("");
        return screen.find("exit 0") != std::string::npos;
      },
      milliseconds(10000)))
      << screen;
  Command(tmux + "kill-server");
  std::filesystem::remove_all(directory);
}

// Inside real GNU screen (its own TERM, 8 colours, no alternate screen by
// default), with 24-bit colour announced from outside: no 24-bit colour is
// sent, and after the flight the report stands at the top of a clean screen.
TEST(TerminalMultiplexer, GnuScreenGetsItsColoursAndACleanScreen) {
  if (!Installed("screen")) GTEST_SKIP() << "GNU screen is not installed (apt-get install screen)";
  char pattern[] = "/tmp/terminal_screen_test.XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path directory = pattern;
  const std::string sockets = (directory / "sockets").string();
  std::filesystem::create_directory(sockets);
  std::filesystem::permissions(sockets, std::filesystem::perms::owner_all);
  const std::string log = (directory / "log").string(), copy = (directory / "copy").string();
  const std::string screen = "env SCREENDIR=" + sockets + " screen -S flight ";
  std::filesystem::copy_file(std::string(TUNNEL_SOURCE_DIR) + "/assets/texmap.pcx", directory / "texmap.pcx");
  const std::string script = (directory / "flight.sh").string();
  std::ofstream(script) << ProgramPath(1) << " --display=terminal --frames=30; echo exit $?; sleep 30\n";
  ASSERT_TRUE(Command("sh -c 'cd " + directory.string() + " && LANG=C.UTF-8 COLORTERM=truecolor " + screen +
                      "-dm -L -Logfile " + log + " sh " + script + "'"));
  std::string shown;
  const bool ended = PollUntil(
      [&] {
        Command(screen + "-X hardcopy " + copy);
        std::ifstream in(copy);
        shown.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return shown.find("exit ") != std::string::npos;
      },
      milliseconds(20000));
  Command(screen + "-X quit");
  std::ifstream in(log, std::ios::binary);
  const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove_all(directory);
  ASSERT_TRUE(ended) << shown;
  EXPECT_NE(shown.find("exit 0"), std::string::npos) << shown;
  EXPECT_EQ(shown.rfind("FRAME RATE:", 0), 0u) << "the report is not at the top of a clean screen:\n" << shown;
  EXPECT_EQ(shown.find("\u2580"), std::string::npos) << "the picture was left:\n" << shown;
  EXPECT_NE(out.find("\x1b[3"), std::string::npos) << "no colour drawn";
  EXPECT_EQ(out.find("8;2;"), std::string::npos) << "24-bit colour sent inside screen";
}

}  // namespace
}  // namespace terminal_test
