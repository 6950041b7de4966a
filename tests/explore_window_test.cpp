// tunnel-explore in a window on a real X server, driven with xdotool as a
// user drives it: keys move through time and between the programs, s saves
// what is shown (each file the program's own frame, byte for byte), the X
// screen holds the picture of the state composed at the window's size (the
// help in pages when the window is small), and closing the window or Ctrl+C
// ends it.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>

#include "draw/display_picture.h"
#include "draw/fit_picture.h"
#include "explore/keys.h"
#include "explore/shown.h"
#include "tests/png_file.h"
#include "tests/process.h"
#include "tests/texture_test_support.h"
#include "tests/window_x_server.h"
#include "texture/pcx_writer.h"

namespace {

using namespace window_testing;
using testing_support::ProcessOptions;
using testing_support::ProcessResult;
using testing_support::RunProcess;
namespace fs = std::filesystem;

class ExploreWindow : public window_testing::WindowTest {
 protected:
  void SetUpOnServer() override {
    setenv("ASAN_OPTIONS", kSanitizerOptions, 1);
    ASSERT_TRUE(Command("xdotool mousemove 0 0"));  // away from the window: no pointer events
    texture::Texture t;
    for (int k = 0; k < texture::kBaseColours; ++k) {
      t.bases[k] = PaletteEntry{uint8_t(63 - 2 * k), uint8_t((k * 29) % 64), uint8_t(2 * k)};
    }
    for (int a = 0; a < 256; ++a) {
      for (int d = 0; d < 256; ++d) t.texels[a * 256 + d] = uint8_t((a * 5 + d * 11 + (a >> 3) * (d >> 4)) & 255);
    }
    texture_test::WriteBytes(scratch_.dir / "texmap.pcx", texture::EncodePcx(t));
  }

  // Runs tunnel-explore in the window with `args`; once it shows its first
  // picture, `act` is called with the window's id.
  ProcessResult Explore(const std::vector<std::string>& args,
                        const std::function<void(const std::string&)>& act) {
    ProcessOptions options;
    options.workingDirectory = scratch_.dir.string();
    options.timeout = milliseconds(60000);
    options.whileRunning = [&](int pid) {
      pid_ = pid;
      const std::string window = FindShownWindow("tunnel-explore");
      ASSERT_NE(window, "");
      ASSERT_TRUE(Command("xdotool windowfocus --sync " + window));
      act(window);
    };
    std::vector<std::string> argv{texture_test::ToolPath("tunnel-explore"), "--display=window"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, options);
  }

  // Types `keys` (xdotool's names, space-separated) into the window.
  static void Type(const std::string& window, const std::string& keys) {
    ASSERT_TRUE(Command("xdotool key --window " + window + " " + keys)) << keys;
  }

  bool WaitForFile(const std::string& name) const {
    return PollUntil([&] { return fs::exists(scratch_.dir / name); }, milliseconds(20000));
  }

  texture_test::Bytes File(const std::string& name) const {
    return texture_test::ReadBytes(scratch_.dir / name);
  }

  // What a headless run writes for the same state (`args`), as RGB.
  std::vector<uint8_t> Headless(const std::vector<std::string>& args) {
    std::vector<std::string> argv{texture_test::ToolPath("tunnel-explore"), "--display=none",
                                  "--frames=1", "--screenshot=headless.png"};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessOptions options;
    options.workingDirectory = scratch_.dir.string();
    EXPECT_EQ(RunProcess(argv, options).exitCode, 0);
    testing_support::Png png;
    EXPECT_TRUE(testing_support::ReadPng((scratch_.dir / "headless.png").string(), &png));
    if (png.colourType != PNG_COLOR_TYPE_PALETTE) return png.pixels;
    std::vector<uint8_t> rgb;
    for (uint8_t index : png.pixels) {
      rgb.insert(rgb.end(), {png.palette[index].red, png.palette[index].green, png.palette[index].blue});
    }
    return rgb;
  }

