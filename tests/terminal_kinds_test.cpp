// The terminal display on terminals of every kind, as a terminal emulator
// library (pyte) renders what the programs wrote, with no alternate screen
// (as GNU screen by default): TERM without cursor addressing refused before
// anything is written, the C locale in ASCII alone, GNU screen without
// 24-bit colour, the picture 4:3 on cells of several shapes, the screen
// clean at the end; and the explorer drawing only what changed, its status
// wrapped between fields at 80 × 24.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "tests/process.h"
#include "tests/scratch.h"
#include "tests/terminal_pty.h"
#include "tests/texture_test_support.h"

namespace terminal_test {
namespace {

using testing_support::ProgramPath;

struct Shown {
  std::vector<std::string> text;    // each row's characters
  std::vector<std::string> colour;  // each row's cells: '.' default background, 'c' coloured
  // The smallest box of coloured cells (columns, rows); 0 × 0 for none.
  int left = 0, top = 0, columns = 0, rows = 0;
};

class TerminalKinds : public testing_support::ScratchTest {
 protected:
  void SetUp() override {
    if (testing_support::RunProcess({"/usr/bin/python3", "-c", "import pyte"}).exitCode != 0) {
      GTEST_SKIP() << "pyte is not installed (apt-get install python3-pyte)";
    }
    CopyTexture();
  }

