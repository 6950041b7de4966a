// The terminal backend: the picture in the terminal's alternate screen, keys
// from standard input. It draws in one of three ways:
// - kitty graphics: the 320 × 200 frame as one image the terminal scales
//   (encode/kitty.h), replaced in place every frame;
// - sixel: the frame scaled to the terminal's pixels as one sixel image a
//   frame (encode/sixel.h);
// - half blocks: two picture pixels to a character cell, or on an ASCII
//   terminal a coloured space to a pixel (encode/terminal_cells.h), in the
//   colours the terminal has, 4:3 on its cells' shape.
// What the terminal is comes from the terminal database and the locale
// (capabilities.h): one that cannot move its cursor has no terminal display.
// Unless told which drawing, it asks the terminal once at start-up (probe.h)
// and takes the first of these the terminal can show; inside tmux or screen,
// which pass neither on reliably, it draws half blocks without asking.
//
// Frames go out at the terminal's own cadence: at most one update in each
// 1/60 s slot of the monotonic clock, and a new one only once the terminal has
// taken the whole of the last (writer.h), so the flight never waits for a
// slow terminal. Each is one synchronised update (mode 2026), so a terminal
// that supports it never shows half a frame. When the flight ends, the frame
// being written and the last one presented are written whole before the
// terminal is given back.
//
// Every way out puts the terminal back (the image deleted, the picture
// erased, so that a terminal without an alternate screen shows what follows
// on a clean screen, main screen, cursor, attributes, input modes): Restore on a normal end and a fatal
// error, RestoreFromSignal on a terminating signal, Suspend on Ctrl+Z; on
// continuing the picture comes back.
//
// A program that reads typed input (BackendOptions::typedInput) gets the
// keys decoded from the input bytes (key_decoder.h) and shows scenes drawn
// the same three ways (scene_frame.h); a new size is a Resize event of the
// terminal's columns and rows, after which the last scene is drawn again.
// Its waits sleep in poll on the keyboard and on the machine's wake (wake.h).
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "encode/kitty.h"
#include "encode/sixel.h"
#include "encode/terminal_cells.h"
#include "platform/backend.h"
#include "platform/backends/terminal/capabilities.h"
#include "platform/backends/terminal/layout.h"
#include "platform/backends/terminal/probe.h"
#include "platform/backends/terminal/scene_frame.h"
#include "platform/backends/terminal/writer.h"
#include "platform/services/key_decoder.h"
#include "platform/services/keyboard.h"
#include "platform/services/ticks.h"
#include "platform/services/wake.h"

