#include "platform/services/whole_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

constexpr int kMaxLinks = 40;  // links followed in a row before giving up, as the system does

// The temporary files in being, for the signal path: a slot holds the name
// of one while it exists (a program has one or two at a time).
constexpr int kSlots = 16;
const char* volatile g_temporaries[kSlots] = {};

void Known(const char* name) {
  for (auto& slot : g_temporaries) {
    if (slot == nullptr) {
      slot = name;
      return;
    }
  }
}

void Forgotten(const char* name) {
  for (auto& slot : g_temporaries) {
    if (slot == name) slot = nullptr;
  }
}

std::string Directory(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string LastName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Refuse(std::string* reason, const char* why) {
  *reason = why;
  return false;
}

// The name of the file `path` leads to, following symbolic links in its
// last name (the system follows those in its folders) even when the last
// link's target does not exist yet. 0, or the error that stops the lookup
// (a name too long, a folder that is not one, a loop); `exists` tells
// whether the destination exists, with its status in `st`.
int Resolve(const std::string& path, std::string* destination, struct stat* st, bool* exists) {
  std::string name = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    if (lstat(name.c_str(), st) != 0) {
      if (errno != ENOENT) return errno;
      *exists = false;
      *destination = name;
      return 0;
    }
    if (!S_ISLNK(st->st_mode)) {
      *exists = true;
      *destination = name;
      return 0;
    }
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(name.c_str(), target.data(), target.size());
    if (length < 0) return errno;
    if (size_t(length) >= target.size()) return ENAMETOOLONG;
    target.resize(size_t(length));
    name = target.starts_with('/') ? target : Directory(name) + "/" + target;
  }
  return ELOOP;
}

// Whether `folder` lets this process replace `file` in it: in a sticky
// folder (/tmp) only the file's owner, the folder's owner or the
// administrator may.
bool MayReplace(const std::string& folder, const struct stat& file) {
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !(st.st_mode & S_ISVTX)) return true;
  const uid_t us = geteuid();
  return us == 0 || us == file.st_uid || us == st.st_uid;
}

// What names one file: its device and inode when it exists, else its
// folder's and its name there.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;
  bool known = false;
};

Identity Identify(const std::string& path) {
  Identity identity;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) return Identity{st.st_dev, st.st_ino, "", true};
  std::string destination;
  bool exists = false;
  if (Resolve(path, &destination, &st, &exists) != 0) return identity;
  if (stat(Directory(destination).c_str(), &st) != 0) return identity;
  return Identity{st.st_dev, st.st_ino, LastName(destination), true};
}

}  // namespace

bool WholeFile::Open(const std::string& path, std::string* reason) {
  if (stream_ && fd_ >= 0 && path == asked_) return true;  // open since the check
  Abandon();
  if (path.empty()) return Refuse(reason, "the file name is empty");
  asked_ = path;
  // A destination that is no regular file is looked at through every link,
  // the system's own (/dev/stdout) included, and written directly.
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return Refuse(reason, "it is a directory");
    if (S_ISBLK(st.st_mode)) return Refuse(reason, "it is a block device, which is never written to");
    if (S_ISSOCK(st.st_mode)) return Refuse(reason, "it is a socket");
    return OpenStream(path, reason);
  }
  std::string destination;
  bool exists = false;
  if (const int error = Resolve(path, &destination, &st, &exists)) return Refuse(reason, std::strerror(error));
  if (exists && !MayReplace(Directory(destination), st)) return Refuse(reason, std::strerror(EPERM));
  const std::string pattern = Directory(destination) + "/.tunnel-XXXXXX";
  if (pattern.size() >= sizeof temporary_) return Refuse(reason, std::strerror(ENAMETOOLONG));
  std::memcpy(temporary_, pattern.c_str(), pattern.size() + 1);
  fd_ = mkostemp(temporary_, O_CLOEXEC);
  if (fd_ < 0) {
    temporary_[0] = '\0';
    return Refuse(reason, std::strerror(errno));
  }
  Known(temporary_);
  if (exists) {
    // The replacement is the file it replaces: the same owner where the
    // system lets us give it (as the administrator), the same permissions.
    if (fchown(fd_, st.st_uid, st.st_gid) != 0) {
      // Not ours to give: the file becomes ours, its permissions kept.
    }
    fchmod(fd_, st.st_mode & 07777);
    struct stat made {};
    if (fstat(fd_, &made) != 0 || made.st_dev != st.st_dev) {
      Abandon();  // a file mounted over its name: a rename could never replace it
      return Refuse(reason, std::strerror(EBUSY));
    }
  } else {
    const mode_t mask = umask(0);  // mkstemp gives 0600; give what a new file would get
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
  }
  path_ = destination;
  error_ = 0;
  return true;
}

