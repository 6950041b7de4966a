// Programs started as background jobs on a terminal ("&"): the terminal
// belongs to the foreground job, so they neither set its modes nor read its
// keys, and a headless flight with an end runs to it instead of being
// stopped for touching the terminal. Continued in the foreground ("fg"),
// a program takes the keyboard as a foreground one does.
#include <gtest/gtest.h>

#include <signal.h>
#include <termios.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/process.h"
#include "tests/scratch.h"
#include "tests/terminal_pty.h"

namespace terminal_test {
namespace {

using testing_support::ProgramPath;

class TerminalBackgroundTest : public testing_support::ScratchTest {
 protected:
  PtyRun Start(int program, const std::vector<std::string>& args) {
    return PtyRun(ProgramPath(program), args, scratch_.dir, 80, 24, TerminalEnvironment(), 0, 0,
                  PtyRun::Background);
  }
};

bool InFlightModes(const termios& modes) { return (modes.c_lflag & (ICANON | ECHO)) == 0; }

TEST_F(TerminalBackgroundTest, HeadlessFlightsRunToTheirEndWithTheTerminalUntouched) {
  const struct {
    int program;
    std::vector<std::string> args;
    const char* file;  // written at the end, or nullptr
  } cases[] = {
      {3, {"--display=none", "--frames=300"}, nullptr},
      {1, {"--display=none", "--frames=20"}, nullptr},
      {3, {"--display=none", "--frames=300", "--record=x.gif"}, "x.gif"},
      {5, {"--display=none", "--frames=10", "--screenshot=x.png"}, "x.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    std::filesystem::remove_all(scratch_.dir / "x.gif");
    std::filesystem::remove_all(scratch_.dir / "x.png");
    PtyRun run = Start(c.program, c.args);
    run.Type("k\n");  // the foreground job's key, not the flight's
    const ProgramState end = run.WaitForChange();
    ASSERT_EQ(end.kind, ProgramState::Exited)
        << (end.kind == ProgramState::Stopped ? "stopped by signal " : "state ") << end.value;
    EXPECT_EQ(end.value, 0);
    EXPECT_NE(run.Output().find("FRAME RATE:"), std::string::npos) << run.Output();
    EXPECT_TRUE(SameModes(run.Modes(), run.InitialModes()));
    EXPECT_EQ(run.TakeWaitingInput(), "k\n") << "the key was taken from the foreground job";
    if (c.file) {
      EXPECT_TRUE(std::filesystem::exists(scratch_.dir / c.file));
    }
  }
}

// A free flight in the background is not ended by keys typed to the shell;
// stopped and continued in the foreground, it takes the flight's modes, a
// key ends it, and the modes are put back.
TEST_F(TerminalBackgroundTest, ContinuedInTheForegroundItTakesTheKeyboard) {
  PtyRun run = Start(3, {"--display=none"});
  run.Type("k\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(InFlightModes(run.Modes())) << "a background job set the terminal's modes";
  run.Signal(SIGTSTP);
  const ProgramState stopped = run.WaitForChange();
  ASSERT_EQ(stopped.kind, ProgramState::Stopped) << "state " << stopped.value;
  EXPECT_EQ(stopped.value, SIGTSTP) << "stopped for touching the terminal";
  EXPECT_EQ(run.TakeWaitingInput(), "k\n");  // the shell read its key
  EXPECT_TRUE(SameModes(run.Modes(), run.InitialModes()));

  run.Continue();
  ASSERT_TRUE(WaitUntil([&run] { return InFlightModes(run.Modes()); }))
      << "the foreground flight's modes never came";
  run.Type("x");
  ExpectEndedWithModesBack(run, ProgramState::Exited, 0);
}

}  // namespace
}  // namespace terminal_test