  // What a terminal of `columns` × `rows` shows after `bytes`.
  Shown Render(const std::string& bytes, int columns, int rows) {
    const std::string input = (scratch_.dir / "written").string();
    std::ofstream(input, std::ios::binary) << bytes;
    testing_support::ProcessOptions options;
    options.stdinPath = input;
    const auto rendered = testing_support::RunProcess(
        {"/usr/bin/python3", std::string(TUNNEL_SOURCE_DIR) + "/tests/render_terminal.py",
         std::to_string(columns), std::to_string(rows)},
        options);
    EXPECT_EQ(rendered.exitCode, 0) << rendered.err;
    Shown shown;
    int right = -1, bottom = -1;
    shown.left = columns;
    shown.top = rows;
    size_t at = 0;
    for (int y = 0; y < rows && at < rendered.out.size(); ++y) {
      const size_t end = rendered.out.find('\n', at);
      const std::string line = rendered.out.substr(at, end - at);
      at = end + 1;
      const size_t tab = line.rfind('\t');
      shown.text.push_back(line.substr(0, tab));
      shown.colour.push_back(line.substr(tab + 1));
      const std::string& cells = shown.colour.back();
      const size_t first = cells.find('c'), last = cells.rfind('c');
      if (first == std::string::npos) continue;
      shown.left = std::min(shown.left, int(first));
      right = std::max(right, int(last));
      shown.top = std::min(shown.top, y);
      bottom = y;
    }
    if (bottom >= 0) {
      shown.columns = right - shown.left + 1;
      shown.rows = bottom - shown.top + 1;
    }
    return shown;
  }
};

constexpr char kErase[] = "\x1b[H\x1b[2J";  // what the programs write before leaving

// Reads what the program writes for `ms` milliseconds.
void Watch(PtyRun& run, int ms) { run.WaitForOutput("\x01 never written", 0, ms); }

// The picture as the terminal showed it before it was erased, and the screen at the end.
struct Flight {
  ProgramState end;
  std::string output;
};

Flight Fly(const std::vector<std::string>& environment, const std::string& dir, int columns, int rows,
           int width = 0, int height = 0, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> args{"--display=terminal", "--terminal-graphics=blocks", "--frames=20"};
  args.insert(args.end(), extra.begin(), extra.end());
  PtyRun run(ProgramPath(1), args, dir, columns, rows, environment, width, height);
  Flight flight;
  flight.end = run.WaitForChange();
  flight.output = run.Output();
  return flight;
}

TEST_F(TerminalKinds, ATerminalThatCannotMoveItsCursorIsRefusedBeforeAnythingIsWritten) {
  for (const char* term : {"TERM=dumb", "TERM", "TERM=no-such-terminal"}) {
    SCOPED_TRACE(term);
    const Flight flight = Fly(TerminalEnvironment({term}), scratch_.dir.string(), 80, 24);
    EXPECT_EQ(flight.end.kind, ProgramState::Exited);
    EXPECT_EQ(flight.end.value, 1);
    EXPECT_NE(flight.output.find("TERM"), std::string::npos) << flight.output;
    EXPECT_EQ(flight.output.find('\x1b'), std::string::npos) << "written to the terminal";
  }
  // Not asked for, the terminal display is passed over as without a terminal.
  PtyRun run(ProgramPath(1), {"--frames=5"}, scratch_.dir.string(), 80, 24,
             TerminalEnvironment({"TERM=dumb", "DISPLAY", "WAYLAND_DISPLAY"}));
  const ProgramState end = run.WaitForChange();
  EXPECT_EQ(end.kind, ProgramState::Exited);
  EXPECT_EQ(end.value, 0) << run.Output();
  EXPECT_EQ(run.Output().find('\x1b'), std::string::npos);
}

// Each TERM and locale as its terminal shows it: a picture, in the colours
// and characters the terminal has, erased at the end.
TEST_F(TerminalKinds, EachTerminalGetsItsColoursAndCharacters) {
  struct Case {
    const char* what;
    std::vector<std::string> environment;
    const char* colourForm;  // what every colour escape is like
    bool ascii;
  } cases[] = {
      {"xterm-256color, UTF-8", {}, "8;5;", false},
      {"announced 24-bit", {"COLORTERM=truecolor"}, "8;2;", false},
      {"the C locale", {"LANG=C"}, "8;5;", true},
      {"no locale at all", {"LANG"}, "8;5;", true},
      {"xterm's 8 colours", {"TERM=xterm"}, "", false},
      {"inside GNU screen, 24-bit announced", {"TERM=screen-256color", "STY=1.pts-0.host", "COLORTERM=truecolor"}, "8;5;", false},
      {"inside GNU screen's 8 colours", {"TERM=screen", "STY=1.pts-0.host", "COLORTERM=truecolor"}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Flight flight = Fly(TerminalEnvironment(c.environment), scratch_.dir.string(), 80, 24);
    ASSERT_EQ(flight.end.kind, ProgramState::Exited);
    EXPECT_EQ(flight.end.value, 0);
    const std::string& out = flight.output;
    if (c.ascii) {
      EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](char b) { return (unsigned char)b < 0x80; }))
          << "a byte beyond ASCII";
    } else {
      EXPECT_NE(out.find(kBlock), std::string::npos);
    }
    // The picture's colours are all of one form: no 24-bit colour where the
    // terminal has none.
    if (std::string(c.colourForm) != "8;2;") {
      EXPECT_EQ(out.find("8;2;"), std::string::npos) << "24-bit colour sent";
    }
    if (std::string(c.colourForm).empty()) {
      EXPECT_EQ(out.find("8;5;"), std::string::npos) << "256 colours sent";
    }
    const size_t erased = out.rfind(kErase);
    ASSERT_NE(erased, std::string::npos);
    const Shown picture = Render(out.substr(0, erased), 80, 24);
    EXPECT_GE(picture.columns, 40) << "no picture";
    EXPECT_EQ(picture.rows, 24);
    // At the end only the report is left, on a clean screen.
    const Shown end = Render(out, 80, 24);
    EXPECT_EQ(end.columns, 0) << "the picture was left on the screen";
    EXPECT_NE(end.text[0].find("FRAME RATE"), std::string::npos) << end.text[0];
  }
}

