/*
 * Runs a program on a pseudo-terminal by way of two forks: the constructor forks a session leader,
 * which forks the program. One pipe carries the program's pid and then raw wait states back to
 * PtyRun, another carries a byte to the leader for each Continue. Drain collects both output and
 * state changes, so Output() grows only during WaitForOutput or WaitForChange. PtyRun keeps the
 * slave end open, so the closing checks can read the modes after the program has ended.
 */
#include "tests/terminal_pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <thread>

namespace terminal_test {
namespace {

// Monotonic, so changing the system time cannot move a deadline; 12 s and 345,678,901 ns give
// 12345.
int64_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// The session leader, in the forked child: takes the terminal as its
// controlling terminal, starts the program as the foreground process group
// (or, `background`, in a group of its own, keeping the terminal) and reports to `status` its pid and then every stop and its end. After a
// stop it takes the terminal back, as a shell does, until told to continue.
[[noreturn]] void LeadSession(int slave, int status, int command, const char* program,
                              char* const* argv, char* const* envp, const char* directory,
                              bool background) {
  // Only a session leader without a controlling terminal can acquire one, so setsid comes before
  // TIOCSCTTY.
  setsid();
  ioctl(slave, TIOCSCTTY, 0);
  signal(SIGTTOU, SIG_IGN);  // so that the leader may hand the terminal over from the background
  // As a shell, the leader is not ended or stopped by the keys typed while
  // it holds the terminal (between a stop and the handing back).
  for (int sig : {SIGINT, SIGQUIT, SIGTSTP}) signal(sig, SIG_IGN);
  const pid_t pid = fork();
  if (pid == 0) {
    // Child and leader both set the group, so it exists whichever runs first.
    setpgid(0, 0);
    if (!background) tcsetpgrp(slave, getpid());
    // Ignored signals stay ignored across execve, so the defaults return here, but after
    // tcsetpgrp, which under the default SIGTTOU would stop a background caller.
    for (int sig : {SIGTTOU, SIGINT, SIGQUIT, SIGTSTP}) signal(sig, SIG_DFL);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(slave, STDERR_FILENO);
    const rlimit noCore{0, 0};  // SIGQUIT would dump one
    setrlimit(RLIMIT_CORE, &noCore);
    if (chdir(directory) == 0) execve(program, argv, envp);
    _exit(127);
  }
  setpgid(pid, pid);
  if (!background) tcsetpgrp(slave, pid);
  // The pid goes first because the constructor reads it before any state.
  if (write(status, &pid, sizeof pid) != sizeof pid) _exit(1);
  for (;;) {
    int state = 0;
    if (waitpid(pid, &state, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      _exit(1);
    }
    if (write(status, &state, sizeof state) != sizeof state) _exit(1);
    if (!WIFSTOPPED(state)) _exit(0);
    tcsetpgrp(slave, getpgrp());
    char go = 0;
    if (read(command, &go, 1) != 1) {
      // With no byte to go on, the group is killed and the loop returns to waitpid to reap it and
      // report its end.
      kill(-pid, SIGKILL);
      continue;
    }
    // Handed over before SIGCONT, since a program woken in the background could be stopped again
    // on touching the terminal.
    tcsetpgrp(slave, pid);
    kill(-pid, SIGCONT);
  }
}

}  // namespace

PtyRun::PtyRun(const std::string& program, const std::vector<std::string>& args,
               const std::string& directory, int columns, int rows,
               const std::vector<std::string>& environment, int width, int height,
               Group group) {
  winsize size{};
  size.ws_col = uint16_t(columns);
  size.ws_row = uint16_t(rows);
  size.ws_xpixel = uint16_t(width);
  size.ws_ypixel = uint16_t(height);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) return;
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  tcgetattr(slave_, &initial_);
  int status[2], command[2];
  if (pipe2(status, O_CLOEXEC) != 0 || pipe2(command, O_CLOEXEC) != 0) return;

  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv, envp;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::vector<std::string> entries = environment;
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);

  leader_ = fork();
  if (leader_ == 0) {
    LeadSession(slave_, status[1], command[0], program.c_str(), argv.data(), envp.data(),
                directory.c_str(), group == Background);
  }
  // With the leader's ends closed here, status_ reports end of file once the leader is gone.
  close(status[1]);
  close(command[0]);
  status_ = status[0];
  command_ = command[1];
  pollfd ready{status_, POLLIN, 0};
  if (poll(&ready, 1, 10000) == 1 && read(status_, &program_, sizeof program_) != sizeof program_) {
    program_ = -1;
  }
}

PtyRun::~PtyRun() {
  const bool alive = state_.kind == ProgramState::Running || state_.kind == ProgramState::Stopped;
  // Signalled only while the last state seen was alive, as an ended program's pid may be reused.
  if (program_ > 0 && alive) kill(-program_, SIGKILL);
  if (leader_ > 0) {
    kill(leader_, SIGKILL);
    waitpid(leader_, nullptr, 0);
  }
  for (int fd : {master_, slave_, status_, command_}) {
    if (fd >= 0) close(fd);
  }
}

