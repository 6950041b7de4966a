// tunnel-explore: any of the five programs, or any recipe, at any frame,
// moved through as a video player moves, with the exact trace, the texel
// error, the ray grid and the block edges laid over it.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apps/texture_choice.h"
#include "cpu/simd.h"
#include "explore/actions.h"
#include "explore/compose.h"
#include "explore/keys.h"
#include "explore/pace.h"
#include "explore/shown.h"
#include "explore/text.h"
#include "explore/trace_cache.h"
#include "pcx/pcx.h"
#include "platform/machine.h"
#include "platform/outputs/recording.h"
#include "platform/services/console.h"
#include "platform/services/ticks.h"
#include "platform/services/whole_file.h"
#include "render/shades.h"
#include "tools/explore/options.h"
#include "tools/explore/picture_file.h"

namespace {

constexpr const char* kProgram = "tunnel-explore";
constexpr int kExitNoDisplay = 1;
constexpr int kExitUsage = 2;
constexpr int kExitBreak = 255;
constexpr int64_t kNoteNs = 3'000'000'000;   // a note stays this long
constexpr int kIdleWaitMs = 1000;            // paused: at most this long asleep between looks

int Usage(const std::string& message) {
  platform::Notice(message + "\nTry '" + std::string(kProgram) + " --help'.");
  return kExitUsage;
}

// The texture asked for, else the tools' choice (./texmap.pcx, else the
// installed texture, else in the build tree the bundled one), `said` telling
// which when it is not ./texmap.pcx. False with `message` when a texture
// named cannot be used.
bool ChooseTexture(const std::string& named, demo::TextureChoice* choice, std::string* said,
                   std::string* message) {
  if (!named.empty()) return demo::ChooseTexture(named, choice, message);
  *choice = demo::ToolTexture(said);
  return true;
}

// Pictures the display drew a second, over the last whole second.
class PictureRate {
 public:
  void Shown(int64_t now) {
    if (now - since_ >= 1'000'000'000) {
      const int64_t drawn = platform::ScenesDrawn();
      rate_ = double(drawn - drawnBefore_) * 1e9 / double(now - since_);
      since_ = now;
      drawnBefore_ = drawn;
    }
  }
  double Rate() const { return rate_; }

 private:
  int64_t since_ = platform::MonotonicNanoseconds();
  int64_t drawnBefore_ = 0;
  double rate_ = 0;
};

class Explorer {
 public:
  Explorer(const tools_explore::Options& options, SegBuffer texture, std::string textureNote)
      : state_(options.state), options_(options), texture_(texture),
        textureNote_(std::move(textureNote)) {}

  // Runs until the user quits, a keyboard break or the K-th picture; the exit code.
  int Run();

 private:
  // Brings the traces to the state, timing the program's frame when it is traced again.
  void Trace();
  // The picture for the state, and the exact trace at its own size when the
  // state shows one on this display.
  void Compose();
  // The PNG of what is shown: at the display's size when the exact trace is
  // shown at its own.
  std::vector<uint8_t> Encoded();
  void Show();
  // Hands the frame shown to the recording: the program's frame with its
  // colours, as the programs record theirs.
  void Record();
  void Save();
  int End(int code);

