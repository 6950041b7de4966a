/*
 * Reads the screensaver's options and writes its help, both from the table that kCommandLine
 * wraps. ParseOptions fills the caller's Options directly and reports the outcome as a Command.
 * ParseWindowId is the shared rule for a window id: the -window-id entry reaches it through
 * WindowId, and the screensaver's main program calls it for $XSCREENSAVER_WINDOW, so both accept
 * the same spellings.
 */
#include "apps/screensaver_options.h"

#include <charconv>
#include <string_view>

#include "apps/texture_choice.h"
#include "cli/parse.h"

namespace screensaver {
namespace {

using cli::Value;

// At this bound a turn lasts 86400 * 1000000000 = 8.64e13 nanoseconds, well inside the int64_t
// that Rotation keeps it in.
constexpr int kMostCycleSeconds = 86400;  // a day
// Has the limit written out, as does the -cycle help text; both must follow kMostCycleSeconds.
constexpr std::string_view kCycleRule = "a whole number of seconds from 1 to 86400";

// Adapts ParseWindowId to the function form the table takes. It writes no message on failure; the
// wording of the rule is given to cli::Text in the entry.
bool WindowId(Options& options, std::string_view text, std::string*) {
  return ParseWindowId(std::string(text), &options.windowId);
}

constexpr cli::Option kOptions[] = {
    {"-root", cli::Flag<&Options::root>(), {},
     "draw on the screen's root window, or on the virtual root a screensaver or a desktop has put "
     "in its place"},
    {"-window-id", cli::Text<WindowId>("an X window id (decimal, or hexadecimal after 0x)"), "ID",
     "draw into the X window ID (decimal, or hexadecimal after 0x)"},
    {"-fps", cli::Flag<&Options::showRate>(), {}, "show what is flying and the frame rate in the lower left corner"},
    {"-exact", cli::Flag<&Options::exact>(), {},
     "fly the exact tunnel at the window's own pixels, every pixel the texel its own ray hits, "
     "with each program's rays in turn (and the camera -camera chooses)"},
    {"-cycle", cli::Number<&Options::cycleSeconds, 1, kMostCycleSeconds>(kCycleRule), "SECONDS",
     "fly each of the five for SECONDS seconds, 1 to 86400 (default 60)"},
    {"-camera", cli::Word<&Options::camera>(), "CAMERA",
     "swing (default): each program through the swinging camera, its recipe with swing, so that "
     "every turn looks down the tunnel; own: each with its own camera, as the program flies "
     "(tunnel1, tunnel2 and tunnel4 soon turn to the wall and stay there)",
     "swing own"},
    {"-texture", cli::Text<&Options::texture>({}, Value::File), "FILE",
     "fly through FILE instead of the installed texture: a PCX texture, or a PNG or JPEG picture converted "
     "as tunnel-texture converts it"},
    {"--help", cli::Help(), {}, "show this help and exit"},
    {"--version", cli::Version(), {}, "show the version and exit"},
};

}  // namespace

const cli::CommandLine kCommandLine{"tunnel-screensaver", cli::Spelling::Separate, kOptions};

bool ParseWindowId(const std::string& text, uint64_t* id) {
  // The size test asks for something after the prefix: a bare 0x counts as decimal, where reading
  // stops at the x and the id is refused.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const char* begin = text.data() + (hex ? 2 : 0);
  const char* end = text.data() + text.size();
  // from_chars takes no 0x itself, hence the offset above. It can store a number and still stop
  // early: 12ab sets *id to 12 before the check on ptr fails, so *id is meaningful only when true
  // is returned.
  auto [ptr, error] = std::from_chars(begin, end, *id, hex ? 16 : 10);
  // Refuses empty text, overflow, trailing characters, ids from 0xFFFFFFFF up, and 0, which
  // ChooseWindow uses for a window of its own. 0x2A passes as 42.
  return begin != end && error == std::errc() && ptr == end && *id != 0 && *id < 0xFFFFFFFFu;
}

Command ParseOptions(int argc, const char* const* argv, Options* options, std::string* message) {
  // xscreensaver writes its hacks' options with one dash or with two; a
  // value follows as the next argument, or after '=' (-camera=own).
  switch (cli::Parse(kCommandLine, argc, argv, message, options)) {
    case cli::Outcome::Help: return Command::Help;
    case cli::Outcome::Version: return Command::Version;
    case cli::Outcome::Invalid: return Command::Invalid;
    case cli::Outcome::Read: break;
  }
  // No checks between options follow, so no working copy is needed.
  return Command::Run;
}

// The opening text is made a std::string so that + joins strings. The minute each and the exit
// statuses are spelled out, and have to keep step with the default of cycleSeconds and the codes
// in demo.h.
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
