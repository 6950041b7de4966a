// Asking the terminal what it can show: the kitty graphics query, a 24-bit
// colour question (DECRQSS for the pen after setting a 24-bit background),
// a cell's and the window's size in pixels (CSI 16 t, CSI 14 t) and Primary
// Device Attributes, in
// one round trip. Every terminal answers the device attributes, and answers
// in order, so that answer ends the wait; a terminal that answers nothing
// is waited for only briefly.
//
// Answers and keys come on the same input. Complete answers are taken out;
// every other byte is a key the user typed, and is handed back, so that
// nothing typed is lost and no answer is left for the shell.
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct TerminalAnswers {
  bool complete = false;       // the device attributes came: every answer is in
  bool kittyGraphics = false;  // the graphics query was answered OK
  bool sixel = false;          // the device attributes list 4 (sixel graphics)
  bool directColour = false;   // the pen came back with the 24-bit colour set
  int windowWidth = 0, windowHeight = 0;  // pixels, when CSI 14 t was answered
  int cellWidth = 0, cellHeight = 0;      // pixels, when CSI 16 t was answered
};

// The questions, in the order the answers are read: the graphics query,
// then the colour question when `askColour`, the cell's and the window's
// size when `askSizes`, and the device attributes last.
std::string TerminalQuestions(bool askColour, bool askSizes);

// Takes the complete answers at the start of `input` and after it into
// `answers`, and appends every other byte to `keys`. Returns how many bytes
// were used: what follows is the start of a sequence that may still become
// an answer, and waits for more input (or the end of the wait, when
// TakeUnfinished hands it on).
size_t TakeAnswers(std::string_view input, TerminalAnswers* answers, std::string* keys);

// What to do with bytes left unfinished when no more answers are awaited:
// an answer's beginning is dropped, a key's is kept.
void TakeUnfinished(std::string_view rest, std::string* keys);

// Whether the unfinished bytes `rest` (what TakeAnswers left) can still
// become one of the answers asked for. Only the shortest beginnings (ESC,
// ESC [, ESC _, ESC P) are also what a key sends; anything else that cannot
// is a key's.
bool MayBecomeAnswer(std::string_view rest);
// Beginnings no longer than this may be a key's as well as an answer's.
inline constexpr size_t kAmbiguousBytes = 2;

// Writes `questions` to `out` and reads `in` until the device attributes
// have come or `timeoutMs` has passed. Keys typed meanwhile go to `keys`;
// the unfinished bytes at the end, which may still become an answer, to
// `rest`.
TerminalAnswers AskTerminal(int out, int in, std::string_view questions, int timeoutMs,
                            std::string* keys, std::string* rest);

}  // namespace platform
