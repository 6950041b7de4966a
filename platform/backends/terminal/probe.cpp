#include "platform/backends/terminal/probe.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/services/ticks.h"

namespace platform {
namespace {

using namespace std::string_view_literals;

constexpr char kGraphicsQuery[] = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
// A 24-bit background, the question what the pen is now, and the pen reset.
constexpr char kColourQuestion[] = "\x1b[48;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m";
constexpr char kCellSizeQuestion[] = "\x1b[16t";
constexpr char kWindowSizeQuestion[] = "\x1b[14t";
constexpr char kDeviceAttributes[] = "\x1b[c";

constexpr char kEscape = '\x1b';
// No answer asked for is longer (the device attributes list a few dozen).
constexpr size_t kLongestAnswer = 256;
// A window size beyond any screen's is no answer to believe (pixels).
constexpr int kLargestWindow = 65535;

// The end of the string begun at `from` (after its introducer): the index
// after its terminator ESC \, or npos when it has not come yet.
size_t StringEnd(std::string_view input, size_t from) {
  const size_t end = input.find("\x1b\\", from);
  return end == std::string_view::npos ? end : end + 2;
}

// The numbers of a parameter list such as "4;396;639".
std::vector<int> Numbers(std::string_view list) {
  std::vector<int> numbers;
  size_t at = 0;
  while (at <= list.size()) {
    const size_t end = std::min(list.find(';', at), list.size());
    int value = 0;
    std::from_chars(list.data() + at, list.data() + end, value);
    numbers.push_back(value);
    at = end + 1;
  }
  return numbers;
}

void ReadGraphicsAnswer(std::string_view body, TerminalAnswers* answers) {
  // "Gi=31;OK" when the terminal can show the image the query describes.
  if (body.starts_with("G") && body.find("i=31") != std::string_view::npos &&
      body.ends_with(";OK")) {
    answers->kittyGraphics = true;
  }
}

void ReadPenAnswer(std::string_view body, TerminalAnswers* answers) {
  // "1$r" and the pen, with the background as it was set when the terminal
  // keeps 24-bit colour: 48:2:1:2:3, 48:2::1:2:3 or 48;2;1;2;3.
  if (body.starts_with("1$r") && (body.ends_with(":1:2:3m") || body.ends_with(";1;2;3m"))) {
    answers->directColour = true;
  }
}

}  // namespace

std::string TerminalQuestions(bool askColour, bool askSizes) {
  std::string questions = kGraphicsQuery;
  if (askColour) questions += kColourQuestion;
  if (askSizes) {
    questions += kCellSizeQuestion;
    questions += kWindowSizeQuestion;
  }
  questions += kDeviceAttributes;
  return questions;
}

size_t TakeAnswers(std::string_view input, TerminalAnswers* answers, std::string* keys) {
  size_t at = 0;
  while (at < input.size()) {
    if (input[at] != kEscape) {
      keys->push_back(input[at++]);
      continue;
    }
    if (at + 1 >= input.size()) return at;  // a lone ESC so far
    const char kind = input[at + 1];
    if (kind == '_' || kind == 'P') {  // a string: the graphics answer or the pen
      const size_t end = StringEnd(input, at + 2);
      if (end == std::string_view::npos) return at;
      const std::string_view body = input.substr(at + 2, end - 2 - (at + 2));
      if (kind == '_') ReadGraphicsAnswer(body, answers);
      else ReadPenAnswer(body, answers);
      at = end;
      continue;
    }
    if (kind != '[') {  // an Alt+key or the Escape key
      keys->push_back(input[at++]);
      continue;
    }
    size_t final = at + 2;
    while (final < input.size() && (unsigned char)input[final] >= 0x20 &&
           (unsigned char)input[final] < 0x40) {
      ++final;
    }
    if (final >= input.size()) return at;
    const std::string_view parameters = input.substr(at + 2, final - (at + 2));
    if (input[final] == 'c' && parameters.starts_with("?")) {  // the device attributes
      for (int attribute : Numbers(parameters.substr(1))) {
        if (attribute == 4) answers->sixel = true;
      }
      answers->complete = true;
    } else if (input[final] == 't' && (parameters.starts_with("4;") || parameters.starts_with("6;"))) {
      // The window's size (4) or a cell's (6): height, then width.
      const std::vector<int> size = Numbers(parameters);
      if (size.size() == 3 && size[1] > 0 && size[2] > 0 && size[1] <= kLargestWindow &&
          size[2] <= kLargestWindow) {
        (size[0] == 4 ? answers->windowHeight : answers->cellHeight) = size[1];
        (size[0] == 4 ? answers->windowWidth : answers->cellWidth) = size[2];
      }
    } else {  // a key's sequence: an arrow, a function key
      keys->append(input.substr(at, final + 1 - at));
    }
    at = final + 1;
  }
  return at;
}

void TakeUnfinished(std::string_view rest, std::string* keys) {
  if (rest.size() >= 2 && (rest[1] == '_' || rest[1] == 'P')) return;  // an answer, cut off
  keys->append(rest);
}

namespace {

bool AllOf(std::string_view text, std::string_view allowed) {
  return text.find_first_not_of(allowed) == std::string_view::npos;
}

}  // namespace

bool MayBecomeAnswer(std::string_view rest) {
  if (rest.empty() || rest[0] != kEscape || rest.size() > kLongestAnswer) return false;
  if (rest.size() == 1) return true;
  const std::string_view body = rest.substr(2);
  // A string's body so far holds no escape but at its very end, where its
  // terminator begins.
  const bool open = body.find(kEscape) == std::string_view::npos || body.find(kEscape) == body.size() - 1;
  switch (rest[1]) {
    case '_':  // the graphics answer, "Gi=31;OK" and its terminator
      return body.empty() || (body[0] == 'G' && open);
    case 'P': {  // the pen, "1$r…" or "0$r…" and its terminator
      const std::string_view head = body.substr(0, 3);
      return ("1$r"sv.starts_with(head) || "0$r"sv.starts_with(head)) && open;
    }
    case '[':  // the device attributes "?…c", the window's size "4;…t" or a cell's "6;…t"
      if (body.empty()) return true;
      if (body[0] == '?') return AllOf(body.substr(1), "0123456789;");
      return ("4;"sv.starts_with(body.substr(0, 2)) || "6;"sv.starts_with(body.substr(0, 2))) &&
             AllOf(body.substr(1), "0123456789;");
    default:
      return false;
  }
}

TerminalAnswers AskTerminal(int out, int in, std::string_view questions, int timeoutMs,
                            std::string* keys, std::string* rest) {
  TerminalAnswers answers;
  // The wait covers the questions too: a terminal that takes nothing is not
  // waited for longer than one that answers nothing.
  const int64_t deadline = MonotonicNanoseconds() + int64_t(timeoutMs) * 1'000'000;
  for (size_t sent = 0; sent < questions.size();) {
    const ssize_t n = write(out, questions.data() + sent, questions.size() - sent);
    if (n > 0) {
      sent += size_t(n);
    } else if ((n < 0 && errno != EINTR && errno != EAGAIN) || MonotonicNanoseconds() >= deadline) {
      return answers;
    } else {
      pollfd ready{out, POLLOUT, 0};
      poll(&ready, 1, 10);
    }
  }
  std::string input;
  while (!answers.complete) {
    const int64_t left = (deadline - MonotonicNanoseconds()) / 1'000'000;
    if (left <= 0) break;
    pollfd ready{in, POLLIN, 0};
    const int got = poll(&ready, 1, int(left));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || !(ready.revents & POLLIN)) break;
    char buffer[512];
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n <= 0) break;
    input.append(buffer, size_t(n));
    input.erase(0, TakeAnswers(input, &answers, keys));
  }
  *rest = input;
  return answers;
}

}  // namespace platform