  // Whether the window comes to show `rgb` (width × 200) composed at its size
  // with `status` and `help` laid over it.
  static testing::AssertionResult Shows(const std::string& window, const std::vector<uint8_t>& rgb,
                                        int width, const std::vector<std::string>& status,
                                        const std::vector<std::string>& help = {},
                                        const draw::HelpPaging& paging = {}) {
    return ComesToShow(window, [&](int shownWidth, int shownHeight) {
      std::vector<uint8_t> want(size_t(shownWidth) * shownHeight * 3);
      draw::ComposeDisplay(rgb.data(), width, 200, status, help,
                           draw::RgbView(want.data(), shownWidth, shownHeight), paging);
      return want;
    });
  }

  texture_test::Scratch scratch_;
  int pid_ = 0;
};

// Frame 100 of tunnel3, then three frames on and one back, tunnel2 at the
// same frame, saved; five seconds on and one frame back, saved in the
// program view, then as the heat map twice.
TEST_F(ExploreWindow, KeysMoveThroughTimeAndSSavesWhatIsShown) {
  const ProcessResult run = Explore({"--paused", "--frame=100"}, [&](const std::string& w) {
    Type(w, "period period period comma 2 s");
    ASSERT_TRUE(WaitForFile("tunnel2-102.png"));
    Type(w, "Right comma s e s s");
    ASSERT_TRUE(WaitForFile("tunnel2-451-heat-1.png"));
    ASSERT_TRUE(Command("xdotool key q"));  // to the focus: the window goes before the key's release
  });
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "");
  ProcessOptions options;
  options.workingDirectory = scratch_.dir.string();
  const auto program = RunProcess(
      {testing_support::ProgramPath(2), "--display=none", "--frames=102", "--screenshot=p.png"}, options);
  ASSERT_EQ(program.exitCode, 0);
  EXPECT_TRUE(File("tunnel2-102.png") == File("p.png"));
  // (A headless frame is the program's own: ExploreProgram tests that.)
  Headless({"--program=2", "--frame=451"});
  EXPECT_TRUE(File("tunnel2-451.png") == File("headless.png"));
  Headless({"--program=2", "--frame=451", "--view=heat"});
  EXPECT_TRUE(File("tunnel2-451-heat.png") == File("headless.png"));
  EXPECT_TRUE(File("tunnel2-451-heat-1.png") == File("headless.png"));
}

// The exact view by default at the window's own pixels: what a headless
// run at the window's size writes; X shows it at the picture's size, and
// again at the window's, where s saves it.
TEST_F(ExploreWindow, TheExactViewIsTracedAtTheWindowsOwnPixels) {
  const std::vector<std::string> at = {"--program=4", "--frame=300", "--view=exact"};
  const std::vector<uint8_t> picture = Headless({"--program=4", "--frame=300", "--view=exact", "--exact-size=picture"});
  std::map<std::pair<int, int>, std::vector<uint8_t>> atSize;  // headless pictures by size
  int shownWidth = 0, shownHeight = 0;
  std::vector<std::string> args = at;
  args.push_back("--paused");
  const ProcessResult run = Explore(args, [&](const std::string& w) {
    Type(w, "o");
    EXPECT_TRUE(ComesToShow(w, [&](int width, int height) {
      shownWidth = width, shownHeight = height;
      std::vector<uint8_t>& shot = atSize[{width, height}];
      if (shot.empty()) {
        std::vector<std::string> given = at;
        given.push_back("--exact-size=" + std::to_string(width) + "x" + std::to_string(height));
        shot = Headless(given);
      }
      return shot;
    }));
    Type(w, "X");
    EXPECT_TRUE(Shows(w, picture, 320, {}));
    Type(w, "X s");
    ASSERT_TRUE(WaitForFile("tunnel4-300-exact.png"));
    ASSERT_TRUE(Command("xdotool key q"));  // to the focus: the window goes before the key's release
  });
  EXPECT_EQ(run.exitCode, 0) << run.err;
  testing_support::Png saved;
  ASSERT_TRUE(testing_support::ReadPng((scratch_.dir / "tunnel4-300-exact.png").string(), &saved));
  EXPECT_EQ(int(saved.width), shownWidth);
  EXPECT_EQ(int(saved.height), shownHeight);
  EXPECT_TRUE((saved.pixels == atSize[{shownWidth, shownHeight}]));
}

