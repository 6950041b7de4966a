// The keyboard on Windows: the console's input when standard input is a
// console, else whatever standard input is.
//
// A console is switched to unbuffered, unechoed input with Ctrl+C still
// processed (it reaches the machine's control handler as the keyboard
// break), and put back by Restore. A key is waiting when a key press is in
// the console's input; the other events there (key releases, mouse, focus,
// resizes) are taken away, as they put no key in a keyboard buffer. Waiting
// key presses are never read, so the key that ends a flight is still there
// for the shell afterwards.
#include "platform/services/keyboard.h"

#include <windows.h>

#include <vector>

#include "platform/services/wide_names_windows.h"

namespace platform {
namespace {

HANDLE Input() { return GetStdHandle(STD_INPUT_HANDLE); }

bool IsKeyPress(const INPUT_RECORD& record) {
  return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown;
}

// The console's waiting events, read without taking them.
std::vector<INPUT_RECORD> PeekConsole() {
  DWORD count = 0;
  if (!GetNumberOfConsoleInputEvents(Input(), &count) || count == 0) return {};
  std::vector<INPUT_RECORD> records(count);
  if (!PeekConsoleInputW(Input(), records.data(), count, &count)) return {};
  records.resize(count);
  return records;
}

// A key press of only a modifier or a lock puts no character in the buffer.
bool IsModifierOrLock(const KEY_EVENT_RECORD& key) {
  switch (key.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

bool IsKey(const INPUT_RECORD& record) {
  return IsKeyPress(record) && !IsModifierOrLock(record.Event.KeyEvent);
}

// Standard input that is not a console: a pipe holds a key when it holds a
// byte or has been closed; a file, the NUL device or no standard input at all
// count as a key, so a run with no keyboard draws one frame and ends.
bool NonConsoleKeyWaiting() {
  const HANDLE input = Input();
  if (input == nullptr || input == INVALID_HANDLE_VALUE) return true;
  if (GetFileType(input) != FILE_TYPE_PIPE) return true;
  DWORD available = 0;
  if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) return true;
  return available > 0;
}

}  // namespace

StdinKeyboard::StdinKeyboard() {
  DWORD mode = 0;
  if (!GetConsoleMode(Input(), &mode)) return;
  isTerminal_ = true;
  saved_ = mode;
  flight_ = (mode & ~DWORD(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) | ENABLE_PROCESSED_INPUT;
  Reapply();
}

StdinKeyboard::~StdinKeyboard() { Restore(); }

bool StdinKeyboard::KeyWaiting() const {
  if (KeyKept()) return true;
  if (!isTerminal_) return NonConsoleKeyWaiting();
  // The events before the first key are not keys: taken away, so that the
  // console's buffer does not fill with them.
  const std::vector<INPUT_RECORD> records = PeekConsole();
  size_t notKeys = 0;
  while (notKeys < records.size() && !IsKey(records[notKeys])) ++notKeys;
  if (notKeys > 0) {
    std::vector<INPUT_RECORD> drop(notKeys);
    DWORD read = 0;
    ReadConsoleInputW(Input(), drop.data(), DWORD(notKeys), &read);
  }
  return notKeys < records.size();
}

void StdinKeyboard::Discard() {
  keptCount_ = 0;
  if (isTerminal_) FlushConsoleInputBuffer(Input());
}

std::string StdinKeyboard::ReadWaiting() const {
  std::string input;
  if (!isTerminal_) return input;
  std::vector<INPUT_RECORD> records = PeekConsole();
  if (records.empty()) return input;
  DWORD read = 0;
  if (!ReadConsoleInputW(Input(), records.data(), DWORD(records.size()), &read)) return input;
  std::wstring typed;
  for (DWORD i = 0; i < read; ++i) {
    if (IsKeyPress(records[i]) && records[i].Event.KeyEvent.uChar.UnicodeChar != 0) {
      typed.append(records[i].Event.KeyEvent.wRepeatCount,
                   records[i].Event.KeyEvent.uChar.UnicodeChar);
    }
  }
  return Utf8Name(typed);
}

// Written back into the console's input as key presses.
void StdinKeyboard::GiveBack() {
  const int count = keptCount_;
  keptCount_ = 0;
  if (!isTerminal_ || count == 0) return;
  const std::wstring keys = WideName(std::string_view(kept_).substr(0, size_t(count)));
  std::vector<INPUT_RECORD> records;
  for (wchar_t key : keys) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = TRUE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.uChar.UnicodeChar = key;
    records.push_back(record);
  }
  DWORD written = 0;
  if (!records.empty()) WriteConsoleInputW(Input(), records.data(), DWORD(records.size()), &written);
}

void StdinKeyboard::Restore() const {
  if (isTerminal_) SetConsoleMode(Input(), saved_);
}

void StdinKeyboard::Reapply() const {
  if (isTerminal_) SetConsoleMode(Input(), flight_);
}

}  // namespace platform
