#include "pcx/decode.h"

#include <algorithm>
#include <cstring>

namespace pcx {
namespace {

constexpr uint8_t kRunMarker = 0xC0;  // bytes from here up are run markers
constexpr uint8_t kCountMask = 0x3F;  // a marker's run length, 0..63 bytes

// Writes `count` copies of `value` from `state.offset` on, as at most two
// block fills: a run that crosses the buffer's end continues at offset 0.
void Fill(SegBuffer destination, DecoderState& state, uint8_t value, unsigned count) {
  const unsigned beforeEnd = std::min<unsigned>(count, kSegBytes - state.offset);
  std::memset(destination.bytes + state.offset, value, beforeEnd);
  std::memset(destination.bytes, value, count - beforeEnd);
  state.offset = uint16_t(state.offset + count);
}

}  // namespace

void DecodeChunk(std::span<const uint8_t> chunk, DecoderState& state, SegBuffer destination) {
  size_t i = 0;
  if (state.runPending && !chunk.empty()) {
    Fill(destination, state, chunk[0], state.runCount);
    state.runPending = false;
    i = 1;
  }
  while (i < chunk.size()) {
    const uint8_t b = chunk[i++];
    if (b < kRunMarker) {
      destination[state.offset++] = b;
    } else if (i == chunk.size()) {
      state.runPending = true;
      state.runCount = b & kCountMask;
    } else {
      Fill(destination, state, chunk[i++], b & kCountMask);
    }
  }
}

DecoderState DecodeStream(std::span<const uint8_t> pixelData, size_t chunkBytes,
                          SegBuffer destination) {
  DecoderState state;
  const size_t step = std::max<size_t>(chunkBytes, 1);
  for (size_t at = 0; at < pixelData.size(); at += step) {
    DecodeChunk(pixelData.subspan(at, std::min(step, pixelData.size() - at)), state, destination);
  }
  return state;
}

}  // namespace pcx
