#include "platform/machine.h"

#include <fcntl.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/services/console.h"
#include "platform/services/wake.h"
#include "platform/services/whole_file.h"
#if defined(_WIN32)
#include "platform/services/console_events_windows.h"
#endif

namespace platform {
namespace {

// What SIGINT does: the keyboard break a flight looks for, or, in a tool,
// the end an ending signal makes.
enum class BreakAction { Flag, Ends };

VirtualDisplay g_display;
std::unique_ptr<Backend> g_backend;
std::vector<std::unique_ptr<Output>> g_outputs;

// Shared with the signal handlers.
volatile std::sig_atomic_t g_break = 0;
Backend* volatile g_signalBackend = nullptr;  // null once the backend has been restored

#if defined(_WIN32)
// Windows sends a console program control events instead of signals: Ctrl+C
// and Ctrl+Break stand for SIGINT; the console closed, a log-off and a
// shutdown for the ending signals, which put the user's console back and
// remove the unfinished files before the process ends. They come on a
// thread of their own and, as the ending signals elsewhere, wait only while
// the backend opens. There is no job control and no resize signal. The
// window's Ctrl+C is raised as SIGINT, which the C library delivers at once,
// to a handler that lasts one signal.
constexpr int kEndingEvents = 1;
int HandledSignals() { return kEndingEvents; }
int ResizeSignal() { return 0; }

class SignalHold {
 public:
  explicit SignalHold(int held = 0) {
    if (held & kEndingEvents) hold_.emplace();
  }

 private:
  std::optional<ConsoleEventHold> hold_;
};

BreakAction g_onBreak = BreakAction::Flag;

void OnEndEvent() {
  if (Backend* backend = g_signalBackend) backend->RestoreFromSignal();
  WholeFile::AbandonAllFromSignal();
}

// A flight's break is flagged and the flight goes on; a tool's ends it as an
// ending event does.
bool OnBreakEvent() {
  if (g_onBreak == BreakAction::Ends) {
    OnEndEvent();
    return false;
  }
  g_break = 1;
  return true;
}

void OnBreakSignal(int) {
  g_break = 1;
  std::signal(SIGINT, OnBreakSignal);
}

void InstallSignalHandlers(BreakAction onBreak) {
  g_onBreak = onBreak;
  if (onBreak == BreakAction::Flag) std::signal(SIGINT, OnBreakSignal);
  InstallConsoleEvents(ConsoleEvents{OnBreakEvent, OnEndEvent});
}
#elif !defined(__EMSCRIPTEN__)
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

// The signals whose handlers change what the display shows: job control
// and resizes. They wait while the main line changes it.
sigset_t DisplaySignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGTSTP, SIGCONT, SIGWINCH}) sigaddset(&set, sig);
  return set;
}

// A resize alone: what waits while the display's refresh is waited for.
sigset_t ResizeSignal() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGWINCH);
  return set;
}

// Those and the ending signals: what a handler holds while it runs, and
// what waits while the backend opens, until the handlers know it.
sigset_t HandledSignals() {
  sigset_t set = DisplaySignals();
  ForEachEndingSignal([&set](int sig) { sigaddset(&set, sig); });
  return set;
}

// Holds `set` for its lifetime. The ending signals are held only while the
// backend opens, which is bounded in time; while the display changes they
// come through, so that an ending signal ends the program at once whatever
// the terminal does (the handler's own writes are bounded in time).
class SignalHold {
 public:
  explicit SignalHold(const sigset_t& set = DisplaySignals()) { sigprocmask(SIG_BLOCK, &set, &saved_); }
  ~SignalHold() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  SignalHold(const SignalHold&) = delete;
  SignalHold& operator=(const SignalHold&) = delete;

 private:
  sigset_t saved_;
};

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

void Install(int sig, void (*handler)(int), bool restart) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = HandledSignals();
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
#else
// A browser page sends the program no signals: the page ends a flight with a
// key, and leaves a flight it no longer wants asleep, never to be woken.
// Nothing runs beside the main line, so there is nothing to hold.
struct SignalHold {
  SignalHold() {}
  explicit SignalHold(int) {}
};
int HandledSignals() { return 0; }
int ResizeSignal() { return 0; }

void InstallSignalHandlers(BreakAction) {}
#endif  // _WIN32, __EMSCRIPTEN__

Backend& Current() {
  if (!g_backend) g_backend = OpenNoneBackend(BackendOptions{});
  return *g_backend;
}

void AbandonOutputs() {
  for (const auto& output : g_outputs) output->Abandon();
}

// The display went away under the program: nothing can be put back on it,
// and asking the backend to would wait forever.
[[noreturn]] void DisplayLost(const char* reason) {
  g_signalBackend = nullptr;
  AbandonOutputs();
  HoldNotices(false);
  Notice(reason);
  std::_Exit(1);
}

// The display's backend and the outputs, taken in while the signals that
// reach them wait.
void Adopt(std::unique_ptr<Backend> backend, std::vector<std::unique_ptr<Output>> outputs) {
  g_backend = backend ? std::move(backend) : OpenNoneBackend(BackendOptions{});
  g_outputs = std::move(outputs);
  g_signalBackend = g_backend.get();
}

}  // namespace