// The picture is 4:3 on the cells the terminal reports, within a cell; in
// half blocks and in ASCII spaces.
TEST_F(TerminalKinds, ThePictureIsFourByThreeOnTheCellsShape) {
  struct Case {
    int cellWidth, cellHeight;
    bool told;  // the pixel size given with the terminal's size
  } cases[] = {{6, 13, true}, {9, 17, true}, {10, 20, true}, {8, 8, true}, {10, 20, false}};
  for (const Case& c : cases) {
    for (const char* locale : {"LANG=C.UTF-8", "LANG=C"}) {
      SCOPED_TRACE(std::to_string(c.cellWidth) + "x" + std::to_string(c.cellHeight) + " " + locale);
      const Flight flight = Fly(TerminalEnvironment({locale}), scratch_.dir.string(), 80, 24,
                                c.told ? 80 * c.cellWidth : 0, c.told ? 24 * c.cellHeight : 0);
      ASSERT_EQ(flight.end.kind, ProgramState::Exited);
      const Shown picture = Render(flight.output.substr(0, flight.output.rfind(kErase)), 80, 24);
      ASSERT_GT(picture.rows, 0);
      const double width = picture.columns * c.cellWidth, height = picture.rows * c.cellHeight;
      EXPECT_NEAR(width / height, 4.0 / 3.0, 4.0 / 3.0 * (1.0 / picture.columns + 1.0 / picture.rows))
          << picture.columns << " x " << picture.rows << " cells";
    }
  }
}

// The explorer draws a picture only when what it shows changed: playing at
// speed 1 at most one a frame (70 a second), paused none without input; its
// own figure counts what it drew. Its inspector line is wrapped between
// fields at 80 × 24, nothing lost.
TEST_F(TerminalKinds, TheExplorerDrawsOnlyWhatChanged) {
  const std::string explore = texture_test::ToolPath("tunnel-explore");
  {
    PtyRun run(explore, {"--display=terminal", "--terminal-graphics=blocks"}, scratch_.dir.string(), 80, 24,
               TerminalEnvironment());
    ASSERT_TRUE(run.WaitForOutput("pictures/s"));
    const size_t from = run.Output().size();
    Watch(run, 2000);
    const std::string during = run.Output().substr(from);
    size_t updates = 0;
    for (size_t at = during.find(kUpdate); at != std::string::npos; at = during.find(kUpdate, at + 1)) ++updates;
    EXPECT_LE(updates, 2 * 72u) << "pictures in 2 s of playing";
    EXPECT_GE(updates, 2u);
    // The figure said, once it has been a second: at most the flight's 70.
    std::string last;
    const std::string unit = " pictures/s";
    for (size_t at = during.find(unit); at != std::string::npos; at = during.find(unit, at + 1)) {
      size_t digits = at;
      while (digits > 0 && std::isdigit(static_cast<unsigned char>(during[digits - 1]))) --digits;
      if (digits < at) last = during.substr(digits, at - digits);
    }
    ASSERT_FALSE(last.empty());
    EXPECT_LE(std::stoi(last), 72);
    run.Type("q");
    ExpectGivenBack(run, ProgramState::Exited, 0);
  }
  {
    PtyRun run(explore, {"--display=terminal", "--terminal-graphics=blocks", "--paused"}, scratch_.dir.string(),
               80, 24, TerminalEnvironment());
    ASSERT_TRUE(run.WaitForOutput("paused"));
    Watch(run, 1000);  // what the first picture brings
    const size_t from = run.Output().size();
    Watch(run, 2000);
    EXPECT_EQ(run.Output().size(), from) << "drawn while paused with no input";
    run.Type("i");  // the inspector at the middle pixel
    ASSERT_TRUE(run.WaitForOutput("texels", from));
    Watch(run, 300);
    const std::string out = run.Output();
    const Shown shown = Render(out, 80, 24);
    std::string bottom;
    for (int y = 0; y < 24; ++y) {
      if (shown.colour[size_t(y)].find('c') != std::string::npos) continue;  // the picture's
      const std::string& text = shown.text[size_t(y)];
      EXPECT_EQ(text.find_last_not_of(' ') == std::string::npos ? ' ' : text.back(), ' ')
          << "row " << y << " reaches the last column: " << text;
      bottom += text + "\n";
    }
    for (const char* field : {"program angle", "exact angle", "distance", "texels"}) {
      EXPECT_NE(bottom.find(field), std::string::npos) << field << " lost from\n" << bottom;
    }
    run.Type("q");
    ExpectGivenBack(run, ProgramState::Exited, 0);
  }
}

}  // namespace
}  // namespace terminal_test
