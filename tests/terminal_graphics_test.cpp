// The terminal display's pictures end to end: the programs on scripted
// pseudo-terminals that answer the start-up questions as kitty, as a sixel
// terminal, as a plain terminal or not at all, and what they drew decoded
// and compared with the screenshot of the same frame.
#include <gtest/gtest.h>

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/process.h"
#include "tests/scratch.h"
#include "tests/terminal_pictures.h"
#include "tests/terminal_pty.h"

namespace terminal_test {
namespace {

constexpr char kGraphicsQuery[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
constexpr char kDeviceAttributes[] = "\x1b[c";
constexpr char kSixelImage[] = "\x1bP0;1;0q";
constexpr char kKittyImage[] = "\x1b_Ga=T";
constexpr char kKittyDelete[] = "\x1b_Ga=d,d=I,i=1";

using testing_support::ProgramPath;

size_t Count(const std::string& text, std::string_view what, size_t from = 0) {
  size_t count = 0;
  for (size_t at = text.find(what, from); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

class TerminalGraphicsTest : public testing_support::ScratchTest {
 protected:
  void SetUp() override { CopyTexture(); }

  std::string Shot() const { return Path("shot.png"); }
};

// The program ended normally with the terminal as it was: main screen after
// everything drawn, modes back, nothing but `keys` left to read.
void ExpectEndedClean(PtyRun& run, const std::string& keys) {
  ExpectGivenBack(run, ProgramState::Exited, 0);
  EXPECT_GT(run.Output().rfind(kLeave), run.Output().rfind(kUpdateEnd));
  EXPECT_EQ(run.TakeWaitingInput(), keys) << "answers left for the shell, or keys lost";
}

// auto asks once and draws what the answers allow; keys typed with the
// answers are neither lost nor taken for answers.
TEST_F(TerminalGraphicsTest, AutoDrawsWhatTheTerminalAnswers) {
  struct Case {
    const char* name;
    std::vector<std::string> environment;
    const char* answer;  // null: the terminal says nothing
    const char* drawn;   // what the picture is drawn with
    const char* typed;   // keys typed together with the answers
  } cases[] = {
      {"kitty", {}, "\x1b_Gi=31;OK\x1b\\\x1bP1$r48:2:1:2:3m\x1b\\\x1b[?62;c", kKittyImage, ""},
      {"sixel", {}, "\x1bP1$r0;48:2::1:2:3m\x1b\\\x1b[?63;1;2;4;6;9;15;22c", kSixelImage, ""},
      {"plain, 256 colours", {}, "\x1bP0$r\x1b\\\x1b[?62;22c", "\x1b[38;5;", ""},
      {"plain, 24-bit", {}, "\x1bP1$r0;48:2::1:2:3m\x1b\\\x1b[?62;22c", "\x1b[38;2;", ""},
      {"a kitty error", {}, "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;22c", kBlock, ""},
      {"silent", {}, nullptr, kBlock, ""},
      {"keys typed meanwhile", {}, "x\x1b_Gi=31;OK\x1b\\\x1b[Ay\x1b[?62;c", kKittyImage, "x\x1b[Ay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyRun run(ProgramPath(3), {"--display=terminal"}, scratch_.dir, 100, 40, TerminalEnvironment(c.environment),
               800, 640);
    ASSERT_TRUE(run.WaitForOutput(kDeviceAttributes)) << "the terminal was not asked";
    const size_t asked = run.Output().find(kDeviceAttributes);
    EXPECT_EQ(run.Output().find(kGraphicsQuery), 0u) << "the graphics query does not come first";
    EXPECT_EQ(run.Output().find(kEnter), std::string::npos) << "drawn before the answers";
    if (c.answer) run.Type(c.answer);
    EXPECT_TRUE(run.WaitForOutput(c.drawn, asked, 10000)) << "not drawn as expected";
    EXPECT_EQ(Count(run.Output(), kDeviceAttributes), 1u) << "asked more than once";
    if (*c.typed == '\0') run.Type("q");
    ExpectEndedClean(run, *c.typed ? c.typed : "q");
  }
}

// Inside screen, and when a mode is given, nothing is asked (inside a real
// tmux pane neither: TerminalMultiplexer's tests).
TEST_F(TerminalGraphicsTest, NothingIsAskedInsideAMultiplexerOrWhenTold) {
  struct Case {
    std::vector<std::string> args, environment;
    const char* drawn;
  } cases[] = {
      {{"--display=terminal"}, {"STY=1.pts-0.host"}, kBlock},
      {{"--display=terminal", "--terminal-graphics=sixel"}, {}, kSixelImage},
      {{"--display=terminal", "--terminal-graphics=kitty"}, {}, kKittyImage},
      {{"--display=terminal", "--terminal-graphics=blocks"}, {}, kBlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back() + " " + (c.environment.empty() ? "" : c.environment[0]));
    PtyRun run(ProgramPath(3), c.args, scratch_.dir, 100, 40, TerminalEnvironment(c.environment), 800, 640);
    EXPECT_TRUE(run.WaitForOutput(c.drawn));
    EXPECT_EQ(run.Output().find(kDeviceAttributes), std::string::npos) << "the terminal was asked";
    run.Type("q");
    ExpectEndedClean(run, "q");
  }
}

// TMUX inherited by a terminal that is no pane of that tmux and not of a
// pane's type (a terminal emulator started from a shell in tmux), or naming
// a tmux server that has ended: the terminal is asked, and a forced picture
// is written to it as it is, not wrapped for a passthrough that is not there.
TEST_F(TerminalGraphicsTest, AnInheritedTmuxIsNotTakenForAPane) {
  // An ended server's TMUX, and, where tmux is installed, a live server's.
  std::vector<std::string> environments = {"TMUX=" + (scratch_.dir / "gone").string() + ",1,0"};
  const std::string socket = (scratch_.dir / "tmux-socket").string();
  const std::string tmux = "tmux -f /dev/null -S " + socket + " ";
  const bool live = std::system("command -v tmux >/dev/null") == 0 &&
                    std::system((tmux + "new-session -d -x 80 -y 24 'sleep 60'").c_str()) == 0;
  if (live) {
    // The server's own TMUX: its socket, its process and the session.
    std::string pid;
    if (FILE* answer = popen((tmux + "display-message -p '#{pid}'").c_str(), "r")) {
      char line[32] = {};
      if (std::fgets(line, sizeof line, answer)) pid = std::string(line, std::strcspn(line, "\n"));
      pclose(answer);
    }
    ASSERT_FALSE(pid.empty());
    environments.push_back("TMUX=" + socket + "," + pid + ",0");
  }
  for (const std::string& environment : environments) {
    SCOPED_TRACE(environment);
    {
      PtyRun run(ProgramPath(3), {"--display=terminal"}, scratch_.dir, 100, 40,
                 TerminalEnvironment({environment, "TMUX_PANE=%0"}), 800, 640);
      EXPECT_TRUE(run.WaitForOutput(kDeviceAttributes)) << "the terminal was not asked";
      run.Type("q");
      ExpectEndedClean(run, "q");
    }
    for (const auto& [mode, image] : {std::pair{"--terminal-graphics=sixel", kSixelImage},
                                      std::pair{"--terminal-graphics=kitty", kKittyImage}}) {
      SCOPED_TRACE(mode);
      PtyRun run(ProgramPath(3), {"--display=terminal", mode}, scratch_.dir, 100, 40,
                 TerminalEnvironment({environment, "TMUX_PANE=%0"}), 800, 640);
      EXPECT_TRUE(run.WaitForOutput(image)) << run.Output();
      EXPECT_EQ(run.Output().find("\x1bPtmux;"), std::string::npos) << "wrapped for tmux";
      run.Type("q");
      ExpectEndedClean(run, "q");
    }
  }
  // A terminal of a pane's type, as sudo or script give a program within a
  // pane: what it shows still goes through tmux, so nothing is asked.
  if (live) {
    PtyRun run(ProgramPath(3), {"--display=terminal"}, scratch_.dir, 100, 40,
               TerminalEnvironment({environments.back(), "TMUX_PANE=%0", "TERM=screen-256color"}), 800, 640);
    EXPECT_TRUE(run.WaitForOutput(kBlock));
    EXPECT_EQ(run.Output().find(kDeviceAttributes), std::string::npos) << "the terminal was asked";
    run.Type("q");
    ExpectEndedClean(run, "q");
    std::system((tmux + "kill-server").c_str());
  }
}

// A terminal that never answers costs a short wait, then half blocks.
TEST_F(TerminalGraphicsTest, ATerminalThatNeverAnswersGetsBlocksQuickly) {
  PtyRun run(ProgramPath(3), {"--display=terminal", "--frames=1"}, scratch_.dir, 100, 40, TerminalEnvironment());
  ASSERT_TRUE(run.WaitForOutput(kDeviceAttributes));
  EXPECT_TRUE(run.WaitForOutput(kBlock, 0, 10000));
  ExpectEndedClean(run, "");
}

// An answer that the end of the wait cuts in two is still an answer: its
// start is not taken for a key (which would end the flight) and its rest is
// taken out when it comes, so that the shell reads only what was typed.
TEST_F(TerminalGraphicsTest, AnAnswerCutByTheEndOfTheWaitIsNoKey) {
  PtyRun run(ProgramPath(3), {"--display=terminal"}, scratch_.dir, 100, 40, TerminalEnvironment(), 800, 640);
  ASSERT_TRUE(run.WaitForOutput(kDeviceAttributes));
  run.Type("\x1b[?62;");
  usleep(400'000);  // past the wait
  run.Type("22c");
  ASSERT_TRUE(run.WaitForOutput(kBlock, 0, 10000));
  usleep(200'000);
  EXPECT_EQ(run.WaitForChange(100).kind, ProgramState::Running) << "the answer ended the flight";
  run.Type("q");
  ExpectEndedClean(run, "q");
}

// Answers that come late, whole or in pieces, are still answers for as long
// as the flight lasts: none ends it or is left for the shell. The Escape key
// alone is still a key.
TEST_F(TerminalGraphicsTest, LateAnswersAreTakenOutWholeOrInPieces) {
  const std::string answer = "\x1b_Gi=31;OK\x1b\\\x1b[?62;4;22c";
  struct Case {
    const char* name;
    int afterMs, betweenMs;  // before the first byte, and between bytes (0: all at once)
  } cases[] = {{"whole after 1.2 s", 1200, 0}, {"a byte at a time over 2 s", 100, 70}, {"after 3 s", 3000, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyRun run(ProgramPath(3), {"--display=terminal"}, scratch_.dir, 100, 40, TerminalEnvironment(), 800, 640);
    ASSERT_TRUE(run.WaitForOutput(kDeviceAttributes));
    ASSERT_TRUE(run.WaitForOutput(kBlock, 0, 10000)) << "not drawn in blocks before the answers";
    EXPECT_EQ(run.WaitForChange(c.afterMs).kind, ProgramState::Running);
    if (c.betweenMs == 0) {
      run.Type(answer);
    } else {
      for (char byte : answer) {
        run.Type(std::string(1, byte));
        EXPECT_EQ(run.WaitForChange(c.betweenMs).kind, ProgramState::Running) << "a piece ended the flight";
      }
    }
    EXPECT_EQ(run.WaitForChange(800).kind, ProgramState::Running) << "the answer ended the flight";
    run.Type("q");
    ExpectEndedClean(run, "q");
  }

  PtyRun run(ProgramPath(3), {"--display=terminal"}, scratch_.dir, 100, 40, TerminalEnvironment(), 800, 640);
  ASSERT_TRUE(run.WaitForOutput(kBlock, 0, 10000));
  run.WaitForChange(1200);
  run.Type("\x1b");
  ExpectEndedClean(run, "\x1b");
}

// A window size no screen has is not believed: the picture is laid out for
// the common cell, and the sizes never overflow.
TEST_F(TerminalGraphicsTest, AnImpossibleWindowSizeIsNotBelieved) {
  PtyRun run(ProgramPath(3), {"--display=terminal"}, scratch_.dir, 100, 40, TerminalEnvironment());
  ASSERT_TRUE(run.WaitForOutput(kDeviceAttributes));
  run.Type("\x1b[4;900000000;900000000t\x1b[4;70000;70000t\x1b[?62;4c");
  // 100 × 39 cells of 10 × 20 pixels: 1000 × 780, so 1000 × 750 at 4:3.
  EXPECT_TRUE(run.WaitForOutput("\"1;1;1000;750", 0, 10000)) << "not laid out for the common cell";
  run.Type("q");
  ExpectEndedClean(run, "q");
}

// The last frame of a --frames flight reaches the terminal whole, in every
// mode, and is the frame the screenshot holds: the sixel image at the
// terminal's pixels, the kitty image at 320 × 200 scaled over the cells.
// The terminal has 100 × 40 cells of 8 × 16 pixels: 800 × 624 above the
// free bottom row, so 800 × 600 for sixel; 100 × 38 cells for kitty.
TEST_F(TerminalGraphicsTest, TheLastSixelFrameIsShownWholeAsTheScreenshotHoldsIt) {
  PtyRun run(ProgramPath(1), {"--display=terminal", "--terminal-graphics=sixel", "--frames=7",
                          "--screenshot=" + Shot()},
             scratch_.dir, 100, 40, TerminalEnvironment(), 800, 640);
  ExpectEndedClean(run, "");
  const std::string& out = run.Output();
  EXPECT_LT(out.rfind(kSixelImage), out.rfind(kLeave));
  const auto image = LastSixelImage(out);
  ASSERT_TRUE(image) << "no complete sixel image";
  EXPECT_EQ(image->width, 800);
  EXPECT_EQ(image->height, 600);
  const auto expected = ScaledScreenshot(Shot(), 800, 600);
  ASSERT_TRUE(expected);
  // Sixel colours are percentages: within 2 levels of the 8-bit colour.
  EXPECT_GE(Agreement(*image, *expected, 2), 0.999);
}

TEST_F(TerminalGraphicsTest, TheLastKittyFrameIsShownWholeAsTheScreenshotHoldsIt) {
  PtyRun run(ProgramPath(1), {"--display=terminal", "--terminal-graphics=kitty", "--frames=7",
                          "--screenshot=" + Shot()},
             scratch_.dir, 100, 40, TerminalEnvironment(), 800, 640);
  ExpectEndedClean(run, "");
  const std::string& out = run.Output();
  std::string keys;
  const auto image = LastKittyImage(out, &keys);
  ASSERT_TRUE(image) << "no complete kitty image";
  EXPECT_NE(keys.find("c=100,r=38"), std::string::npos) << keys;
  EXPECT_NE(keys.find("q=2"), std::string::npos) << "the terminal would answer every frame";
  const auto expected = ScaledScreenshot(Shot(), 320, 200);
  ASSERT_TRUE(expected);
  EXPECT_EQ(Agreement(*image, *expected, 0), 1.0);
  // One image id and placement, replaced every frame; deleted at the end.
  EXPECT_EQ(Count(out, kKittyImage), Count(out, "\x1b_Ga=T,q=2,f=24,s=320,v=200,i=1,p=1,"));
  const size_t deleted = out.rfind(kKittyDelete);
  ASSERT_NE(deleted, std::string::npos) << "the image was not deleted";
  EXPECT_GT(deleted, out.rfind(kKittyImage));
  EXPECT_LT(deleted, out.rfind(kLeave));
  // No frame above 100 KB.
  for (size_t at = out.find(kKittyImage); at != std::string::npos;
       at = out.find(kKittyImage, at + 1)) {
    const size_t end = out.find(kUpdateEnd, at);
    ASSERT_NE(end, std::string::npos);
    EXPECT_LE(end - at, 100'000u);
  }
}

// A whole first frame at 160 × 60 is every one of 9600 cells, even when the
// terminal takes it slowly: not read for half a second, the terminal's
// buffer fills long before the frame is written.
TEST_F(TerminalGraphicsTest, TheLastBlocksFrameReachesTheTerminalWhole) {
  PtyRun run(ProgramPath(1), {"--display=terminal", "--terminal-graphics=blocks", "--frames=1"},
             scratch_.dir, 160, 60, TerminalEnvironment({"COLORTERM=truecolor"}));
  usleep(500'000);
  ExpectEndedClean(run, "");
  const std::string& out = run.Output();
  const size_t entered = out.rfind(kEnter);
  ASSERT_NE(entered, std::string::npos);
  EXPECT_EQ(Count(out.substr(0, out.rfind(kLeave)), kBlock, entered), 9600u);
}

// A resize lays the picture out again, keeping the cell's size in pixels:
// 100 × 40 cells of 8 × 16 hold 800 × 600, 50 × 20 hold 400 × 300 (sixel:
// above the free bottom row); kitty's picture takes the whole cells nearest.
TEST_F(TerminalGraphicsTest, AResizeLaysThePictureOutAgain) {
  const struct {
    const char *mode, *before, *after;
  } cases[] = {{"sixel", "\"1;1;800;600", "\"1;1;400;300"}, {"kitty", ",c=100,r=38", ",c=50,r=19"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    PtyRun run(ProgramPath(3), {"--display=terminal", std::string("--terminal-graphics=") + c.mode},
               scratch_.dir, 100, 40, TerminalEnvironment(), 800, 640);
    ASSERT_TRUE(run.WaitForOutput(c.before));
    const size_t mark = run.Output().size();
    run.Resize(50, 20);
    EXPECT_TRUE(run.WaitForOutput(c.after, mark));
    run.Type("q");
    ExpectEndedClean(run, "q");
  }
}

// Ctrl+Z in the kitty mode: the image deleted and the terminal given back
// while stopped; "fg" brings the picture back, in the same image id.
TEST_F(TerminalGraphicsTest, CtrlZDeletesTheKittyImageAndFgBringsItBack) {
  PtyRun run(ProgramPath(3), {"--display=terminal", "--terminal-graphics=kitty"}, scratch_.dir, 100, 40,
             TerminalEnvironment(), 800, 640);
  ASSERT_TRUE(run.WaitForOutput(kKittyImage));
  run.Type("\x1a");
  const ProgramState stopped = run.WaitForChange();
  ASSERT_EQ(stopped.kind, ProgramState::Stopped);
  const std::string& out = run.Output();
  const size_t left = out.rfind(kLeave);
  ASSERT_NE(left, std::string::npos);
  EXPECT_GT(left, out.rfind(kKittyImage));
  EXPECT_LT(out.rfind(kKittyDelete), left);
  EXPECT_GT(out.rfind(kKittyDelete), out.rfind(kKittyImage)) << "the image outlives the stop";
  EXPECT_TRUE(SameModes(run.Modes(), run.InitialModes()));
  const size_t mark = out.size();
  run.Continue();
  EXPECT_TRUE(run.WaitForOutput("\x1b_Ga=T,q=2,f=24,s=320,v=200,i=1,p=1,", mark));
  run.Type("q");
  ExpectEndedClean(run, "q");
}

// Signals and Ctrl+C in the picture modes: the image deleted, the screen
// and modes given back.
TEST_F(TerminalGraphicsTest, EveryWayOutGivesTheTerminalBack) {
  struct Case {
    const char* mode;
    int sig;  // 0: Ctrl+C typed
  } cases[] = {{"kitty", SIGTERM}, {"sixel", SIGHUP}, {"kitty", 0}, {"sixel", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + (c.sig ? strsignal(c.sig) : "Ctrl+C"));
    PtyRun run(ProgramPath(3), {"--display=terminal", std::string("--terminal-graphics=") + c.mode},
               scratch_.dir, 100, 40, TerminalEnvironment(), 800, 640);
    ASSERT_TRUE(run.WaitForOutput(c.mode[0] == 'k' ? kKittyImage : kSixelImage));
    if (c.sig) run.Signal(c.sig);
    else run.Type("\x03");
    const ProgramState end = run.WaitForChange();
    EXPECT_EQ(end.kind, c.sig ? ProgramState::Signalled : ProgramState::Exited);
    const std::string& out = run.Output();
    const size_t left = out.rfind(kLeave);
    ASSERT_NE(left, std::string::npos);
    if (c.mode[0] == 'k') {
      const size_t deleted = out.rfind(kKittyDelete);
      ASSERT_NE(deleted, std::string::npos);
      EXPECT_LT(deleted, left);
    }
    EXPECT_TRUE(SameModes(run.Modes(), run.InitialModes()));
  }
}

}  // namespace
}  // namespace terminal_test
