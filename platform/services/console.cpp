#include "platform/services/console.h"

#include <cstdio>
#include <string>

namespace platform {
namespace {

std::string g_programName = "tunnel";
std::string g_held;  // notices written while holding, each with its line end
bool g_holding = false;

}  // namespace

void WriteLine(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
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
