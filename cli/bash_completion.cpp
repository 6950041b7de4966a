#include "cli/bash_completion.h"

#include <vector>

namespace cli {
namespace {

// "tunnel-texture" → "_tunnel_texture": a name bash takes for a function.
std::string FunctionName(std::string_view program) {
  std::string name = "_";
  for (char c : program) name += (c == '-' || c == '.') ? '_' : c;
  return name;
}

// What completes a value of this kind (the case's body), empty for none.
std::string ValueCompletion(const Option& option) {
  switch (option.read.value) {
    case Value::Word:
      return "COMPREPLY=($(compgen -W '" + std::string(option.words) + "' -- \"$cur\"))";
    case Value::File:
      return option.suffix.empty() ? "_filedir" : "_filedir '" + std::string(option.suffix) + "'";
    case Value::Directory:
      return "_filedir -d";
    case Value::List: {
      // The words of the place after the last comma (the first place: the
      // values that stand alone too), each but the last place's followed by
      // a comma, after what is typed up to that comma.
      std::string groups;
      std::string_view rest = option.words;
      for (;;) {
        const size_t semicolon = rest.find(';');
        groups += " '" + std::string(rest.substr(0, semicolon)) + "'";
        if (semicolon == std::string_view::npos) break;
        rest.remove_prefix(semicolon + 1);
      }
      return "local groups=(" + groups.substr(1) + ") head= tail=$cur commas=${cur//[^,]/}\n"
             "            [[ $cur == *,* ]] && head=${cur%,*}, && tail=${cur##*,}\n"
             "            local n=$(( ${#commas} + 1 ))\n"
             "            (( n < ${#groups[@]} )) || return\n"
             "            local suffix=,\n"
             "            (( n == ${#groups[@]} - 1 )) && suffix=\n"
             "            COMPREPLY=($(compgen -P \"$head\" -S \"$suffix\" -W \"${groups[n]}\" -- \"$tail\"))\n"
             "            (( n == 1 )) && COMPREPLY+=($(compgen -W \"${groups[0]}\" -- \"$cur\"))\n"
             "            [[ ${COMPREPLY-} == *, ]] && compopt -o nospace";
    }
    case Value::Text:
    case Value::None:
      break;
  }
  return {};
}

}  // namespace

std::string BashCompletion(const CommandLine& line) {
  const bool joined = line.spelling == Spelling::Joined;
  std::string names;  // as offered: "--display=" for a joined value, so that the value follows at once
  std::string cases;
  std::vector<std::string> quiet;  // options whose value nothing completes
  for (const Option& option : line.options) {
    if (!names.empty()) names += ' ';
    names.append(option.name);
    if (joined && option.read.value != Value::None) names += '=';
    if (option.read.value == Value::None) continue;
    const std::string body = ValueCompletion(option);
    if (body.empty()) {
      quiet.emplace_back(option.name);
    } else {
      cases += "        " + std::string(option.name) + ")\n            " + body + "\n            return\n            ;;\n";
    }
  }
  if (!quiet.empty()) {
    std::string alternatives;
    for (const std::string& name : quiet) alternatives += (alternatives.empty() ? "" : "|") + name;
    cases += "        " + alternatives + ")\n            return\n            ;;\n";
  }

  const std::string function = FunctionName(line.program);
  std::string script;
  script += "# bash completion for " + std::string(line.program) +
            ", generated from the option table its --help is made from.\n";
  script += function + "()\n{\n";
  script += "    local cur prev words cword split\n";
  script += "    _init_completion -s || return\n\n";
  // A joined value is completed only after its '=' (the program takes no
  // other spelling); a separate one after its option.
  if (joined) {
    script += "    if [[ $split == true ]]; then\n";
    script += "        case $prev in\n" + cases + "        esac\n        return\n    fi\n\n";
  } else {
    script += "    case $prev in\n" + cases + "    esac\n\n";
  }
  if (line.operands == Value::File) {
    script += "    if [[ $cur != -* ]]; then\n        _filedir\n        return\n    fi\n";
  }
  script += "    COMPREPLY=($(compgen -W '" + names + "' -- \"$cur\"))\n";
  if (joined) script += "    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace\n";
  script += "} &&\n    complete -F " + function + " " + std::string(line.program) + "\n";
  return script;
}

}  // namespace cli
