// Fuzz target: the texture decoder from memory.
//
// The first input byte picks a chunk size of 1 to 256 bytes; the rest is
// pixel data. The stream is decoded in one pass and in chunks of that size,
// and by a plain byte-at-a-time model of the encoding; all three must write
// the same 65536 bytes and end at the same offset. The destinations are heap
// blocks of exactly 65536 bytes, so the address sanitizer sees any write
// past the end.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "pcx/decode.h"

namespace {

constexpr uint8_t kFill = 0x5A;

// Each byte below C0h is a pixel; a marker writes its next byte (low 6 bits)
// times; a marker with no next byte writes nothing. Offsets wrap at 65536.
uint16_t Model(std::span<const uint8_t> stream, std::vector<uint8_t>& out) {
  uint16_t at = 0;
  for (size_t i = 0; i < stream.size(); ++i) {
    const uint8_t b = stream[i];
    if (b < 0xC0) {
      out[at++] = b;
    } else if (i + 1 < stream.size()) {
      const uint8_t value = stream[++i];
      for (int n = 0; n < (b & 0x3F); ++n) out[at++] = value;
    }
  }
  return at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t chunkBytes = size_t(data[0]) + 1;
  const std::span<const uint8_t> stream(data + 1, size - 1);

  std::vector<uint8_t> whole(kSegBytes, kFill), chunked(kSegBytes, kFill), model(kSegBytes, kFill);
  const pcx::DecoderState one = pcx::DecodeStream(stream, stream.size(), SegBuffer{whole.data()});
  const pcx::DecoderState many = pcx::DecodeStream(stream, chunkBytes, SegBuffer{chunked.data()});
  const uint16_t end = Model(stream, model);

  if (chunked != whole || model != whole || one.offset != end || many.offset != end ||
      one.runPending != many.runPending) {
    std::abort();
  }
  return 0;
}
