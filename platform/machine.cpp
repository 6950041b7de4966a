#include "platform/machine.h"

#include "platform/console.h"

#include <csignal>
#include <cstring>

#include <unistd.h>

namespace platform {
namespace {

VirtualDisplay g_display;
std::unique_ptr<Backend> g_backend;
volatile std::sig_atomic_t g_break = 0;
Backend* volatile g_signalBackend = nullptr;  // read by the termination handler

void OnBreak(int) { g_break = 1; }

// SIGTERM and SIGHUP end the program as they would have, after the user's
// terminal has been put back.
void OnTerminate(int sig) {
  if (Backend* backend = g_signalBackend) backend->RestoreFromSignal();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

Backend& Current() {
  if (!g_backend) g_backend = OpenNoneBackend(BackendOptions{});
  return *g_backend;
}

}  // namespace

void Start(std::unique_ptr<Backend> backend) {
  g_backend = backend ? std::move(backend) : OpenNoneBackend(BackendOptions{});
  g_signalBackend = g_backend.get();
  struct sigaction action {};
  action.sa_handler = OnBreak;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  action.sa_handler = OnTerminate;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

void Shutdown() {
  g_signalBackend = nullptr;  // restored: nothing left for a handler to put back
  if (g_backend) g_backend->Restore();
  HoldNotices(false);
}

const VirtualDisplay& Display() { return g_display; }

void SetVideoMode(VideoMode mode) {
  g_display.mode = mode;
  if (mode == VideoMode::Graphics) {
    g_display.memory.fill(0);
    Current().EnterGraphics(g_display);
    HoldNotices(true);
  } else {
    Current().LeaveGraphics();
    HoldNotices(false);
  }
}

uint8_t* ScreenMemory() { return g_display.memory.data(); }

void FrameComplete() { Current().Present(g_display); }

void SetColour(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
  g_display.colours[index] = Rgb6{uint8_t(red & 63), uint8_t(green & 63), uint8_t(blue & 63)};
  ++g_display.colourVersion;
}

void WaitRefresh() { Current().WaitRefresh(); }

bool KeyWaiting() { return g_break || Current().KeyWaiting(); }

bool BreakPending() { return g_break; }

void DiscardKeys() { Current().DiscardKeys(); }

}  // namespace platform
