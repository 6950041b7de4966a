/*
 * Runs one program from its command line to its exit code. RunProgram settles what can be refused,
 * opens the output files and the display, then hands over to StartUp and Fly, and reports the rate
 * from the Flight that Fly returns. StartUp and Fly share the screen buffers rather than passing
 * them as arguments, so StartUp has to run first: it obtains the buffers the tracer works on and
 * sets the tick zero the frame rate is measured from.
 */
#include "apps/demo.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "apps/options.h"
#include "timing/rate.h"
#include "cpu/simd.h"
#include "pcx/pcx.h"
#include "platform/machine.h"
#include "platform/outputs/recording.h"
#include "platform/outputs/screenshot.h"
#include "platform/services/console.h"
#include "platform/services/ticks.h"
#include "platform/services/whole_file.h"
#include "render/recipe.h"
#include "render/shades.h"
#include "render/trace_grid.h"
#include "render/wrap_delta.h"
#include "screen/screen.h"

namespace demo {

// `code`, or when what was written on standard output was lost, a notice
// and kExitUsage in place of success.
int Written(const char* what, int code) {
  if (platform::StandardOutputKept(what)) return code;
  // A code that already tells of a failure or a break is kept; a 0 becomes kExitUsage, so a
  // break's 255 survives lost output.
  return code == 0 ? kExitUsage : code;
}

void StartUp(const render::Program& program, const TextureChoice& texture) {
  if (auto failure = screen::AllocBuffers()) platform::Fatal(*failure);
  screen::SetVideoMode(platform::VideoMode::Graphics);
  pcx::Missing missing;
  if (auto failure = LoadTexture(texture, screen::TextureSeg, &missing)) platform::Fatal(*failure);
  if (!missing.briefly.empty()) platform::ShowNote(missing.briefly);
  // Comes after the load and before ApplyPalette, so that the palette applied is the texture's
  // shaded one.
  render::BuildShades(pcx::Palette);
  pcx::ApplyPalette();
  // Set once the texture is loaded, so that loading time does not lower the frame rate.
  platform::SetTickZero();
  screen::ClearBuffer(screen::FrameSeg, 0);
  if (program.clearsGrid) screen::ClearBuffer(screen::GridSeg, 0);
}

Flight Fly(const render::Program& program, uint64_t frameLimit) {
  const render::TracerConfig tracer = render::TracerFor(program.recipe);
  Flight flight;
  for (;;) {
    // Time advances before the trace, so the first frame shows the step after 0, and flight.time
    // ends as the time of the last frame drawn.
    flight.time = timing::AdvanceTime(flight.time);
    render::TraceGrid(flight.time, tracer, screen::TextureSeg, screen::GridSeg, screen::FrameSeg);
    if (program.waitsForRetrace) screen::WaitRetrace();
    screen::CopyBuffer(screen::FrameSeg, screen::DisplaySeg);
    ++flight.frames;
    // Tested after the count: a limit of 3 stops when frames reaches 3. With a limit, KeyWaiting
    // is not called, so a waiting key does not end the flight.
    const bool done = frameLimit ? flight.frames >= frameLimit || platform::EndRequested()
                                 : platform::KeyWaiting();
    if (done) return flight;
  }
}

int RunProgram(const render::Program& program, int argc, const char* const* argv) {
  platform::KeepStandardStreams();
  platform::SetProgramName(program.name);
  Options options;
  std::string message;
  switch (ParseOptions(argc, argv, &options, &message)) {
    case Command::Help:
      platform::WriteText(HelpText(std::string(program.name)));
      return Written("the help", 0);
    case Command::Version:
      platform::WriteLine(std::string(program.name) + " " TUNNEL_VERSION);
      return Written("the version", 0);
    case Command::Invalid:
      platform::Notice(message + "\nTry '" + std::string(program.name) + " --help'.");
      return kExitUsage;
    case Command::Fly:
      break;
  }
  if (const auto problem = cpu::SimdCapProblem()) {
    platform::Notice(*problem);
    return kExitUsage;
  }
  TextureChoice texture;
  if (!options.texture.empty() && !ChooseTexture(options.texture, &texture, &message)) {
    platform::Notice(message);
    return kExitUsage;
  }
  // One file however spelled (a.gif, ./a.gif, a link to its folder, d/../a.gif).
  if (!options.recording.path.empty() && !options.screenshot.empty() &&
      platform::SameDestination(options.recording.path, options.screenshot)) {
    platform::Notice("--record and --screenshot name the same file, " + options.recording.path +
                     "\nTry '" + std::string(program.name) + " --help'.");
    return kExitUsage;
  }
  std::vector<std::unique_ptr<platform::Output>> outputs;
  if (!options.screenshot.empty()) {
    auto screenshot = platform::OpenScreenshot(options.screenshot, &message);
    if (!screenshot) {
      platform::Notice(message);
      return kExitUsage;
    }
    outputs.push_back(std::move(screenshot));
  }
  if (!options.recording.path.empty()) {
    // The vector owns the screenshot opened above, so a refusal here destroys it on return.
    auto recording = platform::OpenRecording(options.recording, &message);
    if (!recording) {
      platform::Notice(message);
      return kExitUsage;
    }
    outputs.push_back(std::move(recording));
  }
  platform::BackendOptions backendOptions{std::string(program.name), program.waitsForRetrace};
  backendOptions.terminalGraphics = options.terminalGraphics;
  if (!platform::Start(options.display, backendOptions, std::move(outputs), &message)) {
    platform::Notice(message);
    return kExitNoDisplay;
  }

  StartUp(program, texture);
  const Flight flight = Fly(program, options.frameLimit);
  // Ticks are read before the display closes and the outputs finish, so the wait for a recording
  // to finish is not counted.
  const double rate = timing::FrameRate(flight.frames, platform::ElapsedTicks());

  // The display goes first, so that a recording still encoding shows its
  // progress where it can be read.
  screen::SetVideoMode(platform::VideoMode::Text);
  std::vector<std::string> outputErrors;
  const bool outputsWritten = platform::FinishOutputs(&outputErrors);

  platform::WriteLine("FRAME RATE:" + timing::FormatRate(rate));
  int code = 0;
  if (platform::BreakPending()) {
    platform::DiscardKeys();
    platform::WriteLine("^C");
    code = kExitBreak;
  } else if (program.printsWrapDelta) {
    // The cast prints the 16-bit unsigned value: -1 would read 65535.
    platform::WriteLine("test" + std::to_string(uint16_t(render::WrapDelta(0, 1))));
  }
  platform::Shutdown();  // the notices a display drew over come here
  for (const std::string& error : outputErrors) platform::Notice(error);
  // A failed output turns a 0 into kExitUsage; after a break the code stays 255.
  if (!outputsWritten && code == 0) code = kExitUsage;
  return Written("the report", code);
}

}  // namespace demo
