// The texture loader with the size of its read buffer as a parameter, so the
// tests can move the chunk boundaries through a file. Programs call LoadPcx,
// which reads in chunks of kReadBufferBytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "pc/seg_buffer.h"
#include "pcx/pcx.h"
#include "platform/failure.h"

namespace pcx {

inline constexpr size_t kReadBufferBytes = 10000;

// LoadPcx reading the pixel data in chunks of `chunkBytes` (at least 1).
[[nodiscard]] std::optional<platform::Failure> LoadPcxInChunks(
    const std::string& name, SegBuffer destination, size_t chunkBytes,
    std::string_view missingAdvice = {}, Missing* missing = nullptr);

}  // namespace pcx
