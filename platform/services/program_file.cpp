/*
 * Finds the running executable through Linux's /proc link.
 */
#include "platform/services/program_file.h"

#include <unistd.h>

#include <climits>

namespace platform {

std::string ProgramFile() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  // readlink truncates silently, so a filled buffer may hold a cut name.
  if (length <= 0 || size_t(length) >= sizeof path) return {};
  return std::string(path, size_t(length));
}

}  // namespace platform
