/*
 * Writes the text by its length, so it needs no terminating null.
 */
#include "platform/console.h"

#include <cstdio>

namespace platform {

void WriteLine(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace platform
