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

#include <string>
#include <string_view>
#include <vector>

namespace terminal_test {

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
  termios initial_{};
  std::string output_;
};

// Whether two sets of terminal modes are the same in every flag and character.
bool SameModes(const termios& a, const termios& b);

// Waits for the program to end (`kind`, `value`) and checks that it gave the
// terminal back as it was: the main screen after everything drawn, the
// modes back.
void ExpectGivenBack(PtyRun& run, ProgramState::Kind kind, int value);

}  // namespace terminal_test
