#include "platform/services/files.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// File positions and sizes are 64-bit, so a file over 2 GiB is measured and
// read correctly.
static_assert(sizeof(off_t) == 8, "build with 64-bit file offsets");

class PosixFile final : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  int Size(int64_t& bytes) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return errno;
    bytes = st.st_size;
    return 0;
  }

  // Loops until the request is filled or the file ends, so a read cut short
  // by a signal is not mistaken for the file's end.
  int Read(std::span<uint8_t> into, size_t& delivered) override {
    delivered = 0;
    while (delivered < into.size()) {
      const ssize_t n = ::read(fd_, into.data() + delivered, into.size() - delivered);
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      if (n == 0) break;
      delivered += size_t(n);
    }
    return 0;
  }

  int AtEnd(bool& atEnd) override {
    const off_t position = ::lseek(fd_, 0, SEEK_CUR);
    if (position < 0) return errno;
    int64_t size = 0;
    if (const int error = Size(size)) return error;
    atEnd = position >= size;
    return 0;
  }

  int Seek(int64_t position) override {
    if (position < 0) return EINVAL;
    if (::lseek(fd_, off_t(position), SEEK_SET) < 0) return errno;
    return 0;
  }

  int Close() override {
    const int result = ::close(fd_);
    fd_ = -1;
    return result == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

int NotRegular(const struct stat& st) { return S_ISDIR(st.st_mode) ? EISDIR : ENODEV; }

class PosixFileSystem final : public FileSystem {
 public:
  // The name is looked at before it is opened, so a FIFO or a device is never
  // opened at all; the open itself does not block, and the opened file is
  // checked again in case the name was replaced in between.
  int OpenExisting(const std::string& name, std::unique_ptr<File>& file) override {
    if (name.empty() || name.find('\0') != std::string::npos) return ENOENT;
    struct stat st;
    if (::stat(name.c_str(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return NotRegular(st);
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    auto opened = std::make_unique<PosixFile>(fd);  // closes fd on every early return
    if (::fstat(fd, &st) != 0) return errno;
    if (!S_ISREG(st.st_mode)) return NotRegular(st);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
    file = std::move(opened);
    return 0;
  }
};

}  // namespace

FileSystem& SystemFiles() {
  static PosixFileSystem files;
  return files;
}

}  // namespace platform
