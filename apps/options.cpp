#include "apps/options.h"

#include <cctype>
#include <charconv>
#include <string_view>

#include "cli/option_table.h"

#include "encode/gif.h"

namespace demo {
namespace {

using cli::Value;

constexpr cli::Option kOptions[] = {
    {"--display", Value::Word, "MODE",
     "where to show the flight: auto (default), window, terminal or none (headless). auto picks a "
     "window when one can be opened, else the terminal when standard input and output are "
     "terminals that can move the cursor (as TERM says), else none",
     platform::kDisplayWords},
    {"--terminal-graphics", Value::Word, "MODE",
     "how the terminal display draws: auto (default) asks the terminal and takes kitty graphics, "
     "else sixel, else blocks (half-block characters; also inside tmux or screen); kitty, sixel or "
     "blocks draw so unasked",
     platform::kTerminalGraphicsWords},
    {"--frames", Value::Text, "N",
     "end after the N-th frame as if a key were pressed then; the keyboard is not consulted "
     "(Ctrl+C still is)"},
    {"--screenshot", Value::File, "FILE",
     "after the flight, write the last frame as a 320x200 indexed PNG", {}, "png"},
    {"--record", Value::File, "FILE",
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
    {"--record-from", Value::Text, "N", "start the recording at frame N (default 1)"},
    {"--record-scale", Value::Text, "K", "scale the recording K times, 1 to 4 (default 4 for .mp4, else 1), with sharp pixels"},
    {"--texture", Value::File, "FILE",
     "fly through FILE instead of ./texmap.pcx, told by its content: a PCX file (first byte "
     "10), loaded as texmap.pcx is, or a PNG or JPEG picture, converted as tunnel-texture "
     "converts it; anything else is refused. The bundled texture is installed as "
     TUNNEL_INSTALLED_TEXTURE_PLACE},
    {"--help", Value::None, {}, "show this help and exit"},
    {"--version", Value::None, {}, "show the version and exit"},
};

bool ParseCount(std::string_view value, uint64_t* count) {
  const char* end = value.data() + value.size();
  auto [ptr, error] = std::from_chars(value.data(), end, *count);
  return error == std::errc() && ptr == end && *count >= 1;
}

}  // namespace

Command ParseOptions(int argc, const char* const* argv, Options* options, std::string* message) {
  bool recordingTuned = false;  // --record-from or --record-scale given
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return Command::Help;
    if (arg == "--version") return Command::Version;
    const auto equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const bool hasValue = equals != std::string_view::npos;
    const std::string_view value = hasValue ? arg.substr(equals + 1) : std::string_view{};
    const cli::Option* option = cli::Find(CommandLine(""), name);
    if (!option || option->value == Value::None) {
      *message = "unknown option '" + std::string(arg) + "'";
      return Command::Invalid;
    }
    if (!hasValue || value.empty()) {
      *message = "option " + std::string(name) + " needs a value (" + std::string(name) + "=...)";
      return Command::Invalid;
    }
    if (name == "--display") {
      if (!cli::ParseWord(*option, value, &options->display)) {
        *message = "--display must be " + cli::WordChoices(*option) + ", not '" + std::string(value) + "'";
        return Command::Invalid;
      }
    } else if (name == "--frames") {
      if (!ParseCount(value, &options->frameLimit)) {
        *message = "--frames must be a whole number of at least 1, not '" + std::string(value) + "'";
        return Command::Invalid;
      }
    } else if (name == "--terminal-graphics") {
      if (!cli::ParseWord(*option, value, &options->terminalGraphics)) {
        *message = "--terminal-graphics must be " + cli::WordChoices(*option) + ", not '" +
                   std::string(value) + "'";
        return Command::Invalid;
      }
    } else if (name == "--screenshot") {
      options->screenshot = std::string(value);
    } else if (name == "--texture") {
      options->texture = std::string(value);
    } else if (name == "--record") {
      if (!platform::RecordableName(value)) {
        *message = "--record writes a GIF, an MP4 or a WebM video: the file name must end in .gif, .mp4 or "
                   ".webm, not '" + std::string(value) + "'";
        return Command::Invalid;
      }
      options->recording.path = std::string(value);
    } else if (name == "--record-from") {
      if (!ParseCount(value, &options->recording.firstFrame)) {
        *message = "--record-from must be a frame number of at least 1, not '" + std::string(value) + "'";
        return Command::Invalid;
      }
      recordingTuned = true;
    } else if (name == "--record-scale") {
      uint64_t scale = 0;
      if (!ParseCount(value, &scale) || scale > uint64_t(encode::kGifMaxScale)) {
        *message = "--record-scale must be 1, 2, 3 or 4, not '" + std::string(value) + "'";
        return Command::Invalid;
      }
      options->recording.scale = int(scale);
      recordingTuned = true;
    }
  }
  const platform::RecordingOptions& recording = options->recording;
  if (recordingTuned && recording.path.empty()) {
    *message = "--record-from and --record-scale shape a recording: give --record=FILE too";
    return Command::Invalid;
  }
  if (!recording.path.empty() && options->frameLimit && recording.firstFrame > options->frameLimit) {
    *message = "--record-from=" + std::to_string(recording.firstFrame) + " is after the last frame (--frames=" +
               std::to_string(options->frameLimit) + "): nothing would be recorded";
    return Command::Invalid;
  }
  return Command::Fly;
}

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
