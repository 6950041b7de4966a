// The one parser of the command lines: reads the arguments by a program's
// option table, each value checked as its row says (a flag, a number in its
// range, one of its words, text its own function reads) and handed to the
// row's setter, with the same messages for every program.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cli/option_table.h"

namespace cli {

enum class Outcome : uint8_t { Read, Help, Version, Invalid };

// Where the rows that write into one type put their values.
struct Place {
  const void* type;  // kTargetOf that type
  void* target;
};

// argv[1] onwards by `line`: Help or Version at the first --help (or -h) or
// --version; Invalid, with `message` naming the argument, at the first one
// refused; else Read, each row's value written through its setter into the
// place of its type. Operands (files) go to `operands`, for a line that
// takes them. With Spelling::Separate a value is the next argument (or
// follows '='), and an option may be written with two dashes too.
Outcome ParseArguments(const CommandLine& line, int argc, const char* const* argv, std::span<const Place> places,
                       std::vector<std::string>* operands, std::string* message);

// The same, each row writing into the one of `targets` of its type.
template <typename... Targets>
Outcome Parse(const CommandLine& line, int argc, const char* const* argv, std::string* message,
              Targets*... targets) {
  const Place places[] = {{&kTargetOf<Targets>, targets}...};
  return ParseArguments(line, argc, argv, places, nullptr, message);
}

}  // namespace cli
