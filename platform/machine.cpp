// The machine on every system; each system's signals are in a file of its
// own (signals.h).
#include "platform/machine.h"

#include <cstdio>
#include <cstdlib>

#include "platform/services/console.h"
#include "platform/services/wake.h"
#include "platform/services/whole_file.h"
#include "signal_hold.h"

namespace platform {

volatile std::sig_atomic_t g_break = 0;
Backend* volatile g_signalBackend = nullptr;

namespace {

VirtualDisplay g_display;
std::unique_ptr<Backend> g_backend;
std::vector<std::unique_ptr<Output>> g_outputs;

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
  SignalHold hold(Held::Handled);
  InstallSignalHandlers(BreakAction::Flag);
  auto backend = OpenBackend(choice, options, error);
  if (!backend) return false;
  Adopt(std::move(backend), std::move(outputs));
  return true;
}

void Start(std::unique_ptr<Backend> backend, std::vector<std::unique_ptr<Output>> outputs) {
  SignalHold hold(Held::Handled);
  InstallSignalHandlers(BreakAction::Flag);
  Adopt(std::move(backend), std::move(outputs));
}

void StartTool() {
  SignalHold hold(Held::Handled);
  InstallSignalHandlers(BreakAction::Ends);
}

// An ending signal that comes while the backend restores restores it too,
// within its bounded time, and ends the program.
void Shutdown() {
  if (g_backend) {
    SignalHold hold(Held::Display);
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
      SignalHold hold(Held::Display);
      Current().EnterGraphics(g_display);
    }
    HoldNotices(Current().CoversStandardError());
  } else {
    SignalHold hold(Held::Display);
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
  SignalHold hold(Held::Resize);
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