// A pixel pinned in the exact view traced at the window's own pixels is
// marked on that trace, around the block of its pixels the frame pixel
// covers; the picture saved stays unmarked.
TEST_F(ExploreWindow, ThePinnedPixelIsMarkedOnTheExactViewAtTheWindowsPixels) {
  const std::vector<std::string> at = {"--program=4", "--frame=300", "--view=exact"};
  std::vector<uint8_t> plain;
  int shownWidth = 0, shownHeight = 0;
  std::vector<std::string> args = at;
  args.push_back("--paused");
  const ProcessResult run = Explore(args, [&](const std::string& w) {
    Type(w, "o");
    ASSERT_TRUE(ComesToShow(w, [&](int width, int height) {
      if (width != shownWidth || height != shownHeight) {
        shownWidth = width, shownHeight = height;
        std::vector<std::string> given = at;
        given.push_back("--exact-size=" + std::to_string(width) + "x" + std::to_string(height));
        plain = Headless(given);
      }
      return plain;
    }));
    const int x = shownWidth / 2, y = shownHeight / 2;
    int px = 0, py = 0;
    ASSERT_TRUE(draw::PicturePixel(draw::FitPicture(320, 200, shownWidth, shownHeight), 320, 200, x, y, &px, &py));
    ASSERT_TRUE(Command("xdotool mousemove --window " + w + " " + std::to_string(x) + " " + std::to_string(y) +
                        " click 1"));
    explore::State state;
    state.view = explore::View::Exact;
    state.pinned = explore::Pixel{px, py};
    explore::Picture marked{shownWidth, shownHeight, plain};
    explore::MarkInspectedDetail(state, explore::DetailPlace{0, 320, shownWidth, shownHeight}, &marked);
    ASSERT_NE(marked.rgb, plain);
    // The inspector's lines over it, for this frame's middle pixel.
    ASSERT_EQ(std::pair(px, py), std::pair(160, 100));
    std::vector<uint8_t> want = marked.rgb;
    draw::LayText(draw::RgbView(want.data(), shownWidth, shownHeight),
                  {"pinned x 160 y 100  block 20,12  grid cell 20,12-21,13",
                   "program angle 232 depth 28  exact angle 232 depth 28  distance 0.00 texels"},
                  {});
    EXPECT_TRUE(ComesToShow(w, [&](int, int) { return want; }, shownWidth, shownHeight));
    Type(w, "s");
    ASSERT_TRUE(WaitForFile("tunnel4-300-exact.png"));
    ASSERT_TRUE(Command("xdotool key q"));  // to the focus: the window goes before the key's release
  });
  EXPECT_EQ(run.exitCode, 0) << run.err;
  testing_support::Png saved;
  ASSERT_TRUE(testing_support::ReadPng((scratch_.dir / "tunnel4-300-exact.png").string(), &saved));
  EXPECT_TRUE(saved.pixels == plain);
}

