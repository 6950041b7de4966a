// The real file system on Windows: names as UTF-16, bytes read unchanged
// (the handle has no text mode to stop at a 0x1A byte or fold CR LF).
#include "platform/services/files.h"

#include <windows.h>

#include <cerrno>
#include <algorithm>

#include "platform/services/wide_names_windows.h"

namespace platform {
namespace {

class WindowsFile final : public File {
 public:
  explicit WindowsFile(HANDLE handle) : handle_(handle) {}
  ~WindowsFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }

  int Size(int64_t& bytes) override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_, &size)) return ErrnoFromWindows(GetLastError());
    bytes = size.QuadPart;
    return 0;
  }

  // ReadFile delivers at most 4 GiB - 1 bytes a call: larger requests loop.
  int Read(std::span<uint8_t> into, size_t& delivered) override {
    delivered = 0;
    while (delivered < into.size()) {
      const DWORD wanted = DWORD(std::min<size_t>(into.size() - delivered, 1u << 30));
      DWORD n = 0;
      if (!ReadFile(handle_, into.data() + delivered, wanted, &n, nullptr)) {
        return ErrnoFromWindows(GetLastError());
      }
      if (n == 0) break;
      delivered += n;
    }
    return 0;
  }

  int AtEnd(bool& atEnd) override {
    LARGE_INTEGER zero{}, position;
    if (!SetFilePointerEx(handle_, zero, &position, FILE_CURRENT)) {
      return ErrnoFromWindows(GetLastError());
    }
    int64_t size = 0;
    if (const int error = Size(size)) return error;
    atEnd = position.QuadPart >= size;
    return 0;
  }

  int Seek(int64_t position) override {
    if (position < 0) return EINVAL;
    LARGE_INTEGER to;
    to.QuadPart = position;
    if (!SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN)) return ErrnoFromWindows(GetLastError());
    return 0;
  }

  int Close() override {
    const BOOL closed = CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return closed ? 0 : ErrnoFromWindows(GetLastError());
  }

 private:
  HANDLE handle_;
};

class WindowsFileSystem final : public FileSystem {
 public:
  // A directory is refused by its attributes before any open; a device
  // (CON, NUL, COM1, a named pipe) is opened without reading and refused by
  // its type, as the open of such a name neither waits nor consumes input.
  // The file may be removed or renamed while open, as on every other system.
  int OpenExisting(const std::string& name, std::unique_ptr<File>& file) override {
    if (name.empty() || name.find('\0') != std::string::npos) return ENOENT;
    const std::wstring wide = WideName(name);
    if (wide.empty()) return ENOENT;  // not UTF-8: no file has that name
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return EISDIR;
    }
    const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return ErrnoFromWindows(GetLastError());
    auto opened = std::make_unique<WindowsFile>(handle);  // closes the handle on every early return
    if (GetFileType(handle) != FILE_TYPE_DISK) return ENODEV;
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle, &information)) return ErrnoFromWindows(GetLastError());
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return EISDIR;
    file = std::move(opened);
    return 0;
  }
};

}  // namespace

FileSystem& SystemFiles() {
  static WindowsFileSystem files;
  return files;
}

}  // namespace platform
