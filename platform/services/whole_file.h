// Files written whole or not at all: the bytes go to a new temporary file
// beside the destination, which is renamed over the destination only once
// every byte is written, flushed and synced. On any failure the destination
// is as it was and the temporary file is removed, so nobody ever sees half a
// file under either name.
//
// The destination is the file a name leads to: a symbolic link is followed
// to its target, which is replaced (the link stays), and a file replaced
// keeps its permissions and, where the system allows, its owner. A
// destination that exists and is no regular file (a device such as
// /dev/null, a FIFO, standard output through /dev/stdout) is never replaced:
// it is written directly, as a stream, and nothing can be taken back from it.
// A block device is refused.
//
// Every temporary file in being is known to AbandonAllFromSignal, so that
// the machine's handler for an ending signal leaves none behind.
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

  // Creates the temporary file for `path` (or opens a stream destination);
  // false with the reason when the destination cannot be written there (an
  // empty name, a directory, a folder that is missing or not writable, a name
  // too long, a file the folder does not let us replace, a FIFO nobody
  // reads). Nothing exists under `path`'s name that did not before.
  bool Open(const std::string& path, std::string* reason);
  // The check Open makes, before anything is written: a temporary file is
  // removed again and made anew by Open; a stream destination stays open,
  // so that a FIFO's reader sees one stream from the check to the end.
  bool Check(const std::string& path, std::string* reason);
  // Appends bytes. A failure is kept and reported by Commit; later writes
  // are then ignored.
  void Write(std::span<const uint8_t> bytes);
  // A file written in place (not a stream) can be written and read at any
  // offset: WriteAt, ReadAt (POSIX builds, for the video muxers). A stream
  // is only written at its end, which WriteAt then takes its bytes to be.
  bool Seekable() const { return fd_ >= 0 && !stream_; }
  void WriteAt(int64_t offset, std::span<const uint8_t> bytes);
  // The count of bytes read, 0 past the end, -1 on a failure or a stream.
  int64_t ReadAt(int64_t offset, std::span<uint8_t> bytes);
  // True once a write has failed.
  bool Failed() const { return error_ != 0; }
  // Flushes and syncs the bytes and renames the file over the destination;
  // false with the reason, and nothing left behind, when any step failed.
  bool Commit(std::string* reason);
  // Removes the temporary file; the destination is left as it was. Safe to
  // call more than once, and when nothing is open.
  void Abandon();
  // Removes every temporary file in being, from a signal handler that ends
  // the process: async-signal-safe calls only, and the objects are left for
  // the process to end with.
  static void AbandonAllFromSignal();

 private:
  bool OpenStream(const std::string& destination, std::string* reason);
  void WriteAll(std::span<const uint8_t> bytes);

  int fd_ = -1;
  int error_ = 0;                // errno of the first failed write
  bool stream_ = false;          // fd_ is the destination itself
  std::string asked_;            // the name Open was given
  std::string path_;             // the destination, links followed
  char temporary_[4096] = {};    // the temporary file's name; a plain buffer for the signal path
};

// Writes `bytes` as the whole file `path`; false with the reason when it
// could not be.
bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes, std::string* reason);

// True when anything has the name `path`: a file, a folder, a device, or a
// symbolic link, even one that leads nowhere (writing there would make a
// file elsewhere). A name that cannot be looked at (a folder not searched)
// is free: writing it fails and says why. What picks a free name for a new
// file asks this.
bool NameTaken(const std::string& path);

// True when `a` and `b` lead to the same file, however spelled (links,
// "..", absolute or relative), whether it exists yet or not.
bool SameDestination(const std::string& a, const std::string& b);

}  // namespace platform