// With the on-screen display off the window shows the picture alone, as
// a headless run of the same state writes it; an unknown key shows only
// the note; x and v change the picture.
TEST_F(ExploreWindow, TheScreenShowsThePictureOfTheState) {
  const std::vector<uint8_t> program = Headless({"--program=1", "--frame=200"});
  const std::vector<uint8_t> exact = Headless({"--program=1", "--frame=200", "--view=exact"});
  const std::vector<uint8_t> split = Headless({"--program=1", "--frame=200", "--view=split", "--overlay=blocks"});
  const ProcessResult run =
      Explore({"--paused", "--program=1", "--frame=200", "--exact-size=picture"}, [&](const std::string& w) {
        Type(w, "o");
        EXPECT_TRUE(Shows(w, program, 320, {}));
        Type(w, "z");
        EXPECT_TRUE(Shows(w, program, 320, {"? for keys"}));
        Type(w, "x");
        EXPECT_TRUE(Shows(w, exact, 320, {}));
        Type(w, "v b");
        EXPECT_TRUE(Shows(w, split, 640, {}));
        ASSERT_TRUE(Command("xdotool key Escape"));
      });
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

// Keys act by the character they type: AltGr+9 on a German layout and
// AltGr+) on a French one type ], and the X screen after them is the one
// after ] on a US layout (the speed 1.10×); AltGr+8 and AltGr+( type [,
// which takes it back. The layout changes while the window is open.
TEST_F(ExploreWindow, AltGrKeysActAsTheCharactersTheyType) {
  if (!Command("setxkbmap -query")) GTEST_SKIP() << "setxkbmap is not installed (apt-get install x11-xkb-utils)";
  const ProcessResult run = Explore({"--paused", "--program=1", "--frame=200"}, [&](const std::string& w) {
    ASSERT_TRUE(Command("setxkbmap us"));
    const auto capture = [&] { return CaptureWindow(w); };
    // The first picture once it holds still (a busy machine may show one
    // before the window has its size).
    std::optional<Screenshot> start;
    ASSERT_TRUE(PollUntil([&] {
      std::optional<Screenshot> before = capture();
      std::this_thread::sleep_for(milliseconds(300));
      start = capture();
      return before && start && before->pixels == start->pixels;
    }, milliseconds(10000)));
    const auto comesTo = [&](const Screenshot& want) {
      return PollUntil([&] {
        const std::optional<Screenshot> now = capture();
        return now && now->pixels == want.pixels;
      }, milliseconds(10000));
    };
    Type(w, "bracketright");
    std::optional<Screenshot> faster;
    ASSERT_TRUE(PollUntil([&] { return (faster = capture()) && faster->pixels != start->pixels; },
                          milliseconds(10000)));
    Type(w, "bracketleft");
    ASSERT_TRUE(comesTo(*start));
    for (const auto& [layout, right, left] : {std::tuple{"de", "9", "8"}, std::tuple{"fr", "parenright", "parenleft"}}) {
      ASSERT_TRUE(Command(std::string("setxkbmap ") + layout));
      // The window takes the new keymap from the server's notice of it, which
      // nothing here can wait for: a moment for it to arrive.
      std::this_thread::sleep_for(milliseconds(500));
      Type(w, std::string("ISO_Level3_Shift+") + right);
      EXPECT_TRUE(comesTo(*faster)) << layout << ": AltGr+" << right;
      Type(w, std::string("ISO_Level3_Shift+") + left);
      EXPECT_TRUE(comesTo(*start)) << layout << ": AltGr+" << left;
    }
    ASSERT_TRUE(Command("setxkbmap us"));
    ASSERT_TRUE(Command("xdotool key Escape"));
  });
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

// Made as small as the picture, the window shows the help in pages: the
// first, then PageDown's next, as the display's layout composes them; after
// a new size the first again.
TEST_F(ExploreWindow, ASmallWindowShowsTheHelpInPages) {
  const std::vector<std::string> help = explore::HelpLines();
  const std::string more = explore::HelpMore();
  ASSERT_GT(draw::LayOutText(320, 200, {}, help).helpPage.pages, 1);
  const std::vector<uint8_t> program = Headless({"--frame=30"});
  const ProcessResult run = Explore({"--paused", "--frame=30"}, [&](const std::string& w) {
    ASSERT_TRUE(Command("xdotool windowsize --sync " + w + " 320 200"));
    ASSERT_TRUE(PollUntil([&] {
      const auto shot = CaptureWindow(w);
      return shot && shot->width == 320 && shot->height == 200;
    }, milliseconds(10000)));
    Type(w, "o question");
    EXPECT_TRUE(Shows(w, program, 320, {}, help, {0, more}));
    Type(w, "Next");
    EXPECT_TRUE(Shows(w, program, 320, {}, help, {1, more}));
    // A new size lays the help out anew, from its first page.
    ASSERT_TRUE(Command("xdotool windowsize --sync " + w + " 360 200"));
    EXPECT_TRUE(Shows(w, program, 320, {}, help, {0, more}));
    ASSERT_TRUE(Command("xdotool key Escape"));
  });
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST_F(ExploreWindow, CloseQuitsAndCtrlCBreaks) {
  const std::string closeRequest = WINDOW_CLOSE_REQUEST;
  if (!closeRequest.empty()) {
    const ProcessResult closed = Explore({}, [&](const std::string& w) {
      ASSERT_TRUE(Command(closeRequest + " " + w));
    });
    EXPECT_EQ(closed.exitCode, 0) << closed.err;
    EXPECT_EQ(closed.out, "");
  }
  const ProcessResult broken = Explore({"--paused"}, [&](const std::string&) {
    ASSERT_TRUE(Command("xdotool key ctrl+c"));
  });
  EXPECT_EQ(broken.exitCode, 255) << broken.err;
  EXPECT_EQ(broken.out, "");
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch_.dir), fs::directory_iterator()), 1);
}

}  // namespace
