// Numbers in the terminal's escape sequences: decimal digits written into a
// buffer that the caller has sized.
#pragma once

#include <cstddef>

namespace encode {

inline constexpr size_t kMaxDecimalBytes = 5;  // up to 65535

// Writes `value` (0 to 65535) in decimal at `out`; returns the end.
inline char* PutDecimal(unsigned value, char* out) {
  char digits[kMaxDecimalBytes];
  int count = 0;
  do {
    digits[count++] = char('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) *out++ = digits[--count];
  return out;
}

}  // namespace encode
