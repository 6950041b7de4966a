// File names and error codes between the programs' conventions and Windows'.
//
// The programs hold file names as UTF-8 (their command lines arrive as
// UTF-16 and are converted once); Windows wants UTF-16 for every name
// outside the ANSI code page. Errors are reported as errno values, as on
// every other system, so the loaders and outputs word them alike.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The UTF-16 form of a UTF-8 name; empty when `name` is empty or not UTF-8.
std::wstring WideName(std::string_view name);
// The UTF-8 form of a UTF-16 name.
std::string Utf8Name(std::wstring_view name);
// The errno value closest to a Windows error code (GetLastError()).
int ErrnoFromWindows(unsigned long error);

}  // namespace platform
