// tunnel-screensaver: the five programs in turn (or, with -exact, the exact
// trace with each one's rays), each for -cycle seconds, through the swinging
// camera unless -camera own, for as long as it is shown, in the window a
// screensaver gives it or in
// one of its own. It consults no keyboard: the screensaver that started it
// owns that, and ends it with SIGTERM, which the machine turns into an
// immediate end.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apps/demo.h"
#include "timing/rate.h"
#include "apps/rate_overlay.h"
#include "apps/screensaver_options.h"
#include "explore/compose.h"
#include "pcx/pcx.h"
#include "platform/machine.h"
#include "platform/services/console.h"
#include "platform/services/ticks.h"
#include "render/recipe.h"
#include "render/trace_grid.h"
#include "screen/screen.h"

namespace {

constexpr const char* kProgram = "tunnel-screensaver";
constexpr int64_t kNanosecondsPerSecond = 1000000000;

// The window to draw into: -window-id, else $XSCREENSAVER_WINDOW, else the
// root with -root; 0 for a window of its own. False with a message for a
// $XSCREENSAVER_WINDOW that names no window id.
bool ChooseWindow(const screensaver::Options& options, uint64_t* window, std::string* message) {
  *window = options.windowId;
  if (*window) return true;
  if (const char* named = std::getenv("XSCREENSAVER_WINDOW"); named && *named) {
    if (screensaver::ParseWindowId(named, window)) return true;
    *message = "XSCREENSAVER_WINDOW must be an X window id (decimal, or hexadecimal after 0x), not '" +
               std::string(named) + "'";
    return false;
  }
  *window = options.root ? platform::kRootWindow : 0;
  return true;
}

// What flies in each program's turn, and its name for the -fps line: the
// program's recipe with the swinging camera ("tunnel1 (swing camera)"; for
// tunnel3 and tunnel5, whose camera swings, the program itself), or the
// program as it is.
struct Turn {
  render::TracerConfig tracer;
  std::string name;
};

std::array<Turn, render::kPrograms.size()> Turns(screensaver::Camera camera) {
  std::array<Turn, render::kPrograms.size()> turns;
  for (size_t n = 0; n < turns.size(); ++n) {
    const render::Program& program = render::kPrograms[n];
    render::Recipe recipe = program.recipe;
    const bool own = camera == screensaver::Camera::Own || recipe.camera == render::AngleBase::kSwing;
    recipe.camera = render::AngleBase::kSwing;
    turns[n] = own ? Turn{render::TracerFor(program.recipe), std::string(program.name)}
                   : Turn{render::TracerFor(recipe), std::string(program.name) + " (swing camera)"};
  }
  return turns;
}

// The turns in order, each for -cycle seconds from its first frame, and the
// -fps line: the turn's name until a second has passed, then its rate over
// the last second.
class Rotation {
 public:
  Rotation(const screensaver::Options& options, std::string kind)
      : turns_(Turns(options.camera)),
        cycle_(options.cycleSeconds * kNanosecondsPerSecond),
        kind_(std::move(kind)),
        turnStart_(platform::MonotonicNanoseconds()),
        secondStart_(turnStart_) {}

  const Turn& Current() const { return turns_[size_t(program_)]; }
  int Program() const { return program_; }
  double NextTime() { return t_ = timing::AdvanceTime(t_); }
  const std::string& RateLine() const { return rateLine_.empty() ? Current().name : rateLine_; }

  // Counts a frame shown; true when it ended the turn, and the next one
  // begins from its first frame.
  bool FrameShown() {
    ++framesThisSecond_;
    const int64_t now = platform::MonotonicNanoseconds();
    if (now - secondStart_ >= kNanosecondsPerSecond) {
      char line[96];
      std::snprintf(line, sizeof line, "%s%s  %.1f FPS", Current().name.c_str(), kind_.c_str(),
                    framesThisSecond_ * double(kNanosecondsPerSecond) / double(now - secondStart_));
      rateLine_ = line;
      secondStart_ = now;
      framesThisSecond_ = 0;
    }
    if (now - turnStart_ < cycle_) return false;
    program_ = (program_ + 1) % int(turns_.size());
    t_ = 0;
    turnStart_ = now;
    rateLine_.clear();
    return true;
  }

