// The terminal display end to end: the programs on pseudo-terminals, keys
// typed, signals sent, the terminal's output and modes looked at.
#include <gtest/gtest.h>

#include <chrono>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/flight_frames.h"
#include "tests/process.h"
#include "tests/scratch.h"
#include "tests/terminal_pty.h"

namespace terminal_test {
namespace {

using testing_support::ProgramPath;

std::vector<std::string> Environment(bool direct) {
  return direct ? TerminalEnvironment({"COLORTERM=truecolor"}) : TerminalEnvironment();
}

// A 256 × 256 texture of bands in the 32 base colours, with a bright palette,
// so that the flight shows a picture rather than black.
void WriteTexture(const std::filesystem::path& path) {
  std::string file(128, '\0');
  file[0] = 10, file[1] = 5, file[2] = 1, file[3] = 8;  // PCX, version 5, run-length, 8 bits
  file[8] = file[9] = file[10] = file[11] = char(255);  // x and y maximum: 255
  file[65] = 1, file[66] = 0, file[67] = 1;             // one plane of 256 bytes a line
  for (int a = 0; a < 256; ++a) {
    for (int d = 0; d < 256; ++d) file.push_back(char((a / 8 + d / 16) % 32));  // literal bytes
  }
  file.push_back(char(0x0C));
  for (int i = 0; i < 256; ++i) {
    file.push_back(char(i < 32 ? 255 - i * 6 : 0));
    file.push_back(char(i < 32 ? i * 8 : 0));
    file.push_back(char(i < 32 ? 128 : 0));
  }
  std::ofstream(path, std::ios::binary) << file;
}

class TerminalBackendTest : public testing_support::ScratchTest {
 protected:
  void SetUp() override { WriteTexture(scratch_.dir / "texmap.pcx"); }
};

// Waits for the graphics mode and a whole first frame; returns where the
// graphics mode began in the output.
size_t WaitForFrame(PtyRun& run, size_t from = 0) {
  EXPECT_TRUE(run.WaitForOutput(kEnter, from)) << "never entered the alternate screen";
  const size_t entered = run.Output().find(kEnter, from);
  if (entered == std::string::npos) return from;
  EXPECT_TRUE(run.WaitForOutput(kBlock, entered)) << "no half-block cell";
  EXPECT_TRUE(run.WaitForOutput(kUpdateEnd, entered)) << "no whole update";
  return entered;
}

// The terminal is back on its main screen, with the cursor shown, after the
// last frame.
void ExpectMainScreen(const std::string& out) {
  const size_t left = out.rfind(kLeave);
  ASSERT_NE(left, std::string::npos) << "the alternate screen was never left";
  EXPECT_GT(left, out.rfind(kEnter));
  EXPECT_GT(left, out.rfind(kUpdate));
  EXPECT_GT(out.rfind(kCursorShown), out.rfind(kCursorHidden));
}

void ExpectFlightModes(const termios& modes) {
  EXPECT_EQ(modes.c_lflag & ICANON, 0u) << "input still canonical";
  EXPECT_EQ(modes.c_lflag & ECHO, 0u) << "input still echoed";
  EXPECT_NE(modes.c_lflag & ISIG, 0u) << "Ctrl+C would not be a break";
  EXPECT_EQ(modes.c_iflag & IXON, 0u) << "Ctrl+S would stop the output";
}

// Distinct colour escapes of the given form in `out`: a picture has many, a
// black screen one.
size_t ColourEscapes(const std::string& out, bool direct) {
  const std::string form = direct ? "8;2;" : "8;5;";
  std::set<std::string> distinct;
  for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 1)) {
    const size_t end = out.find('m', at);
    if (end == std::string::npos) break;
    const std::string escape = out.substr(at + 2, end - at - 2);
    if (escape.size() > 5 && (escape[0] == '3' || escape[0] == '4') &&
        escape.compare(1, 4, form) == 0 &&
        escape.find_first_not_of("0123456789;") == std::string::npos) {
      distinct.insert(escape);
    }
  }
  return distinct.size();
}

