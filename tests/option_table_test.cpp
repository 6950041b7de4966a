// Command-line tables: --help's option list laid out from them, and the
// words of a word option.
#include <gtest/gtest.h>

#include <sstream>
#include <string_view>
#include <type_traits>
#include <utility>

#include "cli/option_table.h"
#include "cli/parse.h"
#include "platform/backend.h"

namespace {

using cli::Value;

struct Chosen {
  platform::DisplayChoice display{};
  platform::TerminalGraphics graphics{};
  std::string text;
};

constexpr cli::Option kOptions[] = {
    {"--display", cli::Word<&Chosen::display>(), "MODE", "where to show it", "auto window none"},
    {"--terminal-graphics", cli::Word<&Chosen::graphics>(), "MODE", "how", "auto blocks"},
    {"--long", cli::Text<&Chosen::text>(), "N",
     "a help text long enough to need more than one line of the help, so that it is wrapped at a "
     "word boundary and indented under the first line's text"},
    {"--help", cli::Help(), {}, "show this help"},
};

// A row is made with the reader of its value: one without cannot be written.
static_assert(!std::is_default_constructible_v<cli::Reader>);
static_assert(!std::is_constructible_v<cli::Option, std::string_view>);

TEST(OptionTable, ListsEachOptionWithItsHelpBesideOrBelow) {
  const cli::CommandLine line{"demo", cli::Spelling::Joined, kOptions};
  // Help starts at column 21 here. "  --display=MODE" takes 16 columns and is padded by 5, while "
  // --terminal-graphics=MODE" takes 26, so its help moves to a line of its own at the same indent.
  // The first wrapped line is 78 columns wide; the next word, "help,", would make it 84.
  EXPECT_EQ(cli::OptionList(line),
            "  --display=MODE     where to show it\n"
            "  --terminal-graphics=MODE\n"
            "                     how\n"
            "  --long=N           a help text long enough to need more than one line of the\n"
            "                     help, so that it is wrapped at a word boundary and\n"
            "                     indented under the first line's text\n"
            "  --help             show this help\n");
  // With Separate a space stands between name and value, and the 18 puts the help at column 18: 16
  // columns of option, then two spaces.
  const cli::CommandLine separate{"demo", cli::Spelling::Separate, kOptions, Value::None, 18};
  std::istringstream lines(cli::OptionList(separate));
  std::string first;
  std::getline(lines, first);
  EXPECT_EQ(first, "  --display MODE  where to show it");
}

TEST(OptionTable, WordsAndTheirPlaces) {
  const cli::CommandLine line{"demo", cli::Spelling::Joined, kOptions};
  // Find returns a pointer, null for an unknown name, so this dereference relies on "--display"
  // being in kOptions.
  const cli::Option& display = *cli::Find(line, "--display");
  EXPECT_EQ(cli::WordIndex(display, "auto"), 0);
  EXPECT_EQ(cli::WordIndex(display, "none"), 2);
  // Only a whole word matches: "no" merely begins "none", so it gives -1.
  EXPECT_EQ(cli::WordIndex(display, "no"), -1);
  EXPECT_EQ(cli::WordIndex(display, ""), -1);
  EXPECT_EQ(cli::WordChoices(display), "auto, window or none");
  EXPECT_EQ(cli::WordChoices(*cli::Find(line, "--terminal-graphics")), "auto or blocks");
  EXPECT_EQ(cli::Find(line, "--disp"), nullptr);
}

// A mistyped name's nearest known one: a letter left out, added, changed or
// two swapped, fewer edits for a short name, or the start of one; nothing
// for a name that is far from all.
TEST(OptionTable, NearestNameForAMistypedOne) {
  const std::string_view known[] = {"--frames", "--frame-rate", "--display", "-fps", "grid", "none", "5"};
  const struct {
    std::string_view given, nearest;
  } cases[] = {
      {"--frame", "--frames"},      // a letter left out
      {"--framess", "--frames"},    // added
      {"--dispaly", "--display"},   // two swapped
      {"--diplsay", "--display"},   // two edits in a long name
      {"-fsp", "-fps"},             // a short name: one edit
      {"-fp", "-fps"},
      {"grdi", "grid"},
      {"gr", ""},                   // two edits from a four-letter word: too far
      {"6", ""},                    // a word of one letter has no near miss
      {"x", ""},
      {"--disp", "--display"},      // the start of one
      {"--fr", ""},                 // the start of two, and too short anyway
      {"--colour", ""},
      {"--frames", ""},             // known: nothing to suggest
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(cli::Nearest(c.given, known), c.nearest) << c.given;
  const cli::CommandLine line{"demo", cli::Spelling::Joined, kOptions};
  EXPECT_EQ(cli::UnknownOption(line, "--dispay=none", "--dispay"),
            "unknown option '--dispay=none'; did you mean --display?");
  EXPECT_EQ(cli::UnknownOption(line, "--zoom", "--zoom"), "unknown option '--zoom'");
  EXPECT_EQ(cli::NearestWord(*cli::Find(line, "--display"), "windw"), "window");
}

// The displays' words, which every program's --display and
// --terminal-graphics take, each parsed as its own choice.
TEST(OptionTable, DisplayWordsParseAsTheirChoices) {
  using platform::DisplayChoice, platform::TerminalGraphics;
  const auto expectChoices = [](std::string_view words, const auto& table) {
    struct Choice {
      std::remove_cvref_t<decltype(table.begin()->second)> choice{};
    };
    const cli::Option options[] = {{"--option", cli::Word<&Choice::choice>(), "MODE", "", words}};
    const cli::CommandLine line{"demo", cli::Spelling::Joined, options};
    for (const auto& [word, choice] : table) {
      const std::string arg = "--option=" + std::string(word);
      const char* argv[] = {"demo", arg.c_str()};
      Choice parsed;
      std::string message;
      EXPECT_EQ(cli::Parse(line, 2, argv, &message, &parsed), cli::Outcome::Read) << word << ": " << message;
      EXPECT_EQ(parsed.choice, choice) << word;
    }
  };
  expectChoices(platform::kDisplayWords,
                std::initializer_list<std::pair<std::string_view, DisplayChoice>>{
                    {"auto", DisplayChoice::Auto}, {"window", DisplayChoice::Window},
                    {"none", DisplayChoice::None},
#if !defined(_WIN32)  // no terminal display there
                    {"terminal", DisplayChoice::Terminal},
#endif
                });
  expectChoices(platform::kTerminalGraphicsWords,
                std::initializer_list<std::pair<std::string_view, TerminalGraphics>>{
                    {"auto", TerminalGraphics::Auto}, {"kitty", TerminalGraphics::Kitty},
                    {"sixel", TerminalGraphics::Sixel}, {"blocks", TerminalGraphics::Blocks}});
  const cli::Option display[] = {{"--display", cli::Word<&Chosen::display>(), "MODE", "", platform::kDisplayWords}};
  Chosen untouched;
  untouched.display = DisplayChoice::Window;
  const char* argv[] = {"demo", "--display=sixel"};
  std::string message;
  EXPECT_EQ(cli::Parse(cli::CommandLine{"demo", cli::Spelling::Joined, display}, 2, argv, &message, &untouched),
            cli::Outcome::Invalid);
  EXPECT_EQ(untouched.display, DisplayChoice::Window);
}

}  // namespace
