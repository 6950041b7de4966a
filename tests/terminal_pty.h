// A program run on a pseudo-terminal of its own, as a user's shell runs it:
// a session leader holds the terminal and makes the program its foreground
// process group, so that Ctrl+C and Ctrl+Z reach the program, a stop is
// reported, and Continue() brings it back as "fg" would. Started in the
// background ("&"), the program has a group of its own and the leader keeps
// the terminal.
//
// Everything waits for a bounded time; the destructor kills what is left.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace terminal_test {

// What the programs write to a terminal.
inline constexpr char kEnter[] = "\x1b[?1049h";      // the alternate screen entered,
inline constexpr char kLeave[] = "\x1b[?1049l";      // and left
inline constexpr char kUpdate[] = "\x1b[?2026h";     // a synchronised update begun,
inline constexpr char kUpdateEnd[] = "\x1b[?2026l";  // and ended
inline constexpr char kBlock[] = "\xe2\x96\x80";     // the upper half block, half a cell each
inline constexpr char kCursorHidden[] = "\x1b[?25l";
inline constexpr char kCursorShown[] = "\x1b[?25h";

// The environment of a run on a terminal of xterm's kind with 256 colours
// in a UTF-8 locale (TERM, LANG and PATH), changed by `extra`: a NAME=value
// entry sets NAME, a NAME alone unsets it.
std::vector<std::string> TerminalEnvironment(const std::vector<std::string>& extra = {});

struct ProgramState {
  enum Kind { Running, Stopped, Exited, Signalled } kind = Running;
  int value = 0;  // the stop signal, exit code or terminating signal
};

class PtyRun {
 public:
  enum Group { Foreground, Background };
  // Starts `program` with `args` in `directory` on a terminal of `columns` ×
  // `rows` (and `width` × `height` pixels, when given), with only
  // `environment` (NAME=value entries) as its environment, in `group`.
  PtyRun(const std::string& program, const std::vector<std::string>& args,
         const std::string& directory, int columns, int rows,
         const std::vector<std::string>& environment, int width = 0, int height = 0,
         Group group = Foreground);
  ~PtyRun();
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  // The terminal's modes as a program sees them now, and as they were before
  // the program started.
  termios Modes() const;
  const termios& InitialModes() const { return initial_; }
  // Types `keys` on the terminal.
  void Type(std::string_view keys);
  // Sends `sig` to the program.
  void Signal(int sig);
  // Changes the terminal's size; the program's group gets SIGWINCH.
  void Resize(int columns, int rows);
  // Continues a stopped program in the foreground.
  void Continue();
  // The terminal takes no more output: nothing more is read from it, and
  // once its buffer is full a write to it waits (as Ctrl+S would with flow
  // control, which the programs turn off).
  void Stall() { stalled_ = true; }

  // Reads the terminal until `text` has appeared at or after `from` in the
  // output; false after `timeoutMs`.
  bool WaitForOutput(std::string_view text, size_t from = 0, int timeoutMs = 30000);
  // Reads the terminal until the program is no longer running (stopped or
  // ended); its state then, Running after `timeoutMs`.
  ProgramState WaitForChange(int timeoutMs = 30000);
  // Bytes the program wrote to the terminal so far.
  const std::string& Output() const { return output_; }
  // True when input is waiting on the terminal for the next reader; reads it.
  std::string TakeWaitingInput();

 private:
  // Reads what is there for up to `timeoutMs`; true when something came.
  bool Drain(int timeoutMs);

  int master_ = -1, slave_ = -1;
  int status_ = -1;   // from the session leader: the program's pid, then state changes
  int command_ = -1;  // to the session leader: 'c' continues the program
  pid_t leader_ = -1, program_ = -1;
  ProgramState state_;
  bool stalled_ = false;
  termios initial_{};
  std::string output_;
};

// Whether two sets of terminal modes are the same in every flag and character.
bool SameModes(const termios& a, const termios& b);

// Polls `done` every 10 ms until it holds or `timeoutMs` has passed; its last value.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 30000);

// The program ended (`kind`, `value`) with the terminal's modes as they were
// before it started.
void ExpectEndedWithModesBack(PtyRun& run, ProgramState::Kind kind, int value);
// The same, and the terminal back on its main screen after everything drawn:
// the alternate screen left after it was last entered.
void ExpectGivenBack(PtyRun& run, ProgramState::Kind kind, int value);

}  // namespace terminal_test
