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

// Keeps the first error of a write to standard output, which a later flush
// with nothing left to write would not repeat.
void Kept(bool written) {
  if (!written && g_lost == 0) g_lost = errno != 0 ? errno : EIO;
}

// Flushes standard output; false with the reason when anything written to it
// was lost.
bool Written(std::string* reason) {
  errno = 0;
  Kept(std::fflush(stdout) == 0);
  if (g_lost == 0 && !std::ferror(stdout)) return true;
  switch (g_lost) {
    case ENOSPC: *reason = "no space left on the device"; break;
    case EBADF: *reason = "it is closed"; break;  // closed, or kept by KeepStandardStreams
    case 0: *reason = std::strerror(EIO); break;
    default: *reason = std::strerror(g_lost);
  }
  return false;
}

}  // namespace

void WriteText(std::string_view text) {
  errno = 0;
  Kept(std::fwrite(text.data(), 1, text.size(), stdout) == text.size());
  Kept(std::fflush(stdout) == 0);
}

void WriteLine(std::string_view text) {
  WriteText(std::string(text) + '\n');
}

bool StandardOutputKept(std::string_view what) {
  std::string reason;
  if (Written(&reason)) return true;
  Notice("cannot write " + std::string(what) + " on standard output: " + reason);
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
