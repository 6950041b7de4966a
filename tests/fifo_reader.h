// A FIFO's reader for the tests of programs that write to one.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

namespace testing_support {

// A FIFO's reader, there before the program looks for one (a FIFO nobody
// reads is refused at once), that reads at most `most` bytes and then goes
// away. A writer of the test's own, which never writes, keeps the reads
// waiting for the program's bytes, until Finish.
class FifoReader {
 public:
  explicit FifoReader(const std::filesystem::path& fifo, size_t most = SIZE_MAX) {
    in_ = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // the program gets neither end
    held_ = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    EXPECT_TRUE(in_ >= 0 && held_ >= 0) << "cannot open " << fifo;
    fcntl(in_, F_SETFL, fcntl(in_, F_GETFL) & ~O_NONBLOCK);
    thread_ = std::thread([this, most] {
      char buffer[4096];
      while (read_.size() < most) {
        const ssize_t n = read(in_, buffer, std::min(sizeof buffer, most - read_.size()));
        if (n <= 0) break;
        read_.append(buffer, size_t(n));
      }
      close(in_);
    });
  }
  ~FifoReader() { Finish(); }

  // Once the program has ended: what it wrote, up to `most` bytes.
  const std::string& Finish() {
    if (held_ >= 0) close(held_);
    held_ = -1;
    if (thread_.joinable()) thread_.join();
    return read_;
  }

 private:
  int in_ = -1, held_ = -1;
  std::string read_;
  std::thread thread_;
};

}  // namespace testing_support
