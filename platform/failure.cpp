/*
 * Formats code and location in padded fields: code 2 at module 1, step 0x1F gives "Runtime error
 * 002 at 0001:001F."
 */
#include "platform/failure.h"

#include <cstdio>

namespace platform {

std::string RuntimeErrorLine(int code, CodeLocation where) {
  char line[48];
  std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.", code, where.module,
                where.step);
  return line;
}

}  // namespace platform
