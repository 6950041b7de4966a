// The steps of a whole-file write that are the same on every system.
#include "platform/services/whole_file.h"

namespace platform {

bool WholeFile::Check(const std::string& path, std::string* reason) {
  if (!Open(path, reason)) return false;
  if (!stream_) Abandon();
  return true;
}

bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes, std::string* reason) {
  WholeFile file;
  if (!file.Open(path, reason)) return false;
  file.Write(bytes);
  return file.Commit(reason);
}

}  // namespace platform
