/*
 * Writes the bytes to a new temporary file in the destination's directory and renames it over the
 * destination. CreateTemporary hands ReplaceFile the open file and its name; from then on each
 * failure removes that file before Fail words the error. Write, flush, close and rename must keep
 * this order.
 */
#include "tools/replace_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace texture {
namespace {

namespace fs = std::filesystem;

bool Fail(std::string* error, const std::string& path, const std::string& reason) {
  *error = "cannot write " + path + ": " + reason;
  return false;
}

// Opens a temporary file that did not exist before ("x": exclusive creation).
std::FILE* CreateTemporary(const fs::path& destination, fs::path* temporary) {
  std::random_device entropy;
  // A bare name such as "a.pcx" has no parent path, hence ".". Sharing the directory keeps the
  // rename within one file system.
  const fs::path directory = destination.has_parent_path() ? destination.parent_path() : ".";
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string name = destination.filename().string();
    name.insert(0, 1, '.');
    name.append(".").append(std::to_string(entropy())).append(".tmp");
    *temporary = directory / name;
    if (std::FILE* file = std::fopen(temporary->c_str(), "wbx")) return file;
    // Only a name already taken is worth another random number; errno stays set for the caller's
    // message.
    if (errno != EEXIST) return nullptr;
  }
  return nullptr;
}

}  // namespace

bool ReplaceFile(const std::string& path, std::span<const uint8_t> bytes, std::string* error) {
  if (path.empty()) return Fail(error, path, "the file name is empty");
  std::error_code ignored;
  if (fs::is_directory(path, ignored)) return Fail(error, path, "it is a directory");
  fs::path temporary;
  std::FILE* file = CreateTemporary(path, &temporary);
  if (!file) return Fail(error, path, std::strerror(errno));
  errno = 0;
  bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  written = std::fflush(file) == 0 && written;
  // Saved before fclose, which may overwrite errno.
  const int writeError = errno;
  written = std::fclose(file) == 0 && written;
  if (!written) {
    const int reason = writeError ? writeError : errno;
    fs::remove(temporary, ignored);
    return Fail(error, path, reason ? std::strerror(reason) : "the write failed");
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    const int reason = errno;
    fs::remove(temporary, ignored);
    return Fail(error, path, std::strerror(reason));
  }
  return true;
}

}  // namespace texture
