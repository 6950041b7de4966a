// The machine's signals on a POSIX system.
#include <fcntl.h>

#include <cerrno>
#include <csignal>

#include "platform/machine.h"
#include "platform/services/wake.h"
#include "platform/services/whole_file.h"
#include "signal_hold.h"

namespace platform {
namespace {

// The signals whose default action ends the process and that can be caught:
// each ends the program as it would have (with its core dump where it makes
// one), after the user's terminal has been put back and no half-written file
// is left. SIGINT, the keyboard break, is not one of them; SIGXFSZ is
// ignored instead, so that a file size limit fails the write that meets it.
// The real-time signals are added where the set is made.
constexpr int kEndingSignals[] = {
    SIGTERM, SIGHUP,  SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF,
    SIGIO,   SIGSYS,  SIGTRAP, SIGABRT, SIGBUS,  SIGFPE,  SIGILL,  SIGSEGV,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

template <typename Each>
void ForEachEndingSignal(Each each) {
  for (int sig : kEndingSignals) each(sig);
#ifdef SIGRTMIN
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) each(sig);
#endif
}

// Ctrl+C: the keyboard break, seen by the frame loop and by a wait for
// input.
void OnBreak(int) {
  g_break = 1;
  Wake();
}

// What each ending signal did before the machine took it (the default
// action, or another runtime's handler such as a sanitizer's): done once the
// terminal is back and the files are gone.
struct sigaction g_before[NSIG];

// An ending signal: the terminal put back, the files begun removed, then what
// the signal did before. A fault (SIGSEGV, SIGBUS …) raised by an instruction
// faults again as the handler returns, and is handled so.
void OnEnd(int sig) {
  if (Backend* backend = g_signalBackend) backend->RestoreFromSignal();
  WholeFile::AbandonAllFromSignal();
  sigaction(sig, &g_before[sig], nullptr);
  raise(sig);  // delivered as the handler returns
}

// Stops the process as SIGTSTP's default action would, and returns once it
// is continued, with this handler installed again. (A process group with no
// shell to continue it is not stopped at all, and goes straight on.)
void StopAsDefault() {
  struct sigaction stop {}, ours {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);  // the stop happens here
  sigprocmask(SIG_BLOCK, &only, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

// Ctrl+Z: the user's screen and input modes back, stop; once continued, the
// flight's again.
void OnStop(int) {
  const int savedErrno = errno;
  Backend* backend = g_signalBackend;
  if (backend) backend->Suspend();
  StopAsDefault();
  if (backend) backend->Resume();
  Wake();
  errno = savedErrno;
}

// Continued after a stop that was not ours (SIGSTOP).
void OnContinue(int) {
  const int savedErrno = errno;
  if (Backend* backend = g_signalBackend) backend->Resume();
  Wake();
  errno = savedErrno;
}

void OnResize(int) {
  if (Backend* backend = g_signalBackend) backend->Resized();
  Wake();
}

// Every handler holds the signals the machine handles while it runs.
void Install(int sig, void (*handler)(int), bool restart) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = HeldSignals(Held::Handled);
  // A resize or a stop must not break the program's own reads and writes;
  // a break must cut a wait short, so that it is seen at once.
  action.sa_flags = restart ? SA_RESTART : 0;
  sigaction(sig, &action, nullptr);
}

// A signal ignored when the program started (nohup's SIGHUP, a SIGPIPE its
// parent ignores) stays ignored.
void InstallEnd(int sig) {
  struct sigaction found {};
  if (sig >= NSIG || sigaction(sig, nullptr, &found) != 0) return;
  const bool plain = !(found.sa_flags & SA_SIGINFO);
  if (plain && (found.sa_handler == SIG_IGN || found.sa_handler == OnEnd)) return;
  g_before[sig] = found;
  Install(sig, OnEnd, false);
}

}  // namespace

// A resize; with job control, what changes the display; with the ending
// signals, every one handled.
sigset_t HeldSignals(Held held) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGWINCH);
  if (held == Held::Resize) return set;
  for (int sig : {SIGTSTP, SIGCONT}) sigaddset(&set, sig);
  if (held == Held::Handled) ForEachEndingSignal([&set](int sig) { sigaddset(&set, sig); });
  return set;
}

void InstallSignalHandlers(BreakAction onBreak) {
  OpenWake();
  if (onBreak == BreakAction::Flag) Install(SIGINT, OnBreak, false);
  else InstallEnd(SIGINT);
  ForEachEndingSignal(InstallEnd);
  std::signal(SIGXFSZ, SIG_IGN);
  Install(SIGTSTP, OnStop, true);
  Install(SIGCONT, OnContinue, true);
  Install(SIGWINCH, OnResize, true);
}

void KeepStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    // The lowest free descriptor is `fd` itself, the ones below being open.
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) open("/", O_RDONLY | O_DIRECTORY);
  }
}

}  // namespace platform
