// Option names found in a program's --help or a manual page, for the tests
// that check one against another.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct OptionScan {
  bool singleDash = false;   // "-name" counts too, not only "--name"
  bool lineStart = false;    // only the first word of a line (after its indent)
  bool keepEquals = false;   // a '=' right after the name stays with it ("--display=")
};

// Each name is a dash or two, a letter a to z, then letters and dashes; it
// starts the text or a line, or follows a space or one of "[|(".
inline std::vector<std::string> OptionNames(std::string_view text, OptionScan scan) {
  auto letter = [](char c) { return c >= 'a' && c <= 'z'; };
  std::vector<std::string> names;
  bool lineStart = true;  // no word yet on this line
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      lineStart = true;
      continue;
    }
    const char before = i == 0 ? '\n' : text[i - 1];
    const bool boundary = before == '\n' || before == ' ' || before == '[' || before == '|' || before == '(';
    if (c != '-' || !boundary || (scan.lineStart && !lineStart)) {
      if (c != ' ') lineStart = false;
      continue;
    }
    lineStart = false;
    size_t end = i + 1;
    if (end < text.size() && text[end] == '-') ++end;
    else if (!scan.singleDash) continue;
    if (end >= text.size() || !letter(text[end])) continue;
    while (end < text.size() && (letter(text[end]) || text[end] == '-')) ++end;
    if (scan.keepEquals && end < text.size() && text[end] == '=') ++end;
    names.emplace_back(text.substr(i, end - i));
    i = end - 1;
  }
  return names;
}

}  // namespace testing_support