namespace platform {
namespace {

enum class Drawing { Blocks, Sixel, Kitty };

constexpr char kEnterScreen[] = "\x1b[?1049h\x1b[?25l";  // alternate screen, cursor hidden
// Default pen, the picture erased, cursor shown, main screen.
constexpr char kLeaveScreen[] = "\x1b[0m\x1b[H\x1b[2J\x1b[?25h\x1b[?1049l";
// Ends a sixel image or a kitty command that was cut off.
constexpr char kEndString[] = "\x1b\\";
constexpr char kBeginUpdate[] = "\x1b[?2026h";
constexpr char kEndUpdate[] = "\x1b[?2026l";
constexpr char kClearScreen[] = "\x1b[0m\x1b[2J";  // default pen, then clear with it
constexpr int64_t kUpdatePeriod = 1'000'000'000 / 60;  // ns: the fastest cadence shown
// How long a handler waits for a stalled terminal to take what puts it back
// (ns), so that an ending signal ends the program within a second.
constexpr int64_t kSignalPatienceNs = 300'000'000;
constexpr int kProbeMs = 150;        // how long the terminal's answers are waited for
// After a wait that ended without the answers they are looked for among the
// keys for the rest of the flight, so that none is left for the shell. A
// beginning that a key sends as well (the Escape key) is that key once no
// more input has come for this long (ns).
constexpr int64_t kKeyAloneNs = 500'000'000;

// The start of the update slot after the one `now` (monotonic ns) lies in.
int64_t NextSlot(int64_t now) { return (now / kUpdatePeriod + 1) * kUpdatePeriod; }

struct Geometry {
  encode::TerminalSize size;
  int width = 0, height = 0;  // the text area in pixels; 0 when not told
};

Geometry QueryGeometry(int fd) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return {};
  return Geometry{encode::TerminalSize{ws.ws_col, ws.ws_row}, ws.ws_xpixel, ws.ws_ypixel};
}

// A cell's size from the text area's, when that is known and a terminal
// could have it.
std::optional<CellPixels> CellFrom(encode::TerminalSize size, int width, int height) {
  if (size.columns < 1 || size.rows < 1 || width < size.columns || height < size.rows) return std::nullopt;
  return Believed(CellPixels{width / size.columns, height / size.rows});
}

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

Drawing Forced(TerminalGraphics asked) {
  switch (asked) {
    case TerminalGraphics::Kitty:
      return Drawing::Kitty;
    case TerminalGraphics::Sixel:
      return Drawing::Sixel;
    default:
      return Drawing::Blocks;
  }
}

class TerminalBackend final : public Backend {
 public:
  TerminalBackend(int tty, const TerminalKind& kind, TerminalGraphics asked, bool typed, bool inTmux,
                  bool throughTmux)
      : writer_(tty), typed_(typed), ascii_(!kind.utf8), throughTmux_(throughTmux),
        kittyDelete_(throughTmux ? ThroughTmux(encode::kKittyDelete) : encode::kKittyDelete) {
    scenes_.ThroughTmux(throughTmux);
    const Geometry geometry = QueryGeometry(tty);
    size_ = geometry.size;
    bool cellKnown = false;
    if (auto cell = CellFrom(size_, geometry.width, geometry.height)) {
      cell_ = *cell;
      cellKnown = true;
    }
    encode::TerminalColours colours = kind.colours;
    const bool direct = colours == encode::TerminalColours::Direct;
    drawing_ = Forced(asked);
    // The keyboard's modes are set: the answers are neither echoed nor held
    // back for a line end.
    if (asked == TerminalGraphics::Auto && keyboard_.IsTerminal() && !inTmux && !Set("STY")) {
      std::string keys, rest;
      const TerminalAnswers answers =
          AskTerminal(tty, STDIN_FILENO, TerminalQuestions(!direct, !cellKnown),
                      kProbeMs, &keys, &rest);
      if (answers.complete) {
        TakeUnfinished(rest, &keys);
      } else {  // the rest may be the start of a late answer
        lateInput_ = rest;
        awaitingAnswers_ = true;
        lastInputNs_ = MonotonicNanoseconds();
      }
      keyboard_.Keep(keys);
      drawing_ = answers.kittyGraphics ? Drawing::Kitty
                 : answers.sixel       ? Drawing::Sixel
                                       : Drawing::Blocks;
      if (answers.directColour) colours = encode::TerminalColours::Direct;
      if (!cellKnown) {
        if (auto cell = Believed(CellPixels{answers.cellWidth, answers.cellHeight})) {
          cell_ = *cell;
        } else if (auto cell = CellFrom(size_, answers.windowWidth, answers.windowHeight)) {
          cell_ = *cell;
        }
      }
    }
    cells_.emplace(colours, ascii_ ? encode::CellCharacter::Space : encode::CellCharacter::HalfBlock);
    cells_->SetCellShape(encode::CellShape{cell_.width, cell_.height});
    reportedSize_ = size_;
  }

  ~TerminalBackend() override { Restore(); }

  // The machine holds job control and resizes while these three run, so
  // that those handlers' calls below never meet them halfway. An ending
  // signal is not held (the terminal may never take what they write): its
  // RestoreFromSignal may come halfway, and leaves the screen in its own
  // bounded time.

  void EnterGraphics(const VirtualDisplay&) override {
    if (!shown_) {
      shown_ = 1;  // first: an ending signal during the write leaves the screen again
      writer_.WriteAll(kEnterScreen, sizeof kEnterScreen - 1, kWaitForever);
    }
    graphics_ = 1;
    DropFrame();
    Invalidate();
    latest_ = nullptr;
    nextUpdate_ = 0;
  }

