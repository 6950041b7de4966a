#include "apps/demo.h"

#include <cstdio>
#include <string>

#include "apps/options.h"
#include "apps/rate.h"
#include "pcx/pcx.h"
#include "platform/console.h"
#include "platform/machine.h"
#include "platform/screenshot.h"
#include "platform/ticks.h"
#include "render/shades.h"
#include "render/wrap_delta.h"
#include "screen/screen.h"

namespace demo {

void StartUp(const Deliverable& deliverable, const TextureChoice& texture) {
  screen::AllocBuffers();
  screen::SetVideoMode(platform::VideoMode::Graphics);
  LoadTexture(texture, screen::TextureSeg);
  render::BuildShades(pcx::Palette);
  pcx::ApplyPalette();
  platform::SetTickZero();
  screen::ClearBuffer(screen::FrameSeg, 0);
  if (deliverable.clearsGrid) screen::ClearBuffer(screen::GridSeg, 0);
}

Flight Fly(const Deliverable& deliverable, uint64_t frameLimit) {
  Flight flight;
  for (;;) {
    flight.time = AdvanceTime(flight.time);
    render::TraceGrid(flight.time, *deliverable.tracer, screen::TextureSeg, screen::GridSeg,
                      screen::FrameSeg);
    if (deliverable.waitsForRetrace) screen::WaitRetrace();
    screen::CopyBuffer(screen::FrameSeg, screen::DisplaySeg);
    ++flight.frames;
    const bool done = frameLimit ? flight.frames >= frameLimit || platform::BreakPending()
                                 : platform::KeyWaiting();
    if (done) return flight;
  }
}

int RunProgram(const Deliverable& deliverable, int argc, const char* const* argv) {
  platform::SetProgramName(deliverable.name);
  Options options;
  std::string message;
  switch (ParseOptions(argc, argv, &options, &message)) {
    case Command::Help:
      std::fputs(HelpText(deliverable.name).c_str(), stdout);
      return 0;
    case Command::Version:
      std::printf("%s %s\n", deliverable.name, TUNNEL_VERSION);
      return 0;
    case Command::Invalid:
      platform::Notice(message + "\nTry '" + deliverable.name + " --help'.");
      return kExitUsage;
    case Command::Fly:
      break;
  }
  TextureChoice texture;
  if (!options.texture.empty() && !ChooseTexture(options.texture, &texture, &message)) {
    platform::Notice(message);
    return kExitUsage;
  }
  if (!options.screenshot.empty() && !platform::CanWriteScreenshot(options.screenshot, &message)) {
    platform::Notice(message);
    return kExitUsage;
  }
  auto backend = platform::OpenBackend(
      options.display, platform::BackendOptions{deliverable.name, deliverable.waitsForRetrace},
      &message);
  if (!backend) {
    platform::Notice(message);
    return kExitNoDisplay;
  }
  platform::Start(std::move(backend));

  StartUp(deliverable, texture);
  const Flight flight = Fly(deliverable, options.frameLimit);
  const double rate = FrameRate(flight.frames, platform::ElapsedTicks());

  bool screenshotWritten = true;
  if (!options.screenshot.empty()) {
    screenshotWritten =
        platform::WriteScreenshot(options.screenshot, platform::Display(), &message);
  }

  screen::SetVideoMode(platform::VideoMode::Text);
  platform::WriteLine("FRAME RATE:" + FormatRate(rate));
  int code = 0;
  if (platform::BreakPending()) {
    platform::DiscardKeys();
    platform::WriteLine("^C");
    code = kExitBreak;
  } else if (deliverable.printsWrapDelta) {
    platform::WriteLine("test" + std::to_string(uint16_t(render::WrapDelta(0, 1))));
  }
  platform::Shutdown();
  if (!screenshotWritten) {
    platform::Notice(message);
    if (code == 0) code = kExitUsage;
  }
  return code;
}

}  // namespace demo
