// typed_input_driver: a program of the machine that reads typed input, for
// the display tests. It shows a known scene (typed_input_scene.h) and
// appends every input event it receives to the events file, one line each,
// flushed at once:
//   ready                      the first scene is shown
//   key U+0061 [shift] [ctrl] [alt]   a character (its code point)
//   key Left [shift] [ctrl] [alt]     a named key
//   move X Y | leave | click B X Y | wheel N X Y | resize W H | close
//   break                      a keyboard break; exit code 255
// '?' toggles the help box; q, Escape and a close end it with exit code 0.
//
// typed_input_driver --events=FILE [--display=window|terminal|none]
//                    [--terminal-graphics=blocks|sixel|kitty] [--size=WxH] [--bands]
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "tests/typed_input_scene.h"

namespace {

using input::Event;
namespace keys = input::keys;

std::string KeyName(input::KeyCode key) {
  struct Named {
    input::KeyCode key;
    const char* name;
  };
  static const Named kNames[] = {
      {keys::kBackspace, "Backspace"}, {keys::kTab, "Tab"},         {keys::kEnter, "Enter"},
      {keys::kEscape, "Escape"},       {keys::kLeft, "Left"},       {keys::kRight, "Right"},
      {keys::kUp, "Up"},               {keys::kDown, "Down"},       {keys::kHome, "Home"},
      {keys::kEnd, "End"},             {keys::kPageUp, "PageUp"},   {keys::kPageDown, "PageDown"},
      {keys::kInsert, "Insert"},       {keys::kDelete, "Delete"},
  };
  for (const Named& n : kNames) {
    if (n.key == key) return n.name;
  }
  if (key >= keys::kF1 && key < keys::kF1 + 12) return "F" + std::to_string(key - keys::kF1 + 1);
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", unsigned(key));
  return text;
}

std::string Describe(const Event& e) {
  auto withModifiers = [&](std::string line) {
    if (e.modifiers & input::kShift) line += " shift";
    if (e.modifiers & input::kCtrl) line += " ctrl";
    if (e.modifiers & input::kAlt) line += " alt";
    return line;
  };
  const std::string at = std::to_string(e.x) + " " + std::to_string(e.y);
  switch (e.type) {
    case Event::Type::Key: return withModifiers("key " + KeyName(e.key));
    case Event::Type::PointerMove: return "move " + at;
    case Event::Type::PointerLeave: return "leave";
    case Event::Type::Click: return withModifiers("click " + std::to_string(e.button) + " " + at);
    case Event::Type::Wheel: return withModifiers("wheel " + std::to_string(e.wheel) + " " + at);
    case Event::Type::Resize: return "resize " + at;
    case Event::Type::Close: return "close";
  }
  return "?";
}

bool Option(const char* arg, const char* name, std::string* value) {
  const size_t n = std::strlen(name);
  if (std::strncmp(arg, name, n) != 0 || arg[n] != '=') return false;
  *value = arg + n + 1;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string eventsPath, display = "window", graphics = "blocks", size = "320x200";
  bool bands = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--bands") == 0) {
      bands = true;
      continue;
    }
    if (!Option(argv[i], "--events", &eventsPath) && !Option(argv[i], "--display", &display) &&
        !Option(argv[i], "--terminal-graphics", &graphics) && !Option(argv[i], "--size", &size)) {
      std::fprintf(stderr, "typed_input_driver: unknown argument %s\n", argv[i]);
      return 2;
    }
  }
  int width = 0, height = 0;
  std::FILE* events = std::fopen(eventsPath.c_str(), "w");
  if (!events || std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2) {
    std::fprintf(stderr, "typed_input_driver: needs --events=FILE and --size=WxH\n");
    return 2;
  }
  platform::BackendOptions options;
  options.title = "typed_input_driver";
  options.typedInput = true;
  options.terminalGraphics = graphics == "sixel"   ? platform::TerminalGraphics::Sixel
                             : graphics == "kitty" ? platform::TerminalGraphics::Kitty
                                                   : platform::TerminalGraphics::Blocks;
  const platform::DisplayChoice choice = display == "terminal" ? platform::DisplayChoice::Terminal
                                         : display == "none"   ? platform::DisplayChoice::None
                                                               : platform::DisplayChoice::Window;
  std::string error;
  if (!platform::Start(choice, options, {}, &error)) {
    std::fprintf(stderr, "typed_input_driver: %s\n", error.c_str());
    return 1;
  }
  auto note = [&](const std::string& line) {
    std::fprintf(events, "%s\n", line.c_str());
    std::fflush(events);
  };
  platform::SetVideoMode(platform::VideoMode::Graphics);
  int seen = 0;
  std::string last = "ready";
  bool help = false;
  platform::PresentScene(typed_input::KnownScene(width, height, seen, last, help, bands));
  note("ready");
  std::vector<Event> input;
  for (;;) {
    platform::WaitInput(60000);  // long: input and signals must end it, not the clock
    if (platform::BreakPending()) {
      note("break");
      platform::SetVideoMode(platform::VideoMode::Text);
      platform::Exit(255);
    }
    input.clear();
    platform::TakeInput(&input);
    if (input.empty()) continue;
    for (const Event& e : input) {
      last = Describe(e);
      ++seen;
      note(last);
      const bool key = e.type == Event::Type::Key;
      if (key && e.key == '?') help = !help;
      if ((key && (e.key == 'q' || e.key == keys::kEscape)) || e.type == Event::Type::Close) {
        platform::SetVideoMode(platform::VideoMode::Text);
        platform::Exit(0);
      }
    }
    platform::PresentScene(typed_input::KnownScene(width, height, seen, last, help, bands));
  }
}
