/*
 * Needs nothing from libpng, so builds without it can still recognise a PNG; under eight bytes
 * never match.
 */
#include <algorithm>

#include "texture/png_reader.h"

namespace texture {

bool HasPngSignature(std::span<const uint8_t> head) {
  constexpr uint8_t kSignature[kPngSignatureBytes] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return head.size() >= kPngSignatureBytes &&
         std::equal(kSignature, kSignature + kPngSignatureBytes, head.begin());
}

}  // namespace texture
