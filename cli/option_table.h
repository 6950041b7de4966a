// A program's command line as one table: the parser reads the arguments
// by it (parse.h), its --help lists the options from it and its shell
// completion is generated from it (bash_completion.h), so that what the help
// promises, what the shell offers and what the program takes cannot drift
// apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "cli/reader.h"

namespace cli {

struct Option {
  std::string_view name;              // "--display", "-cycle"
  Reader read;                        // how the parser reads it (reader.h), and its kind of value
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
  // What an argument that is no option is told when no operands are taken:
  // "unexpected argument 'ARG'", or (false) "unknown option 'ARG'".
  bool unexpectedArguments = false;
};

// The option of that name, or null.
const Option* Find(const CommandLine& line, std::string_view name);

// The place of `value` among a Value::Word option's words, or -1.
int WordIndex(const Option& option, std::string_view value);
// The words for a message: "auto, window, terminal or none".
std::string WordChoices(const Option& option);
// A mistyped name's nearest among `known`, for a "did you mean": the one
// fewest edits away (a letter added, left out, changed, or two swapped),
// within one edit for a name of up to four letters and two for a longer one
// (none for a name of one letter: "6" is not near "5"), else the one that
// `given` (three letters or more) begins; the first of equals. Empty when
// none is that near.
std::string_view Nearest(std::string_view given, std::span<const std::string_view> known);
// The same among the line's option names, and among a word option's words.
std::string_view NearestName(const CommandLine& line, std::string_view name);
std::string_view NearestWord(const Option& option, std::string_view value);
// "; did you mean NEAREST?", or nothing for an empty `nearest`.
std::string DidYouMean(std::string_view nearest);
// "unknown option 'ARG'" and the option nearest its `name` ("--frame" of
// "--frame=10").
std::string UnknownOption(const CommandLine& line, std::string_view arg, std::string_view name);

// --help's list of options: each on its own line two columns in, its help
// beside it from the help column (below it when the name leaves no room),
// wrapped before column 79.
std::string OptionList(const CommandLine& line);

}  // namespace cli
