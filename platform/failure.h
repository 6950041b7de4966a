// A failure that ends the program: its error code, where it happened and
// why. Library parts (the screen buffers, the texture loader) hand one back
// to their caller; the main body gives it to the machine's fatal-error path,
// which writes "Runtime error NNN at SSSS:OOOO." on standard output and ends
// the program with exit code NNN.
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

struct Failure {
  int code;            // the exit code: 203, 100 or the operating system's error number
  CodeLocation where;
  std::string reason;  // a sentence for the user, written on standard error; may be empty
};

// The standard-output line, without its line end.
std::string RuntimeErrorLine(int code, CodeLocation where);

}  // namespace platform
