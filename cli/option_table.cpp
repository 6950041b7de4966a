/*
 * Turns an option table into help text and answers lookups in it. OptionList writes each option's
 * label and passes its width to AppendWrapped, which carries on the same line with the help. The
 * word functions split the same space-separated list, one to find a position, the other to phrase
 * a message. Nothing is kept between calls.
 */
#include "cli/option_table.h"

#include <vector>

namespace cli {
namespace {

constexpr size_t kIndent = 2;  // the option's name
constexpr size_t kWidth = 78;  // no line goes beyond

// `text`'s words laid from column `helpColumn`, `column` being where the
// line under way has got to.
void AppendWrapped(std::string_view text, size_t helpColumn, size_t column, std::string* out) {
  const std::string margin(helpColumn, ' ');
  // With the help column at 21, a label of 19 characters still fits and one of 20 moves its help
  // down. The test also keeps the unsigned subtraction below from wrapping.
  if (column + 2 > helpColumn) {  // not two spaces beside the name: start below it
    *out += '\n' + margin;
  } else {
    out->append(helpColumn - column, ' ');
  }
  column = helpColumn;
  bool lineStart = true;
  while (!text.empty()) {
    const size_t space = text.find(' ');
    const std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
    if (word.empty()) continue;
    // The 1 is the joining space, so a word ending exactly at column 78 stays. The first word of a
    // line is placed whatever its length, which avoids an empty line before an overlong one.
    if (!lineStart && column + 1 + word.size() > kWidth) {
      *out += '\n' + margin;
      column = helpColumn;
      lineStart = true;
    }
    if (!lineStart) {
      *out += ' ';
      ++column;
    }
    out->append(word);
    column += word.size();
    lineStart = false;
  }
  *out += '\n';
}

}  // namespace

// The pointer leads into the caller's table and lasts only as long as that does.
const Option* Find(const CommandLine& line, std::string_view name) {
  for (const Option& option : line.options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// ParseWord casts this index to an enumerator, so the order of the words is part of the contract.
// In "auto window terminal none", "terminal" gives 2. A doubled space would count as an empty word
// and shift the later ones.
int WordIndex(const Option& option, std::string_view value) {
  std::string_view words = option.words;
  for (int index = 0; !words.empty(); ++index) {
    const size_t space = words.find(' ');
    if (words.substr(0, space) == value) return index;
    words = space == std::string_view::npos ? std::string_view{} : words.substr(space + 1);
  }
  return -1;
}

std::string WordChoices(const Option& option) {
  std::vector<std::string_view> words;
  for (std::string_view rest = option.words; !rest.empty();) {
    const size_t space = rest.find(' ');
    words.push_back(rest.substr(0, space));
    rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
  }
  std::string choices;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) choices += i + 1 == words.size() ? " or " : ", ";
    choices.append(words[i]);
  }
  return choices;
}

std::string OptionList(const CommandLine& line) {
  std::string out;
  for (const Option& option : line.options) {
    std::string label(kIndent, ' ');
    label.append(option.name);
    if (!option.placeholder.empty()) {
      label += line.spelling == Spelling::Joined ? '=' : ' ';
      label.append(option.placeholder);
    }
    out += label;
    AppendWrapped(option.help, line.helpColumn, label.size(), &out);
  }
  return out;
}

}  // namespace cli
