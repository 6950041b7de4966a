// Files written whole or not at all, on Windows: the temporary file is made
// beside the destination under a fresh name (CREATE_NEW, so nothing is
// overwritten), its bytes flushed to the disk (FlushFileBuffers), and it is
// moved over the destination with MoveFileExW, which, unlike rename in the
// C library, replaces a file already there. A destination that exists and is
// no file on a disk (the NUL and CON devices, a named pipe) is written
// directly, as a stream. Names are UTF-16. A symbolic link named as the
// destination is replaced itself, and a replaced file gets the folder's
// permissions, as any new file there does.
#include "platform/services/whole_file.h"

#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <mutex>
#include <set>

#include "platform/services/wide_names_windows.h"

namespace platform {
namespace {

// The temporary files in being, for the console's ending events, which come
// on a thread of their own.
std::mutex g_temporariesLock;
std::set<std::wstring> g_temporaries;

void Known(const std::wstring& name) {
  std::lock_guard hold(g_temporariesLock);
  g_temporaries.insert(name);
}

void Forgotten(const std::wstring& name) {
  std::lock_guard hold(g_temporariesLock);
  g_temporaries.erase(name);
}

// The folder part of `path`, which may use either slash and a drive letter.
std::string Directory(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  if (slash == std::string::npos) {
    return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : ".";
  }
  if (slash == 0 || (slash == 2 && path[1] == ':')) return path.substr(0, slash + 1);
  return path.substr(0, slash);
}

bool Refuse(std::string* reason, const char* why) {
  *reason = why;
  return false;
}

HANDLE HandleOf(int fd) { return HANDLE(_get_osfhandle(fd)); }

// What names one file: its volume and index when it exists, else its
// folder's and its name there, in capitals (names differing only in case are
// one file).
struct Identity {
  DWORD volume = 0;
  uint64_t index = 0;
  std::wstring name;
  bool known = false;
};

bool Existing(const std::wstring& name, Identity* identity) {
  const HANDLE handle = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information;
  const bool got = GetFileInformationByHandle(handle, &information);
  CloseHandle(handle);
  if (!got) return false;
  identity->volume = information.dwVolumeSerialNumber;
  identity->index = (uint64_t(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  identity->known = true;
  return true;
}

Identity Identify(const std::string& path) {
  Identity identity;
  const std::wstring wide = WideName(path);
  if (wide.empty() || Existing(wide, &identity)) return identity;
  if (!Existing(WideName(Directory(path)), &identity)) return identity;
  const auto slash = path.find_last_of("/\\:");
  identity.name = WideName(slash == std::string::npos ? path : path.substr(slash + 1));
  for (wchar_t& c : identity.name) c = wchar_t(std::towupper(c));
  return identity;
}

}  // namespace

bool WholeFile::Open(const std::string& path, std::string* reason) {
  if (stream_ && fd_ >= 0 && path == asked_) return true;  // open since the check
  Abandon();
  if (path.empty()) return Refuse(reason, "the file name is empty");
  const std::wstring wide = WideName(path);
  if (wide.empty()) return Refuse(reason, "the file name is not UTF-8");
  asked_ = path;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return Refuse(reason, "it is a directory");
  }
  if (attributes != INVALID_FILE_ATTRIBUTES || GetLastError() != ERROR_FILE_NOT_FOUND) {
    // Opened without changing it, to see whether it is a file on a disk.
    const HANDLE existing = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing != INVALID_HANDLE_VALUE) {
      if (GetFileType(existing) != FILE_TYPE_DISK) {
        fd_ = _open_osfhandle(intptr_t(existing), 0);  // the descriptor owns the handle from here
        if (fd_ < 0) {
          CloseHandle(existing);
          return Refuse(reason, std::strerror(EMFILE));
        }
        stream_ = true;
        path_ = path;
        error_ = 0;
        return true;
      }
      CloseHandle(existing);
    }
  }
  const std::string directory = Directory(path);
  const char* separator =
      directory.back() == '/' || directory.back() == '\\' || directory.back() == ':' ? "" : "/";
  // A name nobody has: the process, the time and a count, tried until one is new.
  static unsigned count = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[64];
    std::snprintf(name, sizeof name, ".tunnel-%lx-%llx-%x", GetCurrentProcessId(),
                  static_cast<unsigned long long>(GetTickCount64()), ++count);
    const std::string temporary = directory + separator + name;
    if (temporary.size() >= sizeof temporary_) return Refuse(reason, std::strerror(ENAMETOOLONG));
    // Shared for deletion only: an ending event's thread may delete it.
    const HANDLE handle = CreateFileW(WideName(temporary).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE,
                                      nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      if (error == ERROR_FILE_EXISTS) continue;
      return Refuse(reason, std::strerror(ErrnoFromWindows(error)));
    }
    fd_ = _open_osfhandle(intptr_t(handle), 0);  // the descriptor owns the handle from here
    if (fd_ < 0) {
      CloseHandle(handle);
      DeleteFileW(WideName(temporary).c_str());
      return Refuse(reason, std::strerror(EMFILE));
    }
    std::memcpy(temporary_, temporary.c_str(), temporary.size() + 1);
    Known(WideName(temporary_));
    path_ = path;
    error_ = 0;
    return true;
  }
  return Refuse(reason, std::strerror(EEXIST));
}