  void LeaveGraphics() override {
    ShowLastFrame();
    LeaveScreen(kWaitForever);
    graphics_ = 0;
    DropFrame();
  }

  void Present(const VirtualDisplay& display) override {
    if (!graphics_ || writer_.Broken()) return;
    latest_ = &display;
    unsent_ = true;
    Pump();
    const int64_t now = MonotonicNanoseconds();
    if (writer_.Sending() || now < nextUpdate_) return;
    StartFrame(display);
    nextUpdate_ = NextSlot(now);
    Pump();
  }

  // Returns when the next update may go out: the last one has reached the
  // terminal and its slot has begun. A signal ends the wait early, so that a
  // keyboard break is seen even while the terminal is stalled.
  void WaitRefresh() override {
    if (!graphics_ || writer_.Broken()) {
      SleepUntil(NextSlot(MonotonicNanoseconds()));
      return;
    }
    for (;;) {
      Pump();
      if (writer_.Sending()) {
        pollfd out{writer_.Descriptor(), POLLOUT, 0};
        if (poll(&out, 1, 100) < 0 && errno == EINTR) return;
        continue;
      }
      if (MonotonicNanoseconds() >= nextUpdate_ || !SleepUntil(nextUpdate_)) return;
    }
  }

  // While late answers are looked for, input is a key only once it has been
  // read and found to be no answer: bytes that arrive meanwhile may be the
  // rest of one.
  DisplayEvents PollEvents() override {
    if (awaitingAnswers_) TakeLateAnswers();
    return DisplayEvents{awaitingAnswers_ ? keyboard_.KeyKept() : keyboard_.KeyWaiting(), false};
  }

  void DiscardKeys() override { keyboard_.Discard(); }

  bool CoversStandardError() const override {
    struct stat err {}, drawn {};
    return isatty(STDERR_FILENO) && fstat(STDERR_FILENO, &err) == 0 && fstat(writer_.Descriptor(), &drawn) == 0 &&
           err.st_rdev == drawn.st_rdev;
  }

  void Restore() override {
    ShowLastFrame();
    LeaveScreen(kWaitForever);
    graphics_ = 0;
    if (awaitingAnswers_) {  // the answers come by now are not left for the shell; no more are awaited
      TakeLateAnswers();
      std::string keys;
      TakeUnfinished(lateInput_, &keys);
      keyboard_.Keep(keys);
      lateInput_.clear();
      awaitingAnswers_ = false;
    }
    keyboard_.GiveBack();  // in the flight's modes, as if typed during it
    keyboard_.Restore();
    active_ = 0;
    DropFrame();
  }

  void RestoreFromSignal() override {
    LeaveScreen(SignalDeadline());
    keyboard_.GiveBack();  // in the flight's modes, as if typed during it
    keyboard_.Restore();
  }

  // Ctrl+Z: the user's screen and input modes back.
  void Suspend() override {
    LeaveScreen(SignalDeadline());
    keyboard_.Restore();
  }

  // Continued after a stop: the flight's input modes and picture again. The
  // screen may have been written on meanwhile, so the next frame is drawn
  // whole; and resized, with the news going to the shell in the foreground
  // then, so the size is asked anew.
  void Resume() override {
    if (!active_) return;
    keyboard_.Reapply();
    resized_ = 1;
    if (!graphics_) return;
    if (!shown_) {
      shown_ = 1;
      writer_.WriteAll(kEnterScreen, sizeof kEnterScreen - 1, SignalDeadline());
    }
    redraw_ = 1;
  }

  void Resized() override { resized_ = 1; }

  void PresentScene(const Scene& scene) override {
    if (scene.width <= 0 || scene.height <= 0 ||
        scene.rgb.size() < size_t(scene.width) * size_t(scene.height) * 3) {
      return;
    }
    // What the terminal shows already (or is being sent) is not sent again.
    if (!sceneUnsent_ && scene_ == scene) return;
    scene_ = scene;
    sceneUnsent_ = true;
    SendScene();
  }

  int64_t ScenesDrawn() const override { return scenesDrawn_; }

