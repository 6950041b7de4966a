// Windows: the module file of the running program, with '/' between its
// folders as the paths the build names are written.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/services/program_file.h"
#include "platform/services/wide_names_windows.h"

namespace platform {

std::string ProgramFile() {
  // A long path does not fit MAX_PATH: grow until the name is whole.
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      std::string name = Utf8Name(std::wstring_view(path.data(), length));
      std::replace(name.begin(), name.end(), '\\', '/');
      return name;
    }
    if (path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

}  // namespace platform
