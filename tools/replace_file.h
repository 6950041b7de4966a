// Writes a whole file so that it is never seen half-written: the bytes go to
// a new temporary file beside the destination, which is renamed over the
// destination only once every byte is written and flushed. On failure the
// destination is as it was and the temporary file is removed.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace texture {

// False with `error` naming the file and the reason when it cannot be written.
bool ReplaceFile(const std::string& path, std::span<const uint8_t> bytes, std::string* error);

}  // namespace texture
