// The one failure path: "Runtime error NNN at SSSS:OOOO." on standard output
// and exit code NNN.
//
// The code location names the place that failed: SSSS is the module
// (0001 screen, 0002 pcx) and OOOO the failing step within it, so a report
// can be traced back to its cause without a debugger.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

struct CodeLocation {
  uint16_t module;
  uint16_t step;
};

inline constexpr uint16_t kScreenModule = 0x0001;
inline constexpr uint16_t kPcxModule = 0x0002;

// The standard-output line, without its line end.
std::string RuntimeErrorLine(int code, CodeLocation where);

// Restores the display, writes the line (and `reason`, when not empty, as a
// notice on standard error) and ends the program with `code`.
[[noreturn]] void FatalError(int code, CodeLocation where, const std::string& reason = {});

}  // namespace platform
