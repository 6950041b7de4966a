// What a file holds, told by its first bytes whatever its name: a PCX image
// (first byte 10, its manufacturer mark), a PNG picture (the PNG signature),
// a JPEG picture (a start-of-image marker and the next marker's first byte),
// or none of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace texture {

enum class FileKind { Pcx, Png, Jpeg, Other };

// The bytes KindOf needs to tell every kind.
inline constexpr size_t kKindBytes = 8;  // the PNG signature's, the longest mark

// The kind of a file that begins with `head` (fewer than kKindBytes when the
// file is that short).
FileKind KindOf(std::span<const uint8_t> head);

}  // namespace texture
