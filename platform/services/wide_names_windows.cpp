/*
 * Converts names between UTF-8 and UTF-16 in two calls each, one to measure and one to fill, and
 * folds Windows error codes into a few errno values.
 */
#include "platform/services/wide_names_windows.h"

#include <windows.h>

#include <cerrno>

namespace platform {

std::wstring WideName(std::string_view name) {
  if (name.empty()) return {};
  // The strict flag makes malformed UTF-8 give size 0, and so an empty name, instead of a name
  // with replacement characters that could lead to another file.
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), int(name.size()),
                                       nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(size_t(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, name.data(), int(name.size()), wide.data(),
                      size);
  return wide;
}

std::string Utf8Name(std::wstring_view name) {
  if (name.empty()) return {};
  // With flags 0 an unpaired surrogate becomes U+FFFD and the conversion goes on, unlike the
  // strict direction above.
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, name.data(), int(name.size()), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string narrow(size_t(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, name.data(), int(name.size()), narrow.data(), size, nullptr,
                      nullptr);
  return narrow;
}

int ErrnoFromWindows(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      return ENOENT;
    // A file held open by another process without sharing is reported like a permission failure.
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_NEGATIVE_SEEK:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    // Codes not listed, 0 included, become EIO, so a failed call can't come out as errno 0, which
    // callers take for success.
    default:
      return EIO;
  }
}

}  // namespace platform
