// tunnel-explore on a pseudo-terminal of its own, as a user runs it from a
// shell: the on-screen display written as the terminal's text under a
// picture of half blocks, keys that step through time and move the
// inspector's pixel, s saving the program's own frame, the ingredient keys
// saving what --recipe draws, the help in pages on a small terminal, and the
// terminal given back as it was found after q, Ctrl+C and SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "explore/keys.h"
#include "tests/process.h"
#include "tests/scratch.h"
#include "tests/terminal_pty.h"
#include "tests/texture_test_support.h"

namespace terminal_test {
namespace {

namespace fs = std::filesystem;

class ExploreTerminal : public testing_support::ScratchTest {
 protected:
  void SetUp() override { CopyTexture(); }

  std::unique_ptr<PtyRun> Start(const std::vector<std::string>& extra, int columns = 120, int rows = 40) {
    std::vector<std::string> args{"--display=terminal", "--terminal-graphics=blocks"};
    args.insert(args.end(), extra.begin(), extra.end());
    return std::make_unique<PtyRun>(texture_test::ToolPath("tunnel-explore"), args, scratch_.dir.string(),
                                    columns, rows, TerminalEnvironment({"COLORTERM=truecolor"}), 1200, 800);
  }
};

TEST_F(ExploreTerminal, KeysStepTheInspectorMovesAndSSaves) {
  auto run = Start({"--paused", "--frame=50"});
  ASSERT_TRUE(run->WaitForOutput("frame 50  speed 1.00×  paused"));
  size_t before = run->Output().size();
  run->Type(".");
  ASSERT_TRUE(run->WaitForOutput("frame 51  speed 1.00×  paused", before));
  before = run->Output().size();
  run->Type("i\x1b[C\x1b[C\x1b[A");  // the inspector, its pixel right twice and up once
  ASSERT_TRUE(run->WaitForOutput("x 162 y 99  block 20,12", before));
  before = run->Output().size();
  run->Type("s");
  ASSERT_TRUE(run->WaitForOutput("saved tunnel3-51.png", before));
  before = run->Output().size();
  run->Type("z");
  ASSERT_TRUE(run->WaitForOutput("? for keys", before));
  run->Type("q");
  ExpectGivenBack(*run, ProgramState::Exited, 0);

  const auto program = testing_support::RunProcess(
      {testing_support::ProgramPath(3), "--display=none", "--frames=51", "--screenshot=p.png"}, InDir());
  ASSERT_EQ(program.exitCode, 0);
  EXPECT_TRUE(texture_test::ReadBytes(scratch_.dir / "tunnel3-51.png") ==
              texture_test::ReadBytes(scratch_.dir / "p.png"));
}

// A name that is a link leading nowhere is not free: s takes the next name
// and writes nothing where the link leads.
TEST_F(ExploreTerminal, SNeverWritesThroughADanglingLink) {
  fs::create_directory(scratch_.dir / "elsewhere");
  fs::create_symlink("elsewhere/planted.png", scratch_.dir / "tunnel3-51.png");
  auto run = Start({"--paused", "--frame=51"});
  ASSERT_TRUE(run->WaitForOutput("frame 51  speed 1.00×  paused"));
  const size_t before = run->Output().size();
  run->Type("s");
  ASSERT_TRUE(run->WaitForOutput("saved tunnel3-51-1.png", before));
  run->Type("q");
  ExpectGivenBack(*run, ProgramState::Exited, 0);
  EXPECT_FALSE(fs::exists(scratch_.dir / "elsewhere" / "planted.png"));
  EXPECT_TRUE(fs::is_symlink(scratch_.dir / "tunnel3-51.png"));
  EXPECT_TRUE(fs::is_regular_file(scratch_.dir / "tunnel3-51-1.png"));
}

// G, F, R and C change one ingredient at the same frame, a digit goes back
// to a program, and each picture s saves is the one --recipe draws, under
// the recipe's name; the display names each recipe.
TEST_F(ExploreTerminal, IngredientKeysChangeOneIngredientAtATime) {
  auto run = Start({"--paused", "--frame=40"});
  ASSERT_TRUE(run->WaitForOutput("tunnel3 = coarse,normalised,swing,packed-angle-low"));
  size_t before = run->Output().size();
  run->Type("G");
  ASSERT_TRUE(run->WaitForOutput("fine,normalised,swing,packed-angle-low = tunnel3 with grid fine",
                                 before));
  // The next fill, then cast rays and the growing camera; back to tunnel3.
  run->Type("sFsRCs3sq");
  ExpectGivenBack(*run, ProgramState::Exited, 0);
  const struct {
    const char* file;
    const char* recipe;
  } saved[] = {
      {"fine,normalised,swing,packed-angle-low-40.png", "fine,normalised,swing,packed-angle-low"},
      {"fine,normalised,swing,packed-depth-low-40.png", "fine,normalised,swing,packed-depth-low"},
      {"fine,cast,grow,packed-depth-low-40.png", "fine,cast,grow,packed-depth-low"},
      {"tunnel3-40.png", "tunnel3"},
  };
  for (const auto& s : saved) {
    const auto headless = testing_support::RunProcess(
        {texture_test::ToolPath("tunnel-explore"), "--display=none", "--frames=1", "--frame=40",
         std::string("--recipe=") + s.recipe, "--screenshot=shot.png"},
        InDir());
    ASSERT_EQ(headless.exitCode, 0) << headless.err;
    EXPECT_TRUE(texture_test::ReadBytes(scratch_.dir / s.file) ==
                texture_test::ReadBytes(scratch_.dir / "shot.png"))
        << s.file;
  }
}

// On a terminal of 80 × 24 the help is too tall for the picture's rows: it
// comes in pages, each saying which it is, that PageDown turns (past the
// last, to the first) and PageUp turns back; every key's line is on one.
TEST_F(ExploreTerminal, TooTallAHelpComesInPages) {
  auto run = Start({"--paused"}, 80, 24);
  ASSERT_TRUE(run->WaitForOutput("paused"));
  const size_t from = run->Output().size();
  run->Type("?");
  ASSERT_TRUE(run->WaitForOutput("page 1 of ", from));
  const int pages = std::atoi(run->Output().c_str() + run->Output().find("page 1 of ", from) + 10);
  ASSERT_GE(pages, 2);
  const auto page = [&](int p) { return "page " + std::to_string(p) + " of " + std::to_string(pages); };
  for (int p = 2; p <= pages; ++p) {
    run->Type("\x1b[6~");
    ASSERT_TRUE(run->WaitForOutput(page(p), from));
  }
  const std::string shown = run->Output().substr(from);
  for (const explore::Binding& b : explore::Bindings()) {
    EXPECT_NE(shown.find(b.help), std::string::npos) << b.keys << " is on no page";
  }
  size_t before = run->Output().size();
  run->Type("\x1b[6~");
  ASSERT_TRUE(run->WaitForOutput(page(1), before));
  before = run->Output().size();
  run->Type("\x1b[5~");
  ASSERT_TRUE(run->WaitForOutput(page(pages), before));
  run->Type("q");
  ExpectGivenBack(*run, ProgramState::Exited, 0);
}

TEST_F(ExploreTerminal, GivenBackOnEveryWayOut) {
  const struct {
    const char* what;
    void (*end)(PtyRun& run);
    ProgramState::Kind kind;
    int value;
  } ends[] = {
      {"q", [](PtyRun& run) { run.Type("q"); }, ProgramState::Exited, 0},
      {"Esc", [](PtyRun& run) { run.Type("\x1b"); }, ProgramState::Exited, 0},
      {"Ctrl+C", [](PtyRun& run) { run.Type("\x03"); }, ProgramState::Exited, 255},
      {"SIGTERM", [](PtyRun& run) { run.Signal(SIGTERM); }, ProgramState::Signalled, SIGTERM},
  };
  for (const auto& e : ends) {
    SCOPED_TRACE(e.what);
    auto run = Start({});  // playing: the wait between frames is cut short too
    ASSERT_TRUE(run->WaitForOutput("pictures/s"));
    e.end(*run);
    ExpectGivenBack(*run, e.kind, e.value);
  }
}

// Random bytes in random order, keys that end it among them (q, Escape,
// Ctrl+C), Ctrl+Z, Ctrl+S and Ctrl+Q, broken UTF-8 and cut sequences: however
// the run ends, the terminal is given back (main screen, cursor, modes).
// Twelve runs here; more by hand with --gtest_repeat and
// --gtest_random_seed.
TEST_F(ExploreTerminal, RandomBytesAlwaysGiveTheTerminalBack) {
  const std::string pick = std::string("q\x1b\x03\x1a\x13\x11[O~;1\xe5\xc3\x80 ip.,") + '\0';
  // Another sequence for each --gtest_random_seed, for a longer soak by hand.
  uint32_t seed = 12345 + uint32_t(testing::UnitTest::GetInstance()->random_seed());
  const auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
  for (int run = 0; run < 12; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    auto program = Start({}, 80, 24);
    ASSERT_TRUE(program->WaitForOutput("pictures/s"));
    ProgramState state;
    std::string typed;  // what was typed, and "|" where the program was continued
    for (int burst = 0; burst < 6 && state.kind != ProgramState::Exited && state.kind != ProgramState::Signalled;
         ++burst) {
      std::string bytes;
      for (int k = int(next() % 8) + 1; k > 0; --k) {
        bytes += (next() % 4 == 0) ? char(next() & 0xFF) : pick[next() % pick.size()];
      }
      program->Type(bytes);
      typed += bytes;
      state = program->WaitForChange(int(next() % 150));
      if (state.kind == ProgramState::Stopped) {
        typed += '|';
        EXPECT_TRUE(SameModes(program->Modes(), program->InitialModes())) << "modes not restored while stopped";
        program->Continue();
        state = ProgramState{};
      }
    }
    // Then q (after Ctrl+Q, and after a stop that came late, fg).
    for (int tries = 0; tries < 3 && state.kind != ProgramState::Exited && state.kind != ProgramState::Signalled;
         ++tries) {
      if (state.kind == ProgramState::Stopped) program->Continue();
      program->Type("\x11q");
      state = program->WaitForChange(5000);
    }
    ASSERT_TRUE(state.kind == ProgramState::Exited || state.kind == ProgramState::Signalled)
        << "still running after q, having been typed " << testing::PrintToString(typed);
    ExpectGivenBack(*program, state.kind, state.value);
  }
}

}  // namespace
}  // namespace terminal_test
