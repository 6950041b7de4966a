// The web backend: the virtual display in a browser page, on the page's
// <canvas id="screen" width="320" height="200"> (Module.canvas), whose
// backing store is exactly the frame; the page's style sheet draws it at 4:3
// with sharp pixels. Built only into the WebAssembly module.
//
// The program runs on the page's one thread, built with Asyncify: waiting for
// the refresh and giving the page back are sleeps of the program, during
// which the browser paints, runs its other tasks and delivers input. A
// program that waits for retrace sleeps until the next requestAnimationFrame
// and presents in it, so it presents once per browser refresh. The others
// render as fast as they can and, whenever kSliceNanoseconds have passed
// since they last did, show the latest frame and give the page back for one
// turn of its task queue; in between a presented frame is only noted, since
// the page could not show it anyway.
//
// Keys: any key pressed on the page ends the flight, except one that is only
// a modifier or a lock (those put no key in a PC's keyboard buffer); so does
// a press of a mouse button, pen or finger on the canvas. Nothing is taken
// from the page: its own keys go on working.
#include <emscripten.h>

#include "encode/argb.h"
#include "platform/backend.h"
#include "platform/services/ticks.h"

namespace platform {
namespace {

constexpr int64_t kSliceNanoseconds = 12'000'000;  // at most this long without giving the page back

// The page's side, in web.js.
EM_JS(void, WebEnterGraphics, (), { tunnelEnterGraphics(); });
EM_JS(void, WebLeaveGraphics, (), { tunnelLeaveGraphics(); });
// `pixels`: 320 × 200 pixels of red, green, blue and alpha bytes.
EM_JS(void, WebShow, (const void* pixels), { tunnelShow(pixels); });
EM_JS(bool, WebKeyWaiting, (), { return tunnelScreen.keyWaiting; });
EM_JS(void, WebDiscardKeys, (), { tunnelScreen.keyWaiting = false; });

// Sleeps until the browser's next refresh.
EM_JS(void, WebNextRefresh, (), {
  Asyncify.handleSleep(function(wake) {
    requestAnimationFrame(function() { tunnelWake(wake); });
  });
});

// Sleeps for one turn of the page's task queue.
EM_JS(void, WebGiveBack, (), {
  Asyncify.handleSleep(function(wake) {
    tunnelScreen.wake = wake;
    tunnelScreen.channel.port2.postMessage(0);
  });
});

class WebBackend final : public Backend {
 public:
  explicit WebBackend(const BackendOptions& options) : paced_(options.waitsForRetrace) {}
  ~WebBackend() override { Restore(); }

  void EnterGraphics(const VirtualDisplay& display) override {
    WebEnterGraphics();
    showing_ = true;
    Show(display);
  }

  void LeaveGraphics() override {
    if (!showing_) return;
    if (latest_) Show(*latest_);  // the canvas keeps the last frame
    Restore();
  }

  void Present(const VirtualDisplay& display) override {
    if (paced_) {
      Show(display);
    } else {
      latest_ = &display;
    }
  }

  void WaitRefresh() override {
    WebNextRefresh();
    lastGiveBack_ = MonotonicNanoseconds();
  }

  DisplayEvents PollEvents() override {
    if (!showing_) return {};
    if (!paced_ && MonotonicNanoseconds() - lastGiveBack_ >= kSliceNanoseconds) {
      if (latest_) Show(*latest_);
      WebGiveBack();
      lastGiveBack_ = MonotonicNanoseconds();
    }
    return DisplayEvents{WebKeyWaiting(), false};
  }

  void DiscardKeys() override {
    if (showing_) WebDiscardKeys();
  }

  void Restore() override {
    if (!showing_) return;
    showing_ = false;
    latest_ = nullptr;
    WebLeaveGraphics();
  }

 private:
  void Show(const VirtualDisplay& display) {
    if (display.colourVersion != lookupVersion_ || !lookupBuilt_) {
      lookup_ = encode::BuildColourLookup(display.colours, encode::PixelLayout::kRgbaBytes);
      lookupVersion_ = display.colourVersion;
      lookupBuilt_ = true;
    }
    encode::ConvertFrame(display.memory.data(), lookup_, pixels_, kScreenWidth * 4);
    WebShow(pixels_);
    latest_ = nullptr;
  }

  const bool paced_;  // presents once per browser refresh
  bool showing_ = false;
  const VirtualDisplay* latest_ = nullptr;  // a frame presented but not yet shown
  int64_t lastGiveBack_ = MonotonicNanoseconds();
  encode::ColourLookup lookup_{};
  uint32_t lookupVersion_ = 0;
  bool lookupBuilt_ = false;
  alignas(16) uint32_t pixels_[kScreenBytes]{};
};

}  // namespace

std::unique_ptr<Backend> OpenWebBackend(const BackendOptions& options, std::string*) {
  return std::make_unique<WebBackend>(options);
}

}  // namespace platform
