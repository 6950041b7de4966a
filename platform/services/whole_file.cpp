#include "platform/services/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {
namespace {

std::string Directory(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool Refuse(std::string* reason, const char* why) {
  *reason = why;
  return false;
}

}  // namespace

bool WholeFile::Open(const std::string& path, std::string* reason) {
  Abandon();
  if (path.empty()) return Refuse(reason, "the file name is empty");
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Refuse(reason, "it is a directory");
  const std::string pattern = Directory(path) + "/.tunnel-XXXXXX";
  if (pattern.size() >= sizeof temporary_) return Refuse(reason, std::strerror(ENAMETOOLONG));
  std::memcpy(temporary_, pattern.c_str(), pattern.size() + 1);
  fd_ = mkostemp(temporary_, O_CLOEXEC);
  if (fd_ < 0) {
    temporary_[0] = '\0';
    return Refuse(reason, std::strerror(errno));
  }
  const mode_t mask = umask(0);  // mkstemp gives 0600; give what a new file would get
  umask(mask);
  fchmod(fd_, 0666 & ~mask);
  path_ = path;
  error_ = 0;
  return true;
}

void WholeFile::Write(std::span<const uint8_t> bytes) {
  if (fd_ < 0 || error_ != 0) return;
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

bool WholeFile::Commit(std::string* reason) {
  if (fd_ < 0) return Refuse(reason, "the file was not opened");
  int error = error_;
  if (error == 0 && fsync(fd_) != 0) error = errno;
  if (close(fd_) != 0 && error == 0) error = errno;
  fd_ = -1;
  if (error == 0 && rename(temporary_, path_.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(temporary_);
    temporary_[0] = '\0';
    return Refuse(reason, std::strerror(error));
  }
  temporary_[0] = '\0';
  return true;
}

void WholeFile::Abandon() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (temporary_[0] != '\0') unlink(temporary_);
  temporary_[0] = '\0';
}

void WholeFile::AbandonFromSignal() const {
  if (temporary_[0] != '\0') unlink(temporary_);
}

bool WriteWholeFile(const std::string& path, std::span<const uint8_t> bytes, std::string* reason) {
  WholeFile file;
  if (!file.Open(path, reason)) return false;
  file.Write(bytes);
  return file.Commit(reason);
}

}  // namespace platform
