// Console text: the report on standard output, notices on standard error.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// Writes `text` as it is to standard output, flushed at once.
void WriteText(std::string_view text);
// Writes one line and its line end to standard output, flushed at once.
void WriteLine(std::string_view text);

// Flushes standard output; false after a notice "cannot write WHAT on
// standard output: REASON" when anything written to it was lost, the reason
// "no space left on the device", "it is closed", or the system's words for
// another cause. A program then exits 2.
bool StandardOutputKept(std::string_view what);

// The name notices begin with.
void SetProgramName(std::string_view name);

// Writes "name: text" on standard error for the user. While notices are held
// (the display shows the flight, which could draw over them) the line waits
// and is written when they are released.
void Notice(std::string_view text);

// Holds notices back, or writes the held ones and stops holding.
void HoldNotices(bool hold);

}  // namespace platform
