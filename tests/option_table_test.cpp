// Command-line tables: --help's option list laid out from them, and the
// words of a word option.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/option_table.h"

namespace {

using cli::Value;

constexpr cli::Option kOptions[] = {
    {"--display", Value::Word, "MODE", "where to show it", "auto window none"},
    {"--terminal-graphics", Value::Word, "MODE", "how", "auto blocks"},
    {"--long", Value::Text, "N",
     "a help text long enough to need more than one line of the help, so that it is wrapped at a "
     "word boundary and indented under the first line's text"},
    {"--help", Value::None, {}, "show this help"},
};

TEST(OptionTable, ListsEachOptionWithItsHelpBesideOrBelow) {
  const cli::CommandLine line{"demo", cli::Spelling::Joined, kOptions};
  EXPECT_EQ(cli::OptionList(line),
            "  --display=MODE     where to show it\n"
            "  --terminal-graphics=MODE\n"
            "                     how\n"
            "  --long=N           a help text long enough to need more than one line of the\n"
            "                     help, so that it is wrapped at a word boundary and\n"
            "                     indented under the first line's text\n"
            "  --help             show this help\n");
  const cli::CommandLine separate{"demo", cli::Spelling::Separate, kOptions, Value::None, 18};
  std::istringstream lines(cli::OptionList(separate));
  std::string first;
  std::getline(lines, first);
  EXPECT_EQ(first, "  --display MODE  where to show it");
}

TEST(OptionTable, WordsAndTheirPlaces) {
  const cli::CommandLine line{"demo", cli::Spelling::Joined, kOptions};
  const cli::Option& display = *cli::Find(line, "--display");
  EXPECT_EQ(cli::WordIndex(display, "auto"), 0);
  EXPECT_EQ(cli::WordIndex(display, "none"), 2);
  EXPECT_EQ(cli::WordIndex(display, "no"), -1);
  EXPECT_EQ(cli::WordIndex(display, ""), -1);
  EXPECT_EQ(cli::WordChoices(display), "auto, window or none");
  EXPECT_EQ(cli::WordChoices(*cli::Find(line, "--terminal-graphics")), "auto or blocks");
  EXPECT_EQ(cli::Find(line, "--disp"), nullptr);
}

}  // namespace
