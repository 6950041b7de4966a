// Progress on standard error for a run that takes more than a second:
// nothing for a quick run, then at most a few lines a second, rewritten in
// place on a terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace compare {

class Progress {
 public:
  explicit Progress(std::string program);
  // `done` of `total` steps of `what` are done.
  void Show(const std::string& what, int64_t done, int64_t total);
  // Ends a line left open on a terminal.
  void Done();

 private:
  std::string program_;
  std::chrono::steady_clock::time_point start_, lastShown_;
  bool terminal_;
  bool shown_ = false;
};

}  // namespace compare