bool WholeFile::OpenStream(const std::string& destination, std::string* reason) {
  // Not blocking: a FIFO nobody reads is refused rather than waited for.
  fd_ = open(destination.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) return Refuse(reason, errno == ENXIO ? "nothing is reading from it" : std::strerror(errno));
  const int flags = fcntl(fd_, F_GETFL);
  if (flags < 0 || fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    Abandon();
    return Refuse(reason, std::strerror(error));
  }
  stream_ = true;
  path_ = destination;
  error_ = 0;
  return true;
}

void WholeFile::Write(std::span<const uint8_t> bytes) {
  if (fd_ < 0 || error_ != 0) return;
  // A stream's reader that goes away fails the write (EPIPE) rather than
  // ending the program with SIGPIPE: the signal is held, and taken back.
  sigset_t pipe, saved;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  if (stream_) sigprocmask(SIG_BLOCK, &pipe, &saved);
  WriteAll(bytes);
  if (stream_) {
    const timespec now{};
    if (error_ == EPIPE) sigtimedwait(&pipe, nullptr, &now);
    sigprocmask(SIG_SETMASK, &saved, nullptr);
  }
}

void WholeFile::WriteAll(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error_ = written < 0 ? errno : EIO;
      return;
    }
    bytes = bytes.subspan(size_t(written));
  }
}

void WholeFile::WriteAt(int64_t offset, std::span<const uint8_t> bytes) {
  if (stream_) return Write(bytes);
  if (fd_ < 0 || error_ != 0) return;
  while (!bytes.empty()) {
    const ssize_t written = pwrite(fd_, bytes.data(), bytes.size(), off_t(offset));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error_ = written < 0 ? errno : EIO;
      return;
    }
    bytes = bytes.subspan(size_t(written));
    offset += written;
  }
}

int64_t WholeFile::ReadAt(int64_t offset, std::span<uint8_t> bytes) {
  if (fd_ < 0 || stream_ || error_ != 0) return -1;
  for (;;) {
    const ssize_t read = pread(fd_, bytes.data(), bytes.size(), off_t(offset));
    if (read >= 0) return read;
    if (errno != EINTR) return -1;
  }
}

bool WholeFile::Commit(std::string* reason) {
  if (fd_ < 0) return Refuse(reason, "the file was not opened");
  int error = error_;
  if (error == 0 && !stream_ && fsync(fd_) != 0) error = errno;
  if (close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  stream_ = false;
  if (error == 0 && temporary_[0] != '\0' && rename(temporary_, path_.c_str()) != 0) error = errno;
  Forgotten(temporary_);
  if (error != 0) {
    if (temporary_[0] != '\0') unlink(temporary_);
    temporary_[0] = '\0';
    return Refuse(reason, std::strerror(error));
  }
  temporary_[0] = '\0';
  return true;
}

void WholeFile::Abandon() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  stream_ = false;
  Forgotten(temporary_);
  if (temporary_[0] != '\0') unlink(temporary_);
  temporary_[0] = '\0';
}

void WholeFile::AbandonAllFromSignal() {
  for (const char* name : g_temporaries) {
    if (name != nullptr && name[0] != '\0') unlink(name);
  }
}

bool NameTaken(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

bool SameDestination(const std::string& a, const std::string& b) {
  const Identity first = Identify(a), second = Identify(b);
  return first.known && second.known && first.device == second.device &&
         first.inode == second.inode && first.name == second.name;
}

}  // namespace platform
