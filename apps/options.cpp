/*
 * Turns the command line into an Options value by way of one table, kOptions, which also supplies
 * the option list in the help. ParseOptions lets cli::Parse apply the table's entries to a working
 * copy, a Reading, then makes the checks that span several options, and copies the result to the
 * caller only when they pass. Rules about a single value sit with its table entry or in the
 * function the entry names, as Record does.
 */
#include "apps/options.h"

#include <cstdint>
#include <string_view>

#include "cli/parse.h"

#include "encode/gif.h"

namespace demo {
namespace {

using cli::Value;

// The options as they are read, and what the checks between them need.
struct Reading : Options {
  // Remembers that a flag was given, which the values cannot show: --record-from=1 equals the
  // default, yet still needs --record.
  bool recordingTuned = false;  // --record-from or --record-scale given
};

// Called through the table's --record entry. The name's ending is checked while options are read,
// so a wrong one is refused before a file is opened; the path is stored only if it passes.
bool Record(Options& options, std::string_view name, std::string* message) {
  if (!platform::RecordableName(name)) {
    *message = "--record writes a GIF, an MP4 or a WebM video: the file name must end in .gif, .mp4 or "
               ".webm, not '" + std::string(name) + "'";
    return false;
  }
  options.recording.path = std::string(name);
  return true;
}

// Takes a Reading rather than Options because it also sets recordingTuned; the table entry keeps
// the frame at 1 or more.
void RecordFrom(Reading& reading, uint64_t frame) {
  reading.recording.firstFrame = frame;
  reading.recordingTuned = true;
}

void RecordScale(Reading& reading, int scale) {
  reading.recording.scale = scale;
  reading.recordingTuned = true;
}

// Entries name either an Options member to set or a function to call. --frames starts at 1, which
// leaves 0 free to mean no limit. On Windows the --terminal-graphics entry is left out, so that
// field keeps its Auto default.
constexpr cli::Option kOptions[] = {
#if defined(_WIN32)  // no terminal display
    {"--display", cli::Word<&Options::display>(), "MODE",
     "where to show the flight: auto (default), window or none (headless). auto picks a window "
     "when one can be opened, else none",
     platform::kDisplayWords},
#else
    {"--display", cli::Word<&Options::display>(), "MODE",
     "where to show the flight: auto (default), window, terminal or none (headless). auto picks a "
     "window when one can be opened, else the terminal when standard input and output are "
     "terminals that can move the cursor (as TERM says), else none",
     platform::kDisplayWords},
    {"--terminal-graphics", cli::Word<&Options::terminalGraphics>(), "MODE",
     "how the terminal display draws: auto (default) asks the terminal and takes kitty graphics, "
     "else sixel, else blocks (half-block characters; also inside tmux or screen); kitty, sixel or "
     "blocks draw so unasked",
     platform::kTerminalGraphicsWords},
#endif
    {"--frames", cli::Number<&Options::frameLimit, 1, UINT64_MAX>("a whole number of at least 1"), "N",
     "end after the N-th frame as if a key were pressed then; the keyboard is not consulted "
     "(Ctrl+C still is)"},
    {"--screenshot", cli::Text<&Options::screenshot>({}, Value::File), "FILE",
     "after the flight, write the last frame as a 320x200 indexed PNG", {}, "png"},
    {"--record", cli::Text<Record>({}, Value::File), "FILE",
     "record the flight, every frame presented, written as the flight goes, in the format the "
     "name's extension asks for. FILE.gif: an animated GIF that loops forever, lossless (the "
     "display's colours, each pixel its colour index); each frame shows for 2 centiseconds and "
     "the animation time advances 0.02 a frame, so the GIF plays one unit of animation time a "
     "second. FILE.mp4: H.264 video to share, 70 frames a second, scaled 4 times by default so "
     "the pixels stay sharp, at least 36 dB from the frames. FILE.webm: VP9 video, lossless (every "
     "decoded frame the frame presented), 70 frames a second. Video is encoded on threads of its "
     "own; when it falls too far behind, the flight ends there and the recording is finished, "
     "its progress shown. tunnel3 to tunnel5 then report a rate that includes the cost of "
     "recording",
     {}, "@(gif|mp4|webm)"},
    {"--record-from", cli::Number<RecordFrom, 1, UINT64_MAX>("a frame number of at least 1"), "N",
     "start the recording at frame N (default 1)"},
    {"--record-scale", cli::Number<RecordScale, 1, encode::kGifMaxScale>("1, 2, 3 or 4"), "K",
     "scale the recording K times, 1 to 4 (default 4 for .mp4, else 1), with sharp pixels"},
    {"--texture", cli::Text<&Options::texture>({}, Value::File), "FILE",
     "fly through FILE instead of ./texmap.pcx, told by its content: a PCX file (first byte "
     "10), loaded as texmap.pcx is, or a PNG or JPEG picture, converted as tunnel-texture "
     "converts it; anything else is refused. The bundled texture is installed as "
     TUNNEL_INSTALLED_TEXTURE_PLACE},
    {"--help", cli::Help(), {}, "show this help and exit"},
    {"--version", cli::Version(), {}, "show the version and exit"},
};
// The rule and the help text spell out 1 to 4 by hand while the bound follows the constant; a
// changed constant stops the build here until the words are changed too.
static_assert(encode::kGifMaxScale == 4, "--record-scale's rule names 1 to 4");

}  // namespace

Command ParseOptions(int argc, const char* const* argv, Options* options, std::string* message) {
  Reading reading;
  // Starts from the caller's values, so options not given keep their defaults.
  static_cast<Options&>(reading) = *options;
  // The same object goes in twice, as Options and as Reading, to serve entries of both kinds.
  switch (cli::Parse(CommandLine(""), argc, argv, message, static_cast<Options*>(&reading), &reading)) {
    case cli::Outcome::Help: return Command::Help;
    case cli::Outcome::Version: return Command::Version;
    case cli::Outcome::Invalid: return Command::Invalid;
    case cli::Outcome::Read: break;
  }
  const platform::RecordingOptions& recording = reading.recording;
  if (reading.recordingTuned && recording.path.empty()) {
    *message = "--record-from and --record-scale shape a recording: give --record=FILE too";
    return Command::Invalid;
  }
  // A limit of 0 is no limit and skips this check. --record-from=50 with --frames=40 is refused;
  // 40 with 40 passes and leaves one frame to record.
  if (!recording.path.empty() && reading.frameLimit && recording.firstFrame > reading.frameLimit) {
    *message = "--record-from=" + std::to_string(recording.firstFrame) + " is after the last frame (--frames=" +
               std::to_string(reading.frameLimit) + "): nothing would be recorded";
    return Command::Invalid;
  }
  *options = reading;
  // The assignment above copies just the Options part and drops recordingTuned; the Invalid
  // returns before it leave the caller's options untouched.
  return Command::Fly;
}

// Joined is the spelling with the value after an equals sign, as in --record=FILE.
cli::CommandLine CommandLine(std::string_view program) {
  return {program, cli::Spelling::Joined, kOptions};
}

std::string HelpText(const std::string& program) {
  return "Usage: " + program + " [OPTION]...\n"
         "Fly through an endless tunnel textured with texmap.pcx from the current\n"
         "directory (black when the file is missing) until a key is pressed, then\n"
         "print the frame rate achieved.\n"
         "\n" +
         cli::OptionList(CommandLine(program)) +
         "\n"
         "Any key ends the flight; Ctrl+C is the keyboard break (prints ^C, exit 255)\n"
         "and keeps a recording of the frames so far.\n"
         "In a window, Alt+Enter toggles fullscreen.\n"
         "\n"
         "Exit status: 0 after a flight, 255 after a keyboard break, 1 when the\n"
         "display asked for cannot be opened, 2 for a bad option, a texture file\n"
         "that cannot be read or is not a texture, a screenshot or recording that\n"
         "cannot be written\n"
         "(refused before the flight, or, when a write fails during it, after the\n"
         "report, with no file left) or a report that standard output lost, and\n"
         "NNN after \"Runtime error NNN at ...\".\n";
}

}  // namespace demo