// The report after the alternate screen was left: "FRAME RATE:" and the rate
// with four decimals on line 1, then exactly `rest`. The rate, or -1 when the
// report is not that.
double ReportedRate(const std::string& report, const std::string& rest) {
  const std::string head = "FRAME RATE:";
  const size_t point = report.find('.');
  if (report.compare(0, head.size(), head) != 0 || point == std::string::npos ||
      point == head.size() || point + 5 > report.size() ||
      report.substr(point + 5) != "\r\n" + rest) {
    return -1;
  }
  const std::string rate = report.substr(head.size(), point + 5 - head.size());
  if (rate.find_first_not_of("0123456789.") != std::string::npos) return -1;
  return std::atof(rate.c_str());
}

// Each program: the picture in the alternate screen, a key ends the flight,
// the report is on the main screen, the modes are as they were and the key
// is still there for the shell.
TEST_F(TerminalBackendTest, KeyEndsTheFlightWithTheReportOnTheMainScreen) {
  struct Case {
    int program;
    bool direct;           // the terminal announces 24-bit colour
    bool paced;            // waits for the refresh: at most about 60 frames a second
    const char* secondLine;  // of the report, with its line end
  } cases[] = {
      {1, false, true, "test64\r\n"}, {2, true, true, "test64\r\n"},
      {3, false, false, "test64\r\n"}, {4, true, false, "test64\r\n"},
      {5, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("tunnel" + std::to_string(c.program));
    PtyRun run(ProgramPath(c.program), {"--display=terminal"}, scratch_.dir, 160, 50,
               Environment(c.direct));
    const size_t entered = WaitForFrame(run);
    EXPECT_NE(run.Output().find(kCursorHidden, entered), std::string::npos);
    ExpectFlightModes(run.Modes());
    // 90 updates: a second and a half at 60 a second, long enough for the
    // rate to be measured to a few per cent.
    size_t at = entered;
    for (int k = 0; k < 90 && run.WaitForOutput(kUpdate, at); ++k) {
      at = run.Output().find(kUpdate, at) + 1;
    }
    EXPECT_GE(ColourEscapes(run.Output(), c.direct), 8u) << "no picture";

    run.Type("q");
    const ProgramState end = run.WaitForChange();
    ASSERT_EQ(end.kind, ProgramState::Exited);
    EXPECT_EQ(end.value, 0);
    const std::string& out = run.Output();
    ExpectMainScreen(out);
    const std::string report = out.substr(out.rfind(kLeave) + sizeof kLeave - 1);
    const double rate = ReportedRate(report, c.secondLine);
    EXPECT_GT(rate, 0) << report;
    if (c.paced) {
      EXPECT_LE(rate, 70.0) << "frames not paced by the terminal";
    }
    EXPECT_TRUE(SameModes(run.Modes(), run.InitialModes())) << "terminal modes not restored";
    EXPECT_EQ(run.TakeWaitingInput(), "q") << "the key was not left for the shell";
  }
}

// A recording made in the terminal holds every frame of the flight, whatever
// the terminal was shown of them.
TEST_F(TerminalBackendTest, RecordsEveryFrame) {
  const std::string gif = (scratch_.dir / "terminal.gif").string();
  PtyRun run(ProgramPath(3), {"--display=terminal", "--frames=7", "--record=" + gif}, scratch_.dir, 80, 24,
             Environment(true));
  const ProgramState end = run.WaitForChange();
  ASSERT_EQ(end.kind, ProgramState::Exited);
  EXPECT_EQ(end.value, 0);
  ExpectMainScreen(run.Output());
  testing_support::Gif recorded;
  std::string error;
  ASSERT_TRUE(testing_support::ReadGif(gif, &recorded, &error)) << error;
  EXPECT_EQ(recorded.frames.size(), 7u);
  testing_support::ExpectRecordedFlight(recorded, 3, (scratch_.dir / "texmap.pcx").string(), 1, 1);
}

// A terminal that takes nothing for three seconds: the paced program reports
// the few updates the user saw; the unpaced one flies on regardless, many
// times as fast.
TEST_F(TerminalBackendTest, AStalledTerminalHoldsTheRefreshButNotTheFlight) {
  auto stalledRate = [this](int program) {
    PtyRun run(ProgramPath(program), {"--display=terminal"}, scratch_.dir, 160, 50, Environment(true));
    WaitForFrame(run);
    sleep(3);  // nothing read meanwhile: the terminal's buffer fills and stays full
    run.Type("q");
    const ProgramState end = run.WaitForChange();
    EXPECT_EQ(end.kind, ProgramState::Exited);
    const std::string& out = run.Output();
    ExpectMainScreen(out);
    const std::string report = out.substr(out.rfind(kLeave) + sizeof kLeave - 1);
    return ReportedRate(report, "test64\r\n");
  };
  const double paced = stalledRate(1), unpaced = stalledRate(3);
  EXPECT_GT(paced, 0);
  EXPECT_LE(paced, 40) << "more updates than the stalled terminal took: " << paced;
  EXPECT_GT(unpaced, 10 * paced) << "the unpaced flight was held by the terminal: " << unpaced;
}

TEST_F(TerminalBackendTest, CtrlCIsTheKeyboardBreak) {
  PtyRun run(ProgramPath(3), {"--display=terminal"}, scratch_.dir, 80, 24, Environment(false));
  WaitForFrame(run);
  run.Type("\x03");
  const ProgramState end = run.WaitForChange();
  ASSERT_EQ(end.kind, ProgramState::Exited);
  EXPECT_EQ(end.value, 255);
  const std::string& out = run.Output();
  ExpectMainScreen(out);
  const std::string report = out.substr(out.rfind(kLeave) + sizeof kLeave - 1);
  EXPECT_GT(ReportedRate(report, "^C\r\n"), 0) << report;
  EXPECT_TRUE(SameModes(run.Modes(), run.InitialModes()));
}

// A signal that ends the program mid-flight leaves the terminal as it was.
TEST_F(TerminalBackendTest, TerminationSignalsRestoreTheTerminal) {
  struct Case {
    int sig;
    int program;
  } cases[] = {{SIGTERM, 3}, {SIGHUP, 1}, {SIGQUIT, 4}, {SIGUSR1, 2}, {SIGALRM, 5}, {SIGPIPE, 3},
               {SIGPROF, 1}, {SIGRTMIN + 1, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(strsignal(c.sig));
    PtyRun run(ProgramPath(c.program), {"--display=terminal"}, scratch_.dir, 160, 50, Environment(true));
    WaitForFrame(run);
    run.Signal(c.sig);
    ExpectEndedWithModesBack(run, ProgramState::Signalled, c.sig);
    ExpectMainScreen(run.Output());
  }
}

// A terminal that stops taking output (Ctrl+S, a hung link) as the flight
// ends: the program waits to put it back, and an ending signal still ends it,
// with the terminal's input modes as they were.
TEST_F(TerminalBackendTest, AnEndingSignalEndsTheProgramWhileTheTerminalTakesNothing) {
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    PtyRun run(ProgramPath(3), {"--display=terminal", "--terminal-graphics=blocks", "--frames=300"}, scratch_.dir,
               200, 60, Environment(true));
    WaitForFrame(run);
    run.Stall();
    ASSERT_EQ(run.WaitForChange(1000).kind, ProgramState::Running) << "not waiting for the terminal";
    run.Signal(sig);
    // The terminal stays stopped: one that waited for it would never end.
    const ProgramState end = run.WaitForChange(5000);
    ASSERT_EQ(end.kind, ProgramState::Signalled);
    EXPECT_EQ(end.value, sig);
    EXPECT_TRUE(SameModes(run.Modes(), run.InitialModes())) << "terminal modes not restored";
  }
}

// Ctrl+Z gives the shell a sane terminal; "fg" brings the picture back.
TEST_F(TerminalBackendTest, CtrlZStopsWithTheTerminalRestoredAndContinues) {
  PtyRun run(ProgramPath(2), {"--display=terminal"}, scratch_.dir, 120, 40, Environment(false));
  WaitForFrame(run);
  run.Type("\x1a");
  const ProgramState stopped = run.WaitForChange();
  ASSERT_EQ(stopped.kind, ProgramState::Stopped);
  EXPECT_EQ(stopped.value, SIGTSTP);
  ExpectMainScreen(run.Output());
  EXPECT_TRUE(SameModes(run.Modes(), run.InitialModes())) << "modes not restored while stopped";

  // Resized while stopped, when the news goes to the shell: the picture comes
  // back whole at the new size (100 × 30: first cell at row 1, column 11).
  run.Resize(100, 30);
  const size_t mark = run.Output().size();
  run.Continue();
  const size_t entered = WaitForFrame(run, mark);
  EXPECT_TRUE(run.WaitForOutput("\x1b[2J\x1b[1;11H", entered))
      << "the picture was not drawn whole again at the new size";
  ExpectFlightModes(run.Modes());

  run.Type("x");
  ExpectEndedWithModesBack(run, ProgramState::Exited, 0);
  ExpectMainScreen(run.Output());
}

// After a resize the next frame clears and draws the picture centred anew:
// 100 × 30 puts its first cell at row 1, column 11.
TEST_F(TerminalBackendTest, ResizeIsFollowed) {
  PtyRun run(ProgramPath(3), {"--display=terminal"}, scratch_.dir, 160, 50, Environment(false));
  WaitForFrame(run);
  const size_t mark = run.Output().size();
  run.Resize(100, 30);
  EXPECT_TRUE(run.WaitForOutput("\x1b[2J\x1b[1;11H", mark));
  run.Type("q");
  EXPECT_EQ(run.WaitForChange().kind, ProgramState::Exited);
}

// A storm of resizes never stands for the refresh: tunnel1 still presents
// at the terminal's cadence of 60 updates a second.
TEST_F(TerminalBackendTest, ResizesDoNotHastenTheRefresh) {
  for (const char* graphics : {"--terminal-graphics=blocks", "--terminal-graphics=sixel"}) {
    SCOPED_TRACE(graphics);
    PtyRun run(ProgramPath(1), {"--display=terminal", graphics, "--frames=240"}, scratch_.dir, 120, 40,
               Environment(true));
    ASSERT_TRUE(run.WaitForOutput(kEnter));
    ProgramState state;
    for (int i = 0; (state = run.WaitForChange(4)).kind == ProgramState::Running && i < 20000; ++i) {
      run.Resize(i % 2 ? 120 : 110, 40);  // about 200 a second
    }
    ASSERT_EQ(state.kind, ProgramState::Exited);
    const std::string& out = run.Output();
    const std::string report = out.substr(out.rfind(kLeave) + sizeof kLeave - 1);
    const double rate = ReportedRate(report, "test64\r\n");
    EXPECT_GT(rate, 0) << report;
    EXPECT_LT(rate, 62) << report;
  }
}

TEST_F(TerminalBackendTest, AskingForTheTerminalWithoutOneFails) {
  const std::filesystem::path errors = scratch_.dir / "errors";
  const std::string command = ProgramPath(1) + " --display=terminal </dev/null >/dev/null 2>" +
                              errors.string();
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  std::ifstream in(errors);
  const std::string message((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(message.find("terminal"), std::string::npos) << message;
}

// Headless on a terminal, the keyboard is still the terminal's: Ctrl+Z gives
// the shell its modes back, "fg" takes the flight's again, a key ends it.
TEST_F(TerminalBackendTest, HeadlessOnATerminalStopsWithItsModesRestored) {
  PtyRun run(ProgramPath(3), {"--display=none"}, scratch_.dir, 80, 24, Environment(false));
  const auto inFlight = [&run] { return (run.Modes().c_lflag & ICANON) == 0; };
  WaitUntil(inFlight);
  ASSERT_TRUE(inFlight()) << "the flight's input modes never came";
  run.Type("\x1a");
  const ProgramState stopped = run.WaitForChange();
  ASSERT_EQ(stopped.kind, ProgramState::Stopped);
  EXPECT_TRUE(SameModes(run.Modes(), run.InitialModes())) << "modes not restored while stopped";
  run.Continue();
  WaitUntil(inFlight);
  ExpectFlightModes(run.Modes());
  run.Type("x");
  ExpectEndedWithModesBack(run, ProgramState::Exited, 0);
}

}  // namespace
}  // namespace terminal_test