// A backend changes the user's terminal or desktop as it opens, so the
// signals that would need it put back wait until the handlers know it: a
// Ctrl+Z typed the moment the flight's input modes are set still gives the
// shell its own.
bool Start(DisplayChoice choice, BackendOptions options,
           std::vector<std::unique_ptr<Output>> outputs, std::string* error) {
  options.displayLost = DisplayLost;
  SignalHold hold(HandledSignals());
  InstallSignalHandlers(BreakAction::Flag);
  auto backend = OpenBackend(choice, options, error);
  if (!backend) return false;
  Adopt(std::move(backend), std::move(outputs));
  return true;
}

void Start(std::unique_ptr<Backend> backend, std::vector<std::unique_ptr<Output>> outputs) {
  SignalHold hold(HandledSignals());
  InstallSignalHandlers(BreakAction::Flag);
  Adopt(std::move(backend), std::move(outputs));
}

void StartTool() {
  SignalHold hold(HandledSignals());
  InstallSignalHandlers(BreakAction::Ends);
}

void KeepStandardStreams() {
#if !defined(__EMSCRIPTEN__) && !defined(_WIN32)
  for (int fd = 0; fd <= 2; ++fd) {
    // The lowest free descriptor is `fd` itself, the ones below being open.
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) open("/", O_RDONLY | O_DIRECTORY);
  }
#endif
}

// An ending signal that comes while the backend restores restores it too,
// within its bounded time, and ends the program.
void Shutdown() {
  if (g_backend) {
    SignalHold hold;
    g_backend->Restore();
  }
  g_signalBackend = nullptr;  // restored: nothing left for a handler to put back
  HoldNotices(false);
}

void Exit(int code) {
  AbandonOutputs();  // none left after a flight: they were finished
  Shutdown();
  std::fflush(stdout);
  std::exit(code);
}

void Fatal(const Failure& failure) {
  AbandonOutputs();
  Shutdown();
  std::fflush(stdout);
  std::printf("%s\n", RuntimeErrorLine(failure.code, failure.where).c_str());
  std::fflush(stdout);
  if (!failure.reason.empty()) Notice(failure.reason);
  std::_Exit(failure.code);
}

const VirtualDisplay& Display() { return g_display; }

void SetVideoMode(VideoMode mode) {
  g_display.mode = mode;
  if (mode == VideoMode::Graphics) {
    g_display.memory.fill(0);
    {
      SignalHold hold;
      Current().EnterGraphics(g_display);
    }
    HoldNotices(Current().CoversStandardError());
  } else {
    SignalHold hold;
    Current().LeaveGraphics();
  }
}

void ShowNote(const std::string& note) { Current().ShowNote(note); }

uint8_t* ScreenMemory() { return g_display.memory.data(); }

void FrameComplete() {
  Current().Present(g_display);
  for (const auto& output : g_outputs) output->Frame(g_display);
}

void SetColour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  g_display.colours[index] = Rgb6{uint8_t(red & 63), uint8_t(green & 63), uint8_t(blue & 63)};
  ++g_display.colourVersion;
}

// A resize waits until the refresh has come: a wait it cut short would
// present the next frame early, as if the refresh had come, and a storm of
// resizes would raise the rate.
void WaitRefresh() {
  SignalHold hold(ResizeSignal());
  Current().WaitRefresh();
}

bool FinishOutputs(std::vector<std::string>* errors) {
  bool finished = true;
  for (const auto& output : g_outputs) {
    std::string error;
    if (!output->Finish(g_display, &error)) {
      errors->push_back(error);
      finished = false;
    }
  }
  return finished;
}

bool OutputFull() {
  for (const auto& output : g_outputs) {
    if (output->Full()) return true;
  }
  return false;
}

void RecordFrame() {
  for (const auto& output : g_outputs) output->Frame(g_display);
}

bool KeyWaiting() {
  if (g_break || OutputFull()) return true;
  const DisplayEvents events = Current().PollEvents();
  return events.keyWaiting || events.closeRequested;
}

bool EndRequested() {
  const DisplayEvents events = Current().PollEvents();
  return g_break || events.closeRequested || OutputFull();
}

static int64_t g_scenesPresented = 0;  // scenes given to the backend

void PresentScene(const Scene& scene) {
  Current().PresentScene(scene);
  ++g_scenesPresented;
}

int64_t ScenesDrawn() {
  const int64_t drawn = Current().ScenesDrawn();
  return drawn >= 0 ? drawn : g_scenesPresented;
}

bool SceneSize(int* width, int* height) { return Current().SceneSize(width, height); }

void TakeInput(std::vector<input::Event>* events) { Current().TakeInput(events); }

// A signal from here on ends the backend's wait, though it come before the
// wait begins.
void WaitInput(int timeoutMs) {
  ClearWake();
  if (!g_break) Current().WaitInput(timeoutMs);
}

bool WriteFileWhole(const std::string& path, const std::vector<uint8_t>& bytes, std::string* reason) {
  return WriteWholeFile(path, bytes, reason);
}

bool BreakPending() { return g_break; }

void DiscardKeys() { Current().DiscardKeys(); }

}  // namespace platform
