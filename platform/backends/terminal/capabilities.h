// What the terminal can show, as every well-kept terminal program learns it:
// from the terminal database's entry that TERM names (ncurses' terminfo),
// COLORTERM, the locale's character set, and whether the program runs inside
// GNU screen (STY) or tmux (TMUX).
//
// - A terminal without cursor addressing (TERM dumb, unset, or not in the
//   database) or without colours has no terminal display.
// - Colours: 24-bit where COLORTERM says so (truecolor, 24bit) or the entry
//   has RGB or Tc — inside screen only where its entry says so, since screen
//   passes no 24-bit colour on whatever the terminal outside can do; else
//   the 256, 16 or 8 the entry gives.
// - Characters: the half block only where the locale's character set is
//   UTF-8; else ASCII alone.
#pragma once

#include <string>
#include <string_view>

#include "encode/terminal_cells.h"

namespace platform {

// What the terminal database says of a terminal.
struct TerminalEntry {
  bool found = false;        // the entry exists
  bool addressable = false;  // it can move the cursor anywhere (cup)
  int colours = 0;           // its colours (colors; 0 for none)
  bool direct = false;       // it says it shows 24-bit colour (RGB or Tc)
};

// The entry `term` names (nullptr or empty: none).
TerminalEntry ReadTerminalEntry(const char* term);

// What the program's environment says beside the entry.
struct TerminalSetting {
  std::string term;       // TERM, empty when unset
  std::string colorTerm;  // COLORTERM
  bool screen = false;    // inside GNU screen (STY)
  bool tmux = false;      // TMUX is set: inside tmux, or started from a shell that was
  bool utf8 = false;      // the locale's character set is UTF-8
};

// The setting of this process: its environment and its locale (LC_ALL,
// LC_CTYPE, LANG, as the C library reads them).
TerminalSetting ReadTerminalSetting();

struct TerminalKind {
  bool usable = false;
  std::string refusal;  // why not, as a sentence's end naming TERM
  encode::TerminalColours colours = encode::TerminalColours::Palette256;
  bool utf8 = false;
};

// What a terminal of `entry` in `setting` can show.
TerminalKind JudgeTerminal(const TerminalEntry& entry, const TerminalSetting& setting);

// Whether what the terminal named `ttyName` shows goes through tmux: it is
// the pane that the tmux server TMUX and TMUX_PANE name says, or its type
// `term` (TERM) is a pane's (tmux*, screen*: a terminal of sudo's or
// script's within a pane). Not when a terminal emulator started from a
// shell in tmux inherited them, nor when that server has ended. True when
// tmux cannot be asked at all (the environment is then believed).
bool TmuxOwnsTerminal(const char* ttyName, std::string_view term);

// Whether the tmux this process runs in passes escape sequences on to the
// terminal outside (its allow-passthrough option, as `tmux show-options`
// tells it within a second).
bool TmuxPassesThrough();

// `bytes` wrapped to pass through tmux to the terminal outside: in its
// passthrough string, every ESC doubled.
std::string ThroughTmux(std::string_view bytes);

}  // namespace platform
