// Files as the loaders see them: open an existing regular file by name, take
// its size, read up to n bytes, test for its end, set the position, close.
//
// Every operation returns an error code: 0 on success, else the operating
// system's error number (errno). The real file system is used unless a test
// installs another with UseFiles, so a loader's every failure path can be
// driven without a broken disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// One open file, read from a position that starts at 0.
class File {
 public:
  virtual ~File() = default;
  // The file's length in bytes.
  virtual int Size(int64_t& bytes) = 0;
  // Reads up to into.size() bytes at the position and advances it by
  // `delivered`, the count read. The real file system delivers fewer only at
  // the file's end; callers must accept any count.
  virtual int Read(std::span<uint8_t> into, size_t& delivered) = 0;
  // `atEnd` is true when the position is at or past the file's end.
  virtual int AtEnd(bool& atEnd) = 0;
  // Moves the position to `position` bytes from the start.
  virtual int Seek(int64_t position) = 0;
  // Closes the file; nothing else is called on it afterwards. A file dropped
  // without Close is closed unchecked.
  virtual int Close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens the named file for reading. Only a regular file opens: a directory
  // fails with EISDIR, and a FIFO, device or socket with ENODEV ("not a regular file"), without
  // waiting for a writer and without reading from it. An empty name is ENOENT.
  virtual int OpenExisting(const std::string& name, std::unique_ptr<File>& file) = 0;
};

// The file system in use: the real one unless a test installed another.
FileSystem& Files();
// The operating system's own file system (files.cpp, files_windows.cpp).
FileSystem& SystemFiles();
// Installs `files` (kept by the caller) for the loaders; null restores the
// real file system.
void UseFiles(FileSystem* files);

// A short description of an error code from these operations.
std::string ErrorText(int code);

}  // namespace platform
