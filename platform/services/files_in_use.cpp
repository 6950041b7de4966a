// Which file system the loaders use: the system's own, unless a test has
// installed another.
#include "platform/services/files.h"

#include <cstring>

namespace platform {
namespace {

FileSystem* g_installed = nullptr;

}  // namespace

FileSystem& Files() { return g_installed ? *g_installed : SystemFiles(); }

void UseFiles(FileSystem* files) { g_installed = files; }

std::string ErrorText(int code) { return std::strerror(code); }

}  // namespace platform
