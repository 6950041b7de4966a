#include "apps/screensaver_options.h"

#include <charconv>
#include <string_view>

#include "apps/texture_choice.h"

namespace screensaver {
namespace {

using cli::Value;

constexpr int kMostCycleSeconds = 86400;  // a day

constexpr cli::Option kOptions[] = {
    {"-root", Value::None, {},
     "draw on the screen's root window, or on the virtual root a screensaver or a desktop has put "
     "in its place"},
    {"-window-id", Value::Text, "ID", "draw into the X window ID (decimal, or hexadecimal after 0x)"},
    {"-fps", Value::None, {}, "show what is flying and the frame rate in the lower left corner"},
    {"-exact", Value::None, {},
     "fly the exact tunnel at the window's own pixels, every pixel the texel its own ray hits, "
     "with each program's rays in turn (and the camera -camera chooses)"},
    {"-cycle", Value::Text, "SECONDS",
     "fly each of the five for SECONDS seconds, 1 to 86400 (default 60)"},
    {"-camera", Value::Word, "CAMERA",
     "swing (default): each program through the swinging camera, its recipe with swing, so that "
     "every turn looks down the tunnel; own: each with its own camera, as the program flies "
     "(tunnel1, tunnel2 and tunnel4 soon turn to the wall and stay there)",
     "swing own"},
    {"-texture", Value::File, "FILE",
     "fly through FILE instead of the installed texture: a PCX texture, or a PNG or JPEG picture converted "
     "as tunnel-texture converts it"},
    {"--help", Value::None, {}, "show this help and exit"},
    {"--version", Value::None, {}, "show the version and exit"},
};

bool ParseSeconds(std::string_view text, int* seconds) {
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, *seconds);
  return error == std::errc() && ptr == end && *seconds >= 1 && *seconds <= kMostCycleSeconds;
}

}  // namespace

const cli::CommandLine kCommandLine{"tunnel-screensaver", cli::Spelling::Separate, kOptions};

bool ParseWindowId(const std::string& text, uint64_t* id) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* begin = text.data() + (hex ? 2 : 0);
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(begin, end, *id, hex ? 16 : 10);
  return begin != end && error == std::errc() && ptr == end && *id != 0 && *id < 0xFFFFFFFFu;
}

Command ParseOptions(int argc, const char* const* argv, Options* options, std::string* message) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") return Command::Help;
    if (arg == "--version") return Command::Version;
    // xscreensaver writes its hacks' options with one dash or with two; a
    // value follows as the next argument, or after '=' (-camera=own).
    const size_t equals = arg.find('=');
    std::string name = arg.substr(0, equals);
    if (name.starts_with("--")) name.erase(0, 1);
    const cli::Option* option = cli::Find(kCommandLine, name);
    if (!option || name.starts_with("--")) {
      *message = cli::UnknownOption(kCommandLine, arg, name);
      return Command::Invalid;
    }
    if (equals != std::string::npos && option->value == Value::None) {
      *message = "option " + name + " takes no value";
      return Command::Invalid;
    }
    std::string value;
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (option->value != Value::None) {
      if (i + 1 == argc) {
        *message = "option " + name + " needs a value (" + name + " " + std::string(option->placeholder) + ")";
        return Command::Invalid;
      }
      value = argv[++i];
    }
    if (name == "-root") {
      options->root = true;
    } else if (name == "-fps") {
      options->showRate = true;
    } else if (name == "-exact") {
      options->exact = true;
    } else if (name == "-window-id") {
      if (!ParseWindowId(value, &options->windowId)) {
        *message = "-window-id must be an X window id (decimal, or hexadecimal after 0x), not '" + value + "'";
        return Command::Invalid;
      }
    } else if (name == "-cycle") {
      if (!ParseSeconds(value, &options->cycleSeconds)) {
        *message = "-cycle must be a whole number of seconds from 1 to " +
                   std::to_string(kMostCycleSeconds) + ", not '" + value + "'";
        return Command::Invalid;
      }
    } else if (name == "-camera") {
      if (!cli::ParseWord(*option, value, &options->camera)) {
        *message = "-camera must be " + cli::WordChoices(*option) + ", not '" + value + "'" +
                   cli::DidYouMean(cli::NearestWord(*option, value));
        return Command::Invalid;
      }
    } else if (name == "-texture") {
      if (value.empty()) {
        *message = "-texture needs a file name";
        return Command::Invalid;
      }
      options->texture = value;
    }
  }
  return Command::Run;
}

std::string HelpText() {
  return std::string(
             "Usage: tunnel-screensaver [-root | -window-id ID] [-fps] [-exact]\n"
             "                          [-cycle SECONDS] [-camera CAMERA] [-texture FILE]\n"
             "Flies tunnel1, tunnel2, tunnel3, tunnel4 and tunnel5 in turn, a minute each,\n"
             "for as long as it runs: a screensaver for xscreensaver (a hack, in its\n"
             "words), or a window of its own to try it out in. Each flies through the\n"
             "swinging camera (tunnel3's and tunnel5's own), so that every minute looks\n"
             "down the tunnel, unless -camera own gives each its own.\n"
             "\n"
             "It draws into the window named by -window-id, else the one named by\n"
             "$XSCREENSAVER_WINDOW, else with -root on the root window; given none of\n"
             "these it opens a window of its own. The picture fills the window at 4:3,\n"
             "with black bars. It never reads the keyboard: the screensaver that\n"
             "started it owns that. Each program flies a frame for every refresh of the\n"
             "display. With -exact it flies the ideal the five approximate instead: the\n"
             "exact trace at the window's own resolution (the 4:3 part of it), one ray\n"
             "for every pixel, with each program's camera and rays in turn, its frame\n"
             "rate in the top left corner with -fps.\n"
             "\n") +
         cli::OptionList(kCommandLine) +
         "\n"
         "The bundled texture is installed as " + demo::kInstalledTexture + ".\n"
         "SIGTERM (as xscreensaver ends a hack) ends it at once; closing its own\n"
         "window or Ctrl+C in the terminal ends it too.\n"
         "\n"
         "Exit status: 0 when its window was closed, 255 after Ctrl+C, 1 when the\n"
         "window cannot be opened or drawn into, 2 for a bad option, a texture\n"
         "file that cannot be read, or standard output losing the help or the\n"
         "version (full or closed).\n";
}

}  // namespace screensaver
