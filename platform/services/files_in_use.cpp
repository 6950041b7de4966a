// Which file system the loaders use: the system's own, unless a test has
// installed another.
#include "platform/services/files.h"

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

FileSystem* g_installed = nullptr;

}  // namespace

FileSystem& Files() { return g_installed ? *g_installed : SystemFiles(); }

void UseFiles(FileSystem* files) { g_installed = files; }

// ENODEV is what OpenExisting says of a name that is no regular file nor
// folder; the system's own words for it ("No such device") would be false.
std::string ErrorText(int code) {
  if (code == ENODEV) return "not a regular file but a device, a FIFO or a socket";
  return std::strerror(code);
}

}  // namespace platform
