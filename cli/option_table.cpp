#include "cli/option_table.h"

#include <algorithm>
#include <vector>

namespace cli {
namespace {

constexpr size_t kIndent = 2;  // the option's name
constexpr size_t kWidth = 78;  // no line goes beyond

// `text`'s words laid from column `helpColumn`, `column` being where the
// line under way has got to.
void AppendWrapped(std::string_view text, size_t helpColumn, size_t column, std::string* out) {
  const std::string margin(helpColumn, ' ');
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

std::vector<std::string_view> Words(std::string_view rest) {
  std::vector<std::string_view> words;
  while (!rest.empty()) {
    const size_t space = rest.find(' ');
    words.push_back(rest.substr(0, space));
    rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
  }
  return words;
}

// Edits from `a` to `b`: a letter added, left out or changed, or two
// neighbours swapped, each one edit.
size_t Edits(std::string_view a, std::string_view b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// The letters of a name after its dashes.
size_t Letters(std::string_view name) { return name.size() - std::min(name.find_first_not_of('-'), name.size()); }

}  // namespace

std::string_view Nearest(std::string_view given, std::span<const std::string_view> known) {
  std::string_view nearest;
  size_t fewest = 0;
  for (const std::string_view name : known) {
    const size_t edits = Edits(given, name);
    const size_t allowed = Letters(name) <= 4 ? 1 : 2;
    if (edits == 0 || edits > allowed || (!nearest.empty() && edits >= fewest)) continue;
    nearest = name;
    fewest = edits;
  }
  if (!nearest.empty() || Letters(given) < 3) return nearest;
  for (const std::string_view name : known) {
    if (name.size() > given.size() && name.starts_with(given)) return name;
  }
  return {};
}

std::string_view NearestName(const CommandLine& line, std::string_view name) {
  std::vector<std::string_view> names;
  for (const Option& option : line.options) names.push_back(option.name);
  return Nearest(name, names);
}

std::string_view NearestWord(const Option& option, std::string_view value) {
  return Nearest(value, Words(option.words));
}

std::string DidYouMean(std::string_view nearest) {
  return nearest.empty() ? std::string() : "; did you mean " + std::string(nearest) + "?";
}

std::string UnknownOption(const CommandLine& line, std::string_view arg, std::string_view name) {
  return "unknown option '" + std::string(arg) + "'" + DidYouMean(NearestName(line, name));
}

const Option* Find(const CommandLine& line, std::string_view name) {
  for (const Option& option : line.options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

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
  const std::vector<std::string_view> words = Words(option.words);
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
