// A program's command line as one table: its --help lists the options from
// it and its shell completion is generated from it (bash_completion.h), so
// that what the help promises and what the shell offers cannot drift apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace cli {

// What an option's value (or an operand) is, as far as completion cares.
enum class Value : uint8_t {
  None,       // a flag: the option takes no value
  Text,       // a number, a range, anything: nothing to offer
  Word,       // one of Option::words
  File,       // a file name, ending in Option::suffix when one is set
  Directory,  // a folder name
  List,       // comma-separated words: Option::words is groups split by ';', the first the
              // values that stand alone, then the words of each place in the list in turn
};

struct Option {
  std::string_view name;             // "--display", "-cycle"
  Value value = Value::None;
  std::string_view placeholder = {};  // "MODE", shown after the name in --help; empty for a flag
  std::string_view help = {};         // one paragraph; OptionList wraps it
  std::string_view words = {};        // Value::Word: the words, separated by spaces (Value::List: above)
  std::string_view suffix = {};       // Value::File: the extension offered ("gif"); empty: any file
};

// How a value follows its option: "--display=window" or "-cycle 60".
enum class Spelling : uint8_t { Joined, Separate };

struct CommandLine {
  std::string_view program;
  Spelling spelling = Spelling::Joined;
  std::span<const Option> options;
  Value operands = Value::None;  // the arguments that are no option: none, or files
  size_t helpColumn = 21;        // where --help starts each option's help
};

// The option of that name, or null.
const Option* Find(const CommandLine& line, std::string_view name);

// The place of `value` among a Value::Word option's words, or -1.
int WordIndex(const Option& option, std::string_view value);
// The words for a message: "auto, window, terminal or none".
std::string WordChoices(const Option& option);
// The option's word `value` as the enumerator in its place, the option's
// words naming `Choice`'s enumerators in their order; false for any other.
template <typename Choice>
bool ParseWord(const Option& option, std::string_view value, Choice* choice) {
  const int index = WordIndex(option, value);
  if (index < 0) return false;
  *choice = Choice(index);
  return true;
}

// --help's list of options: each on its own line two columns in, its help
// beside it from the help column (below it when the name leaves no room),
// wrapped before column 79.
std::string OptionList(const CommandLine& line);

}  // namespace cli
