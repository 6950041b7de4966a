#include "apps/options.h"

#include <charconv>
#include <string_view>

#include "apps/texture_choice.h"

namespace demo {
namespace {

bool ParseDisplay(std::string_view value, platform::DisplayChoice* choice) {
  using platform::DisplayChoice;
  if (value == "auto") *choice = DisplayChoice::Auto;
  else if (value == "window") *choice = DisplayChoice::Window;
  else if (value == "terminal") *choice = DisplayChoice::Terminal;
  else if (value == "none") *choice = DisplayChoice::None;
  else return false;
  return true;
}

bool ParseCount(std::string_view value, uint64_t* count) {
  const char* end = value.data() + value.size();
  auto [ptr, error] = std::from_chars(value.data(), end, *count);
  return error == std::errc() && ptr == end && *count >= 1;
}

}  // namespace

Command ParseOptions(int argc, const char* const* argv, Options* options, std::string* message) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return Command::Help;
    if (arg == "--version") return Command::Version;
    const auto equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const bool hasValue = equals != std::string_view::npos;
    const std::string_view value = hasValue ? arg.substr(equals + 1) : std::string_view{};
    if (name == "--display" || name == "--frames" || name == "--screenshot" ||
        name == "--texture") {
      if (!hasValue || value.empty()) {
        *message = "option " + std::string(name) + " needs a value (" + std::string(name) + "=...)";
        return Command::Invalid;
      }
    }
    if (name == "--display") {
      if (!ParseDisplay(value, &options->display)) {
        *message = "--display must be auto, window, terminal or none, not '" + std::string(value) + "'";
        return Command::Invalid;
      }
    } else if (name == "--frames") {
      if (!ParseCount(value, &options->frameLimit)) {
        *message = "--frames must be a whole number of at least 1, not '" + std::string(value) + "'";
        return Command::Invalid;
      }
    } else if (name == "--screenshot") {
      options->screenshot = std::string(value);
    } else if (name == "--texture") {
      options->texture = std::string(value);
    } else {
      *message = "unknown option '" + std::string(arg) + "'";
      return Command::Invalid;
    }
  }
  return Command::Fly;
}

std::string HelpText(const std::string& program) {
  return "Usage: " + program + " [OPTION]...\n"
         "Fly through an endless tunnel textured with texmap.pcx from the current\n"
         "directory (black when the file is missing) until a key is pressed, then\n"
         "print the frame rate achieved.\n"
         "\n"
         "  --display=MODE     where to show the flight: auto (default), window,\n"
         "                     terminal or none (headless). auto picks a window when\n"
         "                     one can be opened, else the terminal when standard\n"
         "                     input and output are terminals, else none\n"
         "  --frames=N         end after the N-th frame as if a key were pressed\n"
         "                     then; the keyboard is not consulted (Ctrl+C still is)\n"
         "  --screenshot=FILE  after the flight, write the last frame as a 320x200\n"
         "                     indexed PNG\n"
         "  --texture=FILE     fly through FILE instead of ./texmap.pcx: a PCX file,\n"
         "                     loaded as texmap.pcx is, or a PNG picture, converted\n"
         "                     as tunnel-texture converts it. The bundled texture\n"
         "                     is installed as " + std::string(kInstalledTexture) + "\n"
         "  --help             show this help and exit\n"
         "  --version          show the version and exit\n"
         "\n"
         "Any key ends the flight; Ctrl+C is the keyboard break (prints ^C, exit 255).\n"
         "In a window, Alt+Enter toggles fullscreen.\n"
         "\n"
         "Exit status: 0 after a flight, 255 after a keyboard break, 1 when the\n"
         "display asked for cannot be opened, 2 for a bad option, a texture file\n"
         "that cannot be read or an unwritable screenshot, and NNN after\n"
         "\"Runtime error NNN at ...\".\n";
}

}  // namespace demo