  explore::State state_;
  const tools_explore::Options& options_;
  SegBuffer texture_;
  std::string textureNote_;
  explore::TraceCache traces_;
  explore::Picture picture_;
  explore::Readings readings_;
  PictureRate rate_;
  int64_t noteSince_ = 0;
  int displayWidth_ = 0, displayHeight_ = 0;  // the size the detail was made for
  bool coloured_ = false;  // the recording's colour table is set
};

void Explorer::Trace() {
  const int64_t start = platform::MonotonicNanoseconds();
  if (traces_.BringProgram(state_, texture_)) {
    readings_.renderUs = double(platform::MonotonicNanoseconds() - start) / 1000;
  }
  traces_.BringExact(state_, texture_, pcx::Palette);
  readings_.figures = traces_.Figures();
  readings_.facesWall = traces_.FacesWall();
}

void Explorer::Compose() {
  Trace();
  explore::ComposeShown(state_, traces_, pcx::Palette, &picture_);
  if (state_.exactSize.kind == explore::ExactSize::Kind::Given) {
    displayWidth_ = state_.exactSize.width;
    displayHeight_ = state_.exactSize.height;
  } else if (!platform::SceneSize(&displayWidth_, &displayHeight_)) {
    displayWidth_ = displayHeight_ = 0;
  }
  traces_.BringDetail(state_, displayWidth_, displayHeight_, texture_, pcx::Palette);
  const std::optional<explore::DetailPlace>& detail = traces_.Detail();
  readings_.exactWidth = detail ? detail->width : 0;
  readings_.exactHeight = detail ? detail->height : 0;
}

std::vector<uint8_t> Explorer::Encoded() {
  if (const std::optional<explore::DetailPlace>& detail = traces_.Detail()) {
    return tools_explore::EncodeDisplayed(
        picture_, draw::Detail{traces_.DetailRgb()->data(), detail->width, detail->height, detail->x, detail->columns},
        displayWidth_, displayHeight_);
  }
  return tools_explore::EncodePicture(state_, traces_.Traces(), picture_, pcx::Palette);
}

void Explorer::Show() {
  Compose();
  explore::MarkInspected(state_, &picture_);
  explore::AddHeatLegend(state_, &picture_);
  readings_.framesShown = rate_.Rate();
  readings_.texture = textureNote_;
  platform::Scene scene;
  scene.width = picture_.width;
  scene.height = picture_.height;
  scene.rgb = picture_.rgb;
  if (const std::optional<explore::DetailPlace>& detail = traces_.Detail()) {
    scene.detailX = detail->x;
    scene.detailColumns = detail->columns;
    scene.detailWidth = detail->width;
    scene.detailHeight = detail->height;
    scene.detailRgb = traces_.DetailRgb();
    if (state_.pinned || state_.probe) {  // marked on a copy: the cache keeps the trace as it is
      explore::Picture marked{detail->width, detail->height, *traces_.DetailRgb()};
      explore::MarkInspectedDetail(state_, *detail, &marked);
      scene.detailRgb = std::make_shared<const std::vector<uint8_t>>(std::move(marked.rgb));
    }
  }
  scene.status = explore::StatusLines(state_, readings_, traces_.Traces(), &traces_.All());
  if (state_.help) {
    scene.help = explore::HelpLines();
    scene.helpPage = state_.helpPage;
    scene.helpMore = explore::HelpMore();
  }
  platform::PresentScene(scene);
  rate_.Shown(platform::MonotonicNanoseconds());
}

void Explorer::Record() {
  if (options_.record.empty()) return;
  if (!coloured_) {
    for (int i = 0; i < 256; ++i) {
      platform::SetColour(uint8_t(i), pcx::Palette[i].red, pcx::Palette[i].green, pcx::Palette[i].blue);
    }
    coloured_ = true;
  }
  std::copy_n(traces_.Traces().frame.begin(), platform::kScreenBytes, platform::ScreenMemory());
  platform::RecordFrame();
}

void Explorer::Save() {
  Compose();
  const std::string name = explore::SaveName(state_, platform::NameTaken);
  std::string reason;
  const bool saved = tools_explore::WritePicture(name, Encoded(), &reason);
  state_.note = saved ? "saved " + name : "cannot save " + name + ": " + reason;
}

int Explorer::End(int code) {
  std::vector<std::string> failures;
  platform::SetVideoMode(platform::VideoMode::Text);  // a recording still encoding shows its progress
  if (!platform::FinishOutputs(&failures) && code == 0) code = kExitUsage;
  std::string failure;
  if (!options_.screenshot.empty()) {
    Compose();
    std::string reason;
    if (!tools_explore::WritePicture(options_.screenshot, Encoded(), &reason)) {
      failure = "cannot write the screenshot " + options_.screenshot + ": " + reason;
    }
  }
  platform::Shutdown();
  for (const std::string& reason : failures) platform::Notice(reason);
  if (!failure.empty()) {
    platform::Notice(failure);
    if (code == 0) code = kExitUsage;
  }
  return code;
}

int Explorer::Run() {
  // While playing, the frame follows the clock: kFramesPerSecond × speed
  // frames a second. A run of K pictures counts its own time instead, a
  // picture a frame at speed 1, so that it ends at the same frame however
  // fast it is drawn.
  // A recording takes every frame played, one a picture, as a counted run
  // does, and ends the run when it can take no more.
  const bool recording = !options_.record.empty();
  const bool counted = options_.frames > 0 || recording;
  const bool paced = !(options_.frames > 0 && options_.display == platform::DisplayChoice::None);
  int64_t shown = 0;
  explore::Pace pace;
  int64_t last = platform::MonotonicNanoseconds();
  bool changed = true;
  std::vector<input::Event> events;
  for (;;) {
    if (platform::BreakPending()) return End(kExitBreak);
    events.clear();
    platform::TakeInput(&events);
    for (const input::Event& event : events) {
      if (event.type == input::Event::Type::Resize) {
        // The help is laid out anew at the new size: from its first page.
        state_.helpPage = 0;
        changed = true;
      }
      const std::optional<explore::Action> action = explore::ActionFor(event, state_);
      if (!action) continue;
      if (action->verb == explore::Verb::Quit) return End(0);
      const explore::State before = state_;
      if (action->verb == explore::Verb::Save) Save();
      else state_ = explore::Apply(state_, *action);
      if (state_.note != before.note) noteSince_ = platform::MonotonicNanoseconds();
      changed = changed || state_ != before;
    }
    const int64_t now = platform::MonotonicNanoseconds();
    if (!state_.note.empty() && now - noteSince_ >= kNoteNs) {
      state_.note.clear();
      changed = true;
    }
    if (shown > 0) {
      const double frames = counted ? 1 : double(now - last) * 1e-9 * explore::kFramesPerSecond;
      changed = pace.Play(&state_, frames) || changed;
    }
    last = now;
    // A picture only when what it shows changed: while playing, when a
    // frame has come round.
    if (changed) {
      Show();
      if (!state_.paused) Record();
      changed = false;
      if (platform::OutputFull()) return End(0);
      if (options_.frames > 0 && ++shown >= options_.frames) return End(0);
      if (options_.frames == 0) shown = 1;
    }
    if (state_.paused) {
      if (paced) platform::WaitInput(kIdleWaitMs);
    } else if (paced) {
      // Until the next frame is due, or sooner on input.
      const double waitMs = (1 - pace.Due()) / (explore::kFramesPerSecond * state_.speed) * 1000;
      const int64_t spent = (platform::MonotonicNanoseconds() - now) / 1'000'000;
      if (waitMs - double(spent) >= 1) platform::WaitInput(int(waitMs - double(spent)));
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  platform::KeepStandardStreams();
  platform::SetProgramName(kProgram);
  tools_explore::Options options;
  std::string message;
  switch (tools_explore::ParseOptions(argc, argv, &options, &message)) {
    case tools_explore::Command::Help:
      platform::WriteText(tools_explore::HelpText());
      return platform::StandardOutputKept("the help") ? 0 : kExitUsage;
    case tools_explore::Command::Version:
      platform::WriteLine(std::string(kProgram) + " " TUNNEL_VERSION);
      return platform::StandardOutputKept("the version") ? 0 : kExitUsage;
    case tools_explore::Command::Invalid:
      return Usage(message);
    case tools_explore::Command::Explore:
      break;
  }
  if (const auto problem = cpu::SimdCapProblem()) {
    platform::Notice(*problem);
    return kExitUsage;
  }
  demo::TextureChoice choice;
  std::string textureNote;
  if (!ChooseTexture(options.texture, &choice, &textureNote, &message)) {
    platform::Notice(message);
    return kExitUsage;
  }
  if (!options.screenshot.empty()) {
    platform::WholeFile probe;  // the check the screenshot's write makes first
    std::string reason;
    if (!probe.Open(options.screenshot, &reason)) {
      platform::Notice("cannot write the screenshot " + options.screenshot + ": " + reason);
      return kExitUsage;
    }
  }
  static std::array<uint8_t, kSegBytes> texture{};
  if (auto failure = demo::LoadTexture(choice, SegBuffer{texture.data()})) {
    platform::Notice(failure->reason.empty() ? "cannot read the texture " + choice.file
                                             : failure->reason);
    return kExitUsage;
  }
  render::BuildShades(pcx::Palette);
  if (!textureNote.empty()) platform::Notice(textureNote);

  std::vector<std::unique_ptr<platform::Output>> outputs;
  if (!options.record.empty()) {
    platform::RecordingOptions recording;
    recording.path = options.record;
    auto output = platform::OpenRecording(recording, &message);
    if (!output) {
      platform::Notice(message);
      return kExitUsage;
    }
    outputs.push_back(std::move(output));
  }
  platform::BackendOptions backend{kProgram};
  backend.terminalGraphics = options.terminalGraphics;
  backend.typedInput = true;
  if (!platform::Start(options.display, backend, std::move(outputs), &message)) {
    platform::Notice(message);
    return kExitNoDisplay;
  }
  platform::SetVideoMode(platform::VideoMode::Graphics);
  Explorer explorer(options, SegBuffer{texture.data()}, textureNote);
  platform::Exit(explorer.Run());
}