void WholeFile::Write(std::span<const uint8_t> bytes) {
  if (fd_ < 0 || error_ != 0) return;
  WriteAll(bytes);
}

// A pipe whose reader went away fails the write (EPIPE); there is no signal
// for it on Windows.
void WholeFile::WriteAll(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const DWORD wanted = DWORD(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(HandleOf(fd_), bytes.data(), wanted, &written, nullptr) || written == 0) {
      error_ = ErrnoFromWindows(GetLastError());
      return;
    }
    bytes = bytes.subspan(written);
  }
}

bool WholeFile::Commit(std::string* reason) {
  if (fd_ < 0) return Refuse(reason, "the file was not opened");
  int error = error_;
  if (error == 0 && !stream_ && !FlushFileBuffers(HandleOf(fd_))) {
    error = ErrnoFromWindows(GetLastError());
  }
  if (_close(fd_) != 0 && error == 0) error = EIO;
  fd_ = -1;
  stream_ = false;
  const std::wstring temporary = WideName(temporary_);
  if (error == 0 && !temporary.empty() &&
      !MoveFileExW(temporary.c_str(), WideName(path_).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = ErrnoFromWindows(GetLastError());
  }
  Forgotten(temporary);
  if (error != 0) {
    if (!temporary.empty()) DeleteFileW(temporary.c_str());
    temporary_[0] = '\0';
    return Refuse(reason, std::strerror(error));
  }
  temporary_[0] = '\0';
  return true;
}

void WholeFile::Abandon() {
  if (fd_ >= 0) _close(fd_);
  fd_ = -1;
  stream_ = false;
  if (temporary_[0] != '\0') {
    const std::wstring temporary = WideName(temporary_);
    Forgotten(temporary);
    DeleteFileW(temporary.c_str());
  }
  temporary_[0] = '\0';
}

// On the console's thread for an ending event, while the main line may be
// writing one of them: a file still open is deleted once its handle closes,
// which the process's end does.
void WholeFile::AbandonAllFromSignal() {
  std::lock_guard hold(g_temporariesLock);
  for (const std::wstring& name : g_temporaries) DeleteFileW(name.c_str());
}

// A link (a reparse point) is looked at, not followed.
bool NameTaken(const std::string& path) {
  return GetFileAttributesW(WideName(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool SameDestination(const std::string& a, const std::string& b) {
  const Identity first = Identify(a), second = Identify(b);
  return first.known && second.known && first.volume == second.volume && first.index == second.index &&
         first.name == second.name;
}

}  // namespace platform
