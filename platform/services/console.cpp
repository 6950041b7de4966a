/*
 * Writes result lines to standard output and prefixed notices to standard error. Each line is
 * flushed at once, and the first error met is kept in shared state until the program asks whether
 * its output arrived; notices can be queued meanwhile and released later in order.
 */
#include "platform/services/console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform {
namespace {

std::string g_programName = "tunnel";
std::string g_held;  // notices written while holding, each with its line end
bool g_holding = false;
int g_lost = 0;  // errno of the first write standard output refused

}  // namespace

void WriteLine(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  if (std::fflush(stdout) != 0 && g_lost == 0) g_lost = errno;
}

bool StandardOutputWritten(std::string* reason) {
  if (std::fflush(stdout) != 0 && g_lost == 0) g_lost = errno;
  // The stream's error flag also catches a failure that no flush reported; EIO then stands in for
  // the unknown errno.
  if (g_lost == 0 && !std::ferror(stdout)) return true;
  *reason = std::strerror(g_lost != 0 ? g_lost : EIO);
  return false;
}

void SetProgramName(std::string_view name) { g_programName = name; }

void Notice(std::string_view text) {
  std::string line = g_programName + ": ";
  line.append(text);
  line += '\n';
  if (g_holding) {
    g_held += line;
    return;
  }
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

void HoldNotices(bool hold) {
  g_holding = hold;
  if (hold || g_held.empty()) return;
  std::fputs(g_held.c_str(), stderr);
  std::fflush(stderr);
  g_held.clear();
}

}  // namespace platform
