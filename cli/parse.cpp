/*
 * Walks the arguments once, left to right, and stops at the first one that asks for help or the
 * version or is refused. Each name is looked up in the table, its value is taken from after '=' or
 * from the next argument, and the row's own `take` converts, checks and stores it. Values stored
 * before a refusal stay in their targets, so after Invalid these may be partly filled.
 */
#include "cli/parse.h"

#include <cstdlib>
#include <string_view>

namespace cli {
namespace {

// The place a row writes into; every row has one (a table read into the
// wrong types is a fault of the program, found by any test that reads it).
void* PlaceOf(const Option& option, std::span<const Place> places) {
  for (const Place& place : places) {
    if (place.type == option.read.target) return place.target;
  }
  std::abort();
}

// "NAME must be RULE, not 'VALUE'", and for a word the nearest word.
std::string Refusal(const Option& option, std::string_view value) {
  const std::string rule = option.read.rule.empty() ? WordChoices(option) : std::string(option.read.rule);
  return std::string(option.name) + " must be " + rule + ", not '" + std::string(value) + "'" +
         (option.read.value == Value::Word ? DidYouMean(NearestWord(option, value)) : "");
}

}  // namespace

Outcome ParseArguments(const CommandLine& line, int argc, const char* const* argv, std::span<const Place> places,
                       std::vector<std::string>* operands, std::string* message) {
  // Checks the whole table before reading anything, so a row without a place aborts on every run,
  // not just when its option is given. Help and Version rows have a null target and need none.
  for (const Option& option : line.options) {
    if (option.read.target) PlaceOf(option, places);
  }
  const bool separate = line.spelling == Spelling::Separate;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "-h") return Outcome::Help;
    if (const Option* asked = Find(line, arg)) {
      if (asked->read.kind == Reader::Kind::Help) return Outcome::Help;
      if (asked->read.kind == Reader::Kind::Version) return Outcome::Version;
    }
    // An empty argument and a lone "-" count as operands too. `operands` must not be null for such
    // a line.
    if (line.operands != Value::None && (arg.size() < 2 || arg[0] != '-')) {
      operands->emplace_back(arg);
      continue;
    }
    const size_t equals = arg.find('=');
    const bool hasValue = equals != std::string_view::npos;
    std::string name(arg.substr(0, equals));
    if (separate && name.starts_with("--")) name.erase(0, 1);
    const Option* option = Find(line, name);
    // "---cycle" has become "--cycle" by now and is refused here, as is "--help=1", since only a
    // bare help or version name matched above.
    if (!option || (separate && name.starts_with("--")) || option->read.kind == Reader::Kind::Help ||
        option->read.kind == Reader::Kind::Version) {
      *message = line.unexpectedArguments && !arg.starts_with("-")
                     ? "unexpected argument '" + std::string(arg) + "'"
                     : UnknownOption(line, arg, name);
      return Outcome::Invalid;
    }
    void* target = PlaceOf(*option, places);
    if (option->read.kind == Reader::Kind::Flag) {
      if (hasValue) {
        *message = "option " + name + " takes no value";
        return Outcome::Invalid;
      }
      option->read.take(target, *option, {}, message);
      continue;
    }
    std::string_view value = hasValue ? arg.substr(equals + 1) : std::string_view{};
    if (!separate && value.empty()) {
      *message = "option " + name + " needs a value (" + name + "=...)";
      return Outcome::Invalid;
    }
    // The next argument is the value whatever it looks like: in "-cycle -5" the value is "-5".
    if (separate && !hasValue) {
      if (i + 1 == argc) {
        *message = "option " + name + " needs a value (" + name + " " + std::string(option->placeholder) + ")";
        return Outcome::Invalid;
      }
      value = argv[++i];
    }
    if (separate && value.empty() && option->read.value == Value::File) {
      *message = name + " needs a file name";
      return Outcome::Invalid;
    }
    // Cleared so that a message still empty after a refusal means `take` gave no reason, and
    // Refusal words one.
    message->clear();
    if (!option->read.take(target, *option, value, message)) {
      if (message->empty()) *message = Refusal(*option, value);
      return Outcome::Invalid;
    }
  }
  return Outcome::Read;
}

}  // namespace cli