  void TakeInput(std::vector<input::Event>* events) override {
    SendScene();
    if (awaitingAnswers_) TakeLateAnswers();
    std::string bytes = keyboard_.TakeKept();
    if (!awaitingAnswers_) bytes += keyboard_.ReadWaiting();
    const int64_t now = MonotonicNanoseconds();
    decoder_.Feed(bytes, now, &input_);
    decoder_.Flush(now, &input_);
    events->insert(events->end(), input_.begin(), input_.end());
    input_.clear();
  }

  // Sleeps until a key, room at the terminal for the rest of a scene, the
  // moment a held Escape becomes a key, or a signal that wakes it.
  void WaitInput(int timeoutMs) override {
    SendScene();
    if (!input_.empty() || keyboard_.KeyKept()) return;
    int timeout = timeoutMs;
    // A held Escape, or the start of a late answer that may be one.
    for (const int64_t until : {decoder_.HeldUntil(), lateInput_.empty() ? 0 : lastInputNs_ + kKeyAloneNs}) {
      if (until == 0) continue;
      const int64_t left = std::max<int64_t>((until - MonotonicNanoseconds() + 999'999) / 1'000'000, 0);
      if (timeout < 0 || left < timeout) timeout = int(left);
    }
    pollfd waits[3];
    nfds_t count = 0;
    if (WakeDescriptor() >= 0) waits[count++] = pollfd{WakeDescriptor(), POLLIN, 0};
    if (keyboard_.IsTerminal()) waits[count++] = pollfd{STDIN_FILENO, POLLIN, 0};
    if (writer_.Sending()) waits[count++] = pollfd{writer_.Descriptor(), POLLOUT, 0};
    poll(waits, count, timeout);
    SendScene();
  }

 private:
  // Writes the last scene presented once the terminal has taken what went
  // before it.
  void SendScene() {
    Pump();
    if (!sceneUnsent_ || !graphics_ || writer_.Broken() || writer_.Sending()) return;
    std::string_view frame;
    if (drawing_ == Drawing::Blocks) {
      frame = scenes_.Blocks(scene_, size_, &*cells_, ascii_);
    } else {
      const bool clear = !pictureKnown_ || scene_.width != shownWidth_ || scene_.height != shownHeight_;
      frame = drawing_ == Drawing::Sixel ? scenes_.Sixel(scene_, size_, cell_, clear, &sixel_)
                                         : scenes_.Kitty(scene_, size_, cell_, clear, &kitty_);
      pictureKnown_ = true;
    }
    shownWidth_ = scene_.width;
    shownHeight_ = scene_.height;
    frame_ = cutString_ ? kEndString : "";
    cutString_ = false;
    frame_ += frame;
    writer_.Start(frame_);
    sceneUnsent_ = false;
    ++scenesDrawn_;
    Pump();
  }

  // The bytes that take the terminal from the previous frame to `display`.
  std::string_view EncodeFrame(const VirtualDisplay& display) {
    const uint8_t* pixels = display.memory.data();
    if (drawing_ == Drawing::Blocks) return cells_->Encode(pixels, display.colours, size_);
    // A sixel image moves the cursor below itself: the bottom row stays
    // free, so that the screen never scrolls.
    const PixelPicture place = PlacePicture(size_, cell_, drawing_ == Drawing::Sixel ? 1 : 0);
    frame_ = cutString_ ? kEndString : "";
    cutString_ = false;
    frame_ += kBeginUpdate;
    if (!pictureKnown_) frame_ += kClearScreen;
    const bool sixel = drawing_ == Drawing::Sixel;
    frame_ += "\x1b[" + std::to_string((sixel ? place.row : place.cells.top) + 1) + ";" +
              std::to_string((sixel ? place.column : place.cells.left) + 1) + "H";
    const std::string_view image =
        sixel ? sixel_.Encode(pixels, display.colours, place.width, place.height)
              : kitty_.Encode(pixels, display.colours,
                              encode::KittyPlacement{place.cells.columns, place.cells.rows, 0, 0});
    if (throughTmux_) frame_ += ThroughTmux(image);
    else frame_ += image;
    frame_ += kEndUpdate;
    pictureKnown_ = true;
    return frame_;
  }

  void StartFrame(const VirtualDisplay& display) {
    writer_.Start(EncodeFrame(display));
    unsent_ = false;
  }

  // The terminal's screen is no longer known: the next frame clears it and
  // draws everything.
  void Invalidate() {
    cells_->Invalidate();
    pictureKnown_ = false;
  }

  // The frame being written and the last one presented, written whole.
  void ShowLastFrame() {
    if (!graphics_ || !shown_) return;
    Pump();
    writer_.Finish();
    if (unsent_ && latest_ && !writer_.Broken()) {
      StartFrame(*latest_);
      writer_.Finish();
    }
  }

  // The time a handler gives the terminal. Async-signal-safe.
  static int64_t SignalDeadline() { return MonotonicNanoseconds() + kSignalPatienceNs; }

  // Writes what leaves the screen, giving up at `deadline`: an update cut
  // off is ended (every update begins one), and none that was not begun.
  // Async-signal-safe.
  void LeaveScreen(int64_t deadline) {
    if (!shown_) return;  // leaving twice would move the cursor back up over later text
    if (writer_.Cut()) {
      writer_.WriteAll(kEndString, sizeof kEndString - 1, deadline);
      writer_.WriteAll(kEndUpdate, sizeof kEndUpdate - 1, deadline);
    }
    if (drawing_ == Drawing::Kitty) writer_.WriteAll(kittyDelete_, deadline);
    writer_.WriteAll(kLeaveScreen, sizeof kLeaveScreen - 1, deadline);
    shown_ = 0;
  }

  // Forgets the frame being written; what the terminal got of it is unknown.
  // A cut sixel image or kitty command is ended before the next frame.
  void DropFrame() {
    if (writer_.Sending()) {
      Invalidate();
      unsent_ = true;
      sceneUnsent_ = scene_.width > 0;
      if (writer_.Cut()) cutString_ = true;
    }
    writer_.Drop();
  }

  // Takes in what the handlers noticed, then writes what the terminal takes.
  void Pump() {
    if (redraw_) {
      redraw_ = 0;
      DropFrame();
      Invalidate();
      nextUpdate_ = 0;
      sceneUnsent_ = scene_.width > 0;
    }
    if (resized_) {
      resized_ = 0;
      const Geometry geometry = QueryGeometry(writer_.Descriptor());
      size_ = geometry.size;
      if (auto cell = CellFrom(size_, geometry.width, geometry.height)) cell_ = *cell;
      cells_->SetCellShape(encode::CellShape{cell_.width, cell_.height});
      DropFrame();
      pictureKnown_ = false;  // drawn whole at the next update, in its own slot: a resize is no refresh
      sceneUnsent_ = scene_.width > 0;
      if (typed_ && (size_.columns != reportedSize_.columns || size_.rows != reportedSize_.rows)) {
        reportedSize_ = size_;
        input::Event resize;
        resize.type = input::Event::Type::Resize;
        resize.x = size_.columns;
        resize.y = size_.rows;
        input_.push_back(resize);
      }
    }
    writer_.Pump();
  }

  // Answers that come after the wait for them ended are taken out of the
  // input, whole or in pieces, until the last has come; the keys among them
  // stay waiting.
  void TakeLateAnswers() {
    const std::string read = keyboard_.ReadWaiting();
    const int64_t now = MonotonicNanoseconds();
    if (!read.empty()) lastInputNs_ = now;
    std::string input = lateInput_ + read;
    TerminalAnswers late;
    std::string keys;
    input.erase(0, TakeAnswers(input, &late, &keys));
    if (late.complete) {
      TakeUnfinished(input, &keys);
      input.clear();
      awaitingAnswers_ = false;
    } else if (!input.empty() && (!MayBecomeAnswer(input) || (input.size() <= kAmbiguousBytes &&
                                                               now - lastInputNs_ >= kKeyAloneNs))) {
      keys += input;  // a key's sequence, or a key alone
      input.clear();
    }
    lateInput_ = input;
    keyboard_.Keep(keys);
  }

  TerminalWriter writer_;
  const bool typed_;  // the program reads typed input and shows scenes
  const bool ascii_;  // the terminal shows ASCII alone
  const bool throughTmux_;  // pictures go through tmux's passthrough
  const std::string kittyDelete_;  // what deletes the kitty image
  StdinKeyboard keyboard_;
  Drawing drawing_ = Drawing::Blocks;
  std::optional<encode::TerminalFrameEncoder> cells_;
  encode::SixelEncoder sixel_;
  encode::KittyEncoder kitty_;
  std::string frame_;          // a sixel or kitty update being written
  bool pictureKnown_ = false;  // the screen shows the last sixel or kitty picture where it is drawn
  bool cutString_ = false;     // a sixel image or kitty command was cut off
  encode::TerminalSize size_;
  CellPixels cell_;
  const VirtualDisplay* latest_ = nullptr;  // the display last presented
  bool unsent_ = false;     // latest_ holds a frame not yet written
  int64_t nextUpdate_ = 0;  // monotonic ns: the earliest time of the next update
  bool awaitingAnswers_ = false;  // the answers' last has not come
  int64_t lastInputNs_ = 0;       // monotonic ns: when input last came while they are awaited
  std::string lateInput_;         // the start of a late answer
  // A program that reads typed input.
  KeyDecoder decoder_;
  std::vector<input::Event> input_;  // events not yet taken
  encode::TerminalSize reportedSize_;  // the size the program last heard of
  Scene scene_;                    // the last scene presented; none while its width is 0
  bool sceneUnsent_ = false;       // scene_ is not yet being written
  int64_t scenesDrawn_ = 0;        // scenes whose writing began
  SceneFrames scenes_;
  int shownWidth_ = 0, shownHeight_ = 0;  // the size of the scene last drawn
  // Shared with the machine's signal handlers.
  volatile std::sig_atomic_t active_ = 1;    // the flight's input modes are wanted
  volatile std::sig_atomic_t graphics_ = 0;  // the program is in the graphics mode
  volatile std::sig_atomic_t shown_ = 0;     // the terminal is in our alternate screen
  volatile std::sig_atomic_t redraw_ = 0;    // the screen was disturbed: draw it whole
  volatile std::sig_atomic_t resized_ = 0;   // the terminal's size may have changed
};

}  // namespace

std::unique_ptr<Backend> OpenTerminalBackend(const BackendOptions& options, std::string* error) {
  if (!isatty(STDOUT_FILENO)) {
    *error = "the terminal display needs standard output to be a terminal";
    return nullptr;
  }
  const TerminalSetting setting = ReadTerminalSetting();
  const TerminalKind kind = JudgeTerminal(ReadTerminalEntry(setting.term.c_str()), setting);
  if (!kind.usable) {
    *error = "the terminal display needs a terminal that can move its cursor and show colours: " +
             kind.refusal;
    return nullptr;
  }
  // Inside tmux a picture reaches the terminal only through its passthrough;
  // without it the picture's bytes would land in the pane (its title).
  const bool pictures = options.terminalGraphics == TerminalGraphics::Sixel ||
                        options.terminalGraphics == TerminalGraphics::Kitty;
  const char* name = ttyname(STDOUT_FILENO);
  // A terminal emulator started from a shell in tmux inherits TMUX without
  // being a pane of it: its terminal is asked, and written to, as any other.
  const bool inTmux = setting.tmux && TmuxOwnsTerminal(name, setting.term);
  const bool throughTmux = pictures && inTmux;
  if (throughTmux && !TmuxPassesThrough()) {
    *error = "inside tmux, sixel and kitty pictures reach the terminal only through tmux's "
             "passthrough, which is off (tmux set -g allow-passthrough on)";
    return nullptr;
  }
  const int tty = name ? open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC) : -1;
  if (tty < 0) {
    *error = std::string("cannot open the terminal for writing: ") + std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<TerminalBackend>(tty, kind, options.terminalGraphics, options.typedInput,
                                           inTmux, throughTmux);
}

}  // namespace platform
