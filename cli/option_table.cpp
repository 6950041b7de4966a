#include "cli/option_table.h"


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

// Calls `take` with each of the words in `words`, separated by spaces.
template <typename Take>
void EachWord(std::string_view words, Take take) {
  while (!words.empty()) {
    const size_t space = words.find(' ');
    take(words.substr(0, space));
    words = space == std::string_view::npos ? std::string_view{} : words.substr(space + 1);
  }
}

// Edits from `a` to `b`: a letter added, left out or changed, or two
// neighbours swapped, each one edit; kFar for names longer than kLongest.
constexpr size_t kLongest = 63, kFar = 1000;
size_t Edits(std::string_view a, std::string_view b) {
  if (a.size() > kLongest || b.size() > kLongest) return kFar;
  size_t rows[3][kLongest + 1];  // rows i - 2, i - 1 and i, in turn
  for (size_t j = 0; j <= b.size(); ++j) rows[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t* row = rows[i % 3];
    const size_t* up = rows[(i - 1) % 3];
    const size_t* upUp = rows[(i + 1) % 3];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t edits = up[j - 1] + (a[i - 1] != b[j - 1]);
      if (up[j] + 1 < edits) edits = up[j] + 1;
      if (row[j - 1] + 1 < edits) edits = row[j - 1] + 1;
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1] && upUp[j - 2] + 1 < edits) {
        edits = upUp[j - 2] + 1;
      }
      row[j] = edits;
    }
  }
  return rows[a.size() % 3][b.size()];
}

// The letters of a name after its dashes.
size_t Letters(std::string_view name) {
  size_t dashes = 0;
  while (dashes < name.size() && name[dashes] == '-') ++dashes;
  return name.size() - dashes;
}

// The known names offered one by one, and the nearest of them (Nearest).
class NearestOf {
 public:
  explicit NearestOf(std::string_view given) : given_(given) {}
  void Offer(std::string_view name) {
    const size_t edits = Edits(given_, name);
    const size_t letters = Letters(name);
    if (edits > 0 && edits < letters && edits <= (letters <= 4 ? 1u : 2u) && edits < fewest_) {
      nearest_ = name;
      fewest_ = edits;
    }
    if (begun_.empty() && name.size() > given_.size() && name.starts_with(given_)) begun_ = name;
  }
  std::string_view Nearest() const {
    return !nearest_.empty() || Letters(given_) < 3 ? nearest_ : begun_;
  }

 private:
  std::string_view given_, nearest_, begun_;  // begun_: the first that given_ begins
  size_t fewest_ = kFar;
};

}  // namespace

std::string_view Nearest(std::string_view given, std::span<const std::string_view> known) {
  NearestOf nearest(given);
  for (const std::string_view name : known) nearest.Offer(name);
  return nearest.Nearest();
}

std::string_view NearestName(const CommandLine& line, std::string_view name) {
  NearestOf nearest(name);
  for (const Option& option : line.options) nearest.Offer(option.name);
  return nearest.Nearest();
}

std::string_view NearestWord(const Option& option, std::string_view value) {
  NearestOf nearest(value);
  EachWord(option.words, [&](std::string_view word) { nearest.Offer(word); });
  return nearest.Nearest();
}

std::string DidYouMean(std::string_view nearest) {
  return nearest.empty() ? std::string() : "; did you mean " + std::string(nearest) + "?";
}

std::string UnknownOption(const CommandLine& line, std::string_view arg, std::string_view name) {
  return "unknown option '" + std::string(arg) + "'" + DidYouMean(NearestName(line, name));
}

// The pointer leads into the caller's table and lasts only as long as that does.
const Option* Find(const CommandLine& line, std::string_view name) {
  for (const Option& option : line.options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

int WordIndex(const Option& option, std::string_view value) {
  int index = 0, found = -1;
  EachWord(option.words, [&](std::string_view word) {
    if (found < 0 && word == value) found = index;
    ++index;
  });
  return found;
}

std::string WordChoices(const Option& option) {
  size_t count = 0;
  EachWord(option.words, [&](std::string_view) { ++count; });
  std::string choices;
  size_t i = 0;
  EachWord(option.words, [&](std::string_view word) {
    if (i > 0) choices += i + 1 == count ? " or " : ", ";
    choices.append(word);
    ++i;
  });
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
