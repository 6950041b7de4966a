/*
 * Tests a file's first bytes against each mark in turn; a head too short for a mark fails that
 * test.
 */
#include "texture/file_kind.h"

#include <algorithm>

#include "texture/png_reader.h"

namespace texture {

FileKind KindOf(std::span<const uint8_t> head) {
  constexpr uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
  // The three marks differ in their first byte, so at most one can match.
  if (HasPngSignature(head)) return FileKind::Png;
  if (head.size() >= std::size(kJpeg) &&
      std::equal(std::begin(kJpeg), std::end(kJpeg), head.begin())) {
    return FileKind::Jpeg;
  }
  if (!head.empty() && head[0] == 10) return FileKind::Pcx;
  return FileKind::Other;
}

}  // namespace texture