 private:
  std::array<Turn, render::kPrograms.size()> turns_;
  int64_t cycle_;
  std::string kind_;  // after the name in the rate line: "" or " exact"
  int64_t turnStart_, secondStart_;
  int framesThisSecond_ = 0;
  std::string rateLine_;
  int program_ = 0;
  double t_ = 0;
};

// Flies until the window is closed or a keyboard break comes.
void Fly(const screensaver::Options& options) {
  Rotation rotation(options, "");
  const screensaver::Inks inks = screensaver::ChooseInks(pcx::Palette);
  while (!platform::EndRequested()) {
    const double t = rotation.NextTime();
    render::TraceGrid(t, rotation.Current().tracer, screen::TextureSeg, screen::GridSeg, screen::FrameSeg);
    if (options.showRate) screensaver::DrawRateLine(screen::FrameSeg.bytes, rotation.RateLine(), inks);
    platform::WaitRefresh();
    screen::CopyBuffer(screen::FrameSeg, screen::DisplaySeg);
    if (rotation.FrameShown()) {
      screen::ClearBuffer(screen::FrameSeg, 0);
      if (render::kPrograms[size_t(rotation.Program())].clearsGrid) screen::ClearBuffer(screen::GridSeg, 0);
    }
  }
}

// Flies the exact trace at the window's own pixels, each turn's camera and
// rays in turn, a frame for every refresh, until the window is closed or a
// keyboard break comes.
void FlyExact(const screensaver::Options& options) {
  Rotation rotation(options, " exact");
  explore::State state;  // the exact view at the display's size: the picture is all detail
  state.view = explore::View::Exact;
  state.exactSize = {explore::ExactSize::Kind::Display};
  platform::Scene scene;
  scene.width = platform::kScreenWidth;
  scene.height = platform::kScreenHeight;
  scene.rgb.assign(size_t(scene.width) * size_t(scene.height) * 3, 0);
  auto rgb = std::make_shared<std::vector<uint8_t>>();
  while (!platform::EndRequested()) {
    const double t = rotation.NextTime();
    int width = 0, height = 0;
    if (!platform::SceneSize(&width, &height)) width = platform::kScreenWidth, height = platform::kScreenHeight;
    if (const std::optional<explore::DetailPlace> place = explore::DetailFor(state, width, height)) {
      if (rgb.use_count() > 1) rgb = std::make_shared<std::vector<uint8_t>>();  // the window still holds it
      explore::TraceDetail(t, rotation.Current().tracer, screen::TextureSeg, pcx::Palette, place->width,
                           place->height, rgb.get());
      scene.detailX = place->x;
      scene.detailColumns = place->columns;
      scene.detailWidth = place->width;
      scene.detailHeight = place->height;
      scene.detailRgb = rgb;
    }
    scene.status.clear();
    if (options.showRate) scene.status.push_back(rotation.RateLine());
    platform::WaitRefresh();
    platform::PresentScene(scene);
    scene.detailRgb.reset();
    rotation.FrameShown();
  }
}

int Run(int argc, const char* const* argv) {
  platform::KeepStandardStreams();
  platform::SetProgramName(kProgram);
  screensaver::Options options;
  std::string message;
  switch (screensaver::ParseOptions(argc, argv, &options, &message)) {
    case screensaver::Command::Help:
      platform::WriteText(screensaver::HelpText());
      return platform::StandardOutputKept("the help") ? 0 : demo::kExitUsage;
    case screensaver::Command::Version:
      platform::WriteLine(std::string(kProgram) + " " TUNNEL_VERSION);
      return platform::StandardOutputKept("the version") ? 0 : demo::kExitUsage;
    case screensaver::Command::Invalid:
      platform::Notice(message + "\nTry '" + kProgram + " --help'.");
      return demo::kExitUsage;
    case screensaver::Command::Run:
      break;
  }
  uint64_t window = 0;
  if (!ChooseWindow(options, &window, &message)) {
    platform::Notice(message);
    return demo::kExitUsage;
  }
  // The installed texture, else (in a build tree) ./texmap.pcx.
  demo::TextureChoice texture;
  const std::string file = !options.texture.empty()                                  ? options.texture
                           : std::filesystem::is_regular_file(demo::kInstalledTexture) ? demo::kInstalledTexture
                                                                                       : "";
  if (!file.empty() && !demo::ChooseTexture(file, &texture, &message)) {
    if (message.starts_with("--texture")) message.erase(0, 1);  // the option as spelt here
    platform::Notice(message);
    return demo::kExitUsage;
  }
  platform::BackendOptions backend{kProgram};
  backend.foreignWindow = window;
  if (!platform::Start(platform::DisplayChoice::Window, backend, {}, &message)) {
    platform::Notice(message);
    return demo::kExitNoDisplay;
  }
  demo::StartUp(render::kPrograms[0], texture);
  if (options.exact) {
    FlyExact(options);
  } else {
    Fly(options);
  }
  const bool broken = platform::BreakPending();
  screen::SetVideoMode(platform::VideoMode::Text);
  platform::Shutdown();
  return broken ? demo::kExitBreak : 0;
}

}  // namespace

int main(int argc, char** argv) { platform::Exit(Run(argc, argv)); }