termios PtyRun::Modes() const {
  termios modes{};
  tcgetattr(slave_, &modes);
  return modes;
}

// Written to the master side, so the terminal interprets the keys: byte 3 becomes SIGINT for the
// foreground group while signal keys are enabled.
void PtyRun::Type(std::string_view keys) {
  if (write(master_, keys.data(), keys.size()) != ssize_t(keys.size())) return;
}

void PtyRun::Signal(int sig) {
  if (program_ > 0) kill(program_, sig);
}

// The pixel size goes back to 0, whatever the constructor was given.
void PtyRun::Resize(int columns, int rows) {
  winsize size{};
  size.ws_col = uint16_t(columns);
  size.ws_row = uint16_t(rows);
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtyRun::Continue() {
  // Reset first, or the next WaitForChange would return the old stop at once.
  state_ = ProgramState{};
  if (write(command_, "c", 1) != 1) return;
}

bool PtyRun::Drain(int timeoutMs) {
  // poll skips a descriptor of -1, so a stalled terminal still reports state changes.
  pollfd fds[2] = {{stalled_ ? -1 : master_, POLLIN, 0}, {status_, POLLIN, 0}};
  if (poll(fds, 2, timeoutMs) <= 0) return false;
  bool got = false;
  if (fds[0].revents & POLLIN) {
    char buffer[65536];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) output_.append(buffer, size_t(n)), got = true;
  }
  if (fds[1].revents & POLLIN) {
    int state = 0;
    if (read(status_, &state, sizeof state) == sizeof state) {
      got = true;
      if (WIFSTOPPED(state)) state_ = {ProgramState::Stopped, WSTOPSIG(state)};
      else if (WIFEXITED(state)) state_ = {ProgramState::Exited, WEXITSTATUS(state)};
      else if (WIFSIGNALED(state)) state_ = {ProgramState::Signalled, WTERMSIG(state)};
    }
  }
  return got;
}

bool PtyRun::WaitForOutput(std::string_view text, size_t from, int timeoutMs) {
  const int64_t deadline = NowMs() + timeoutMs;
  for (;;) {
    // The whole output from `from` is searched again each time, so text split between two reads is
    // found.
    if (output_.size() >= from && output_.find(text, from) != std::string::npos) return true;
    const int64_t left = deadline - NowMs();
    if (left <= 0) return false;
    Drain(int(left));
  }
}

// Returns without waiting for a change if one was already seen, then drains until 200 ms pass with
// nothing new.
ProgramState PtyRun::WaitForChange(int timeoutMs) {
  const int64_t deadline = NowMs() + timeoutMs;
  while (state_.kind == ProgramState::Running) {
    const int64_t left = deadline - NowMs();
    if (left <= 0) return state_;
    Drain(int(left));
  }
  while (Drain(200)) {
  }  // what the program wrote before it stopped or ended
  return state_;
}

// Reads the slave side as the next program would; the zero timeout keeps an empty terminal from
// blocking.
std::string PtyRun::TakeWaitingInput() {
  pollfd ready{slave_, POLLIN, 0};
  if (poll(&ready, 1, 0) != 1) return {};
  char buffer[256];
  const ssize_t n = read(slave_, buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// Later entries win: {"TERM=vt100", "LANG"} leaves PATH and TERM=vt100.
std::vector<std::string> TerminalEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> environment{"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
  for (const std::string& entry : extra) {
    const std::string name = entry.substr(0, entry.find('='));
    std::erase_if(environment, [&](const std::string& e) { return e.substr(0, e.find('=')) == name; });
    if (entry.find('=') != std::string::npos) environment.push_back(entry);
  }
  return environment;
}

// Only the sleeps count towards the timeout, so a slow `done` lengthens the wait; it is asked once
// more at the end.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 10) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

void ExpectEndedWithModesBack(PtyRun& run, ProgramState::Kind kind, int value) {
  const ProgramState end = run.WaitForChange();
  EXPECT_EQ(end.kind, kind);
  EXPECT_EQ(end.value, value);
  EXPECT_TRUE(SameModes(run.Modes(), run.InitialModes())) << "terminal modes not restored";
}

void ExpectGivenBack(PtyRun& run, ProgramState::Kind kind, int value) {
  ExpectEndedWithModesBack(run, kind, value);
  const std::string& out = run.Output();
  const size_t left = out.rfind(kLeave);
  ASSERT_NE(left, std::string::npos) << "the alternate screen was never left";
  const std::string ended = "ended as " + std::to_string(int(kind)) + " with " + std::to_string(value);
  // rfind gives npos, the largest size_t, if the alternate screen was never entered, so that fails
  // here too.
  EXPECT_GT(left, out.rfind(kEnter)) << "the alternate screen entered again; " << ended;
  EXPECT_GT(out.rfind(kCursorShown), out.rfind(kCursorHidden)) << "the cursor left hidden; " << ended;
}

}  // namespace terminal_test
