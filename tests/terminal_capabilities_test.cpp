// What a terminal can show, from its database entry, the environment and
// the locale: which terminals have no terminal display, the colours used,
// and the characters.
#include "platform/backends/terminal/capabilities.h"
#include "platform/backends/terminal/scene_frame.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

using encode::TerminalColours;

TEST(TerminalCapabilities, EntryEnvironmentAndLocaleDecide) {
  const TerminalEntry xterm{true, true, 8, false}, xterm256{true, true, 256, false},
      xterm16{true, true, 16, false}, direct{true, true, 256, true}, dumb{true, false, 0, false},
      vt100{true, true, 0, false}, missing{};
  struct Case {
    const char* what;
    TerminalEntry entry;
    TerminalSetting setting;
    bool usable;
    TerminalColours colours;
    bool utf8;
  };
  const Case cases[] = {
      {"TERM unset", missing, {"", "", false, false, true}, false, {}, false},
      {"TERM=dumb", dumb, {"dumb", "truecolor", false, false, true}, false, {}, false},
      {"an unknown TERM", missing, {"nosuch", "", false, false, true}, false, {}, false},
      {"no colours", vt100, {"vt100", "", false, false, true}, false, {}, false},
      {"8 colours", xterm, {"xterm", "", false, false, true}, true, TerminalColours::Basic8, true},
      {"16 colours", xterm16, {"xterm-16color", "", false, false, false}, true, TerminalColours::Basic16, false},
      {"256 colours", xterm256, {"xterm-256color", "", false, false, true}, true, TerminalColours::Palette256, true},
      {"24-bit announced", xterm256, {"xterm-256color", "truecolor", false, false, true}, true, TerminalColours::Direct, true},
      {"24-bit announced the other way", xterm, {"xterm", "24bit", false, false, true}, true, TerminalColours::Direct, true},
      {"24-bit in the entry (RGB or Tc)", direct, {"xterm-direct", "", false, false, true}, true, TerminalColours::Direct, true},
      {"inside screen, announced: not believed", xterm256, {"screen-256color", "truecolor", true, false, true}, true, TerminalColours::Palette256, true},
      {"inside screen, its entry saying so", direct, {"screen-direct", "truecolor", true, false, true}, true, TerminalColours::Direct, true},
      {"inside tmux, announced", xterm256, {"tmux-256color", "truecolor", false, true, true}, true, TerminalColours::Direct, true},
      {"the C locale: ASCII", xterm256, {"xterm-256color", "", false, false, false}, true, TerminalColours::Palette256, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TerminalKind kind = JudgeTerminal(c.entry, c.setting);
    EXPECT_EQ(kind.usable, c.usable);
    if (!c.usable) {
      EXPECT_NE(kind.refusal.find("TERM"), std::string::npos) << kind.refusal;
      if (!c.setting.term.empty()) {
        EXPECT_NE(kind.refusal.find(c.setting.term), std::string::npos);
      }
      continue;
    }
    EXPECT_EQ(kind.colours, c.colours);
    EXPECT_EQ(kind.utf8, c.utf8);
  }
}

// The database as installed: dumb cannot move its cursor, xterm-256color can
// in 256 colours, and a name it does not hold is no entry.
TEST(TerminalCapabilities, TheDatabaseIsRead) {
  const TerminalEntry dumb = ReadTerminalEntry("dumb");
  EXPECT_TRUE(dumb.found);
  EXPECT_FALSE(dumb.addressable);
  const TerminalEntry xterm = ReadTerminalEntry("xterm-256color");
  EXPECT_TRUE(xterm.found);
  EXPECT_TRUE(xterm.addressable);
  EXPECT_EQ(xterm.colours, 256);
  EXPECT_FALSE(ReadTerminalEntry("no-such-terminal-kind").found);
  EXPECT_FALSE(ReadTerminalEntry("").found);
  EXPECT_FALSE(ReadTerminalEntry(nullptr).found);
}

// The texts as a terminal of each kind is sent them: control characters
// never, and on an ASCII terminal nothing beyond ASCII, cut at the columns
// the likenesses take.
TEST(TerminalCapabilities, TextsInTheTerminalsCharacters) {
  struct Case {
    std::string line;
    int columns;
    bool ascii;
    std::string sent;
  } cases[] = {
      {"speed 1.00\u00D7  render 12 \u00B5s", 40, false, "speed 1.00\u00D7  render 12 \u00B5s"},
      {"speed 1.00\u00D7  render 12 \u00B5s", 40, true, "speed 1.00x  render 12 us"},
      {"a\x1b[2Jb\x07", 40, false, "a?[2Jb?"},
      {"wait\u2026", 6, true, "wait"},  // the three dots would pass the sixth column
      {"wait\u2026", 7, true, "wait..."},
      {"\u2190 \u2192", 10, true, "<- ->"},
  };
  for (const Case& c : cases) EXPECT_EQ(TerminalText(c.line, c.columns, c.ascii), c.sent) << c.line;
}

// A picture passes through tmux in its passthrough string, every ESC doubled.
TEST(TerminalCapabilities, ThroughTmuxDoublesEveryEscape) {
  EXPECT_EQ(ThroughTmux("\x1bPq#0\x1b\\"), "\x1bPtmux;\x1b\x1bPq#0\x1b\x1b\\\x1b\\");
  EXPECT_EQ(ThroughTmux(""), "\x1bPtmux;\x1b\\");
}

}  // namespace
}  // namespace platform
