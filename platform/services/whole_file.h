// Files written whole or not at all: the bytes go to a new temporary file
// beside the destination, which is renamed over the destination only once
// every byte is written, flushed and synced. On any failure the destination
// is as it was and the temporary file is removed, so nobody ever sees half a
// file under either name.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform {

class WholeFile {
 public:
  WholeFile() = default;
  ~WholeFile() { Abandon(); }
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // Creates the temporary file for `path`; false with the reason when the
  // destination cannot be written there (an empty name, a directory, a
  // folder that is missing or not writable). Nothing exists under `path`'s
  // name that did not before.
  bool Open(const std::string& path, std::string* reason);
  // Appends bytes. A failure is kept and reported by Commit; later writes
  // are then ignored.
  void Write(std::span<const uint8_t> bytes);
  // True once a write has failed.
  bool Failed() const { return error_ != 0; }
  // Flushes and syncs the bytes and renames the file over the destination;
  // false with the reason, and nothing left behind, when any step failed.
  bool Commit(std::string* reason);
  // Removes the temporary file; the destination is left as it was. Safe to
  // call more than once, and when nothing is open.
  void Abandon();
  // Abandon from a signal handler: async-signal-safe calls only, and the
  // object is left for the process to end with.
  void AbandonFromSignal() const;

 private:
  int fd_ = -1;
  int error_ = 0;                // errno of the first failed write
  std::string path_;
  char temporary_[4096] = {};    // the temporary file's name; a plain buffer for the signal path
};

// Writes `bytes` as the whole file `path`; false with the reason when it
// could not be.
bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes, std::string* reason);

}  // namespace platform
