// The run-length decoder of PCX pixel data, working on bytes in memory.
//
// Pixel data is one stream of bytes: a byte below C0h is one pixel; a byte of
// C0h or above is a run marker whose low 6 bits (0..63) count how often the
// next byte is written. Decoded byte k lands at offset k mod 65536 of the
// destination, whatever the image's rows: the destination offset is 16 bits
// and wraps, so no input can write outside the 65536-byte buffer.
//
// The stream may arrive in chunks of any size: the destination offset and a
// run marker left as the last byte of a chunk carry over to the next one, so
// where the chunk boundaries fall never changes what is written.
//
// Used by the loader, its tests and the fuzzer; programs use pcx/pcx.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "pc/seg_buffer.h"

namespace pcx {

// What one chunk leaves for the next. A fresh state starts a new stream.
struct DecoderState {
  uint16_t offset = 0;      // destination offset of the next decoded byte
  bool runPending = false;  // the previous chunk ended with a run marker
  uint8_t runCount = 0;     // that marker's count, 0..63
};

// Decodes every byte of `chunk` into `destination`, continuing from `state`
// and updating it.
void DecodeChunk(std::span<const uint8_t> chunk, DecoderState& state, SegBuffer destination);

// Decodes a whole stream from offset 0, handing it to DecodeChunk in chunks of
// `chunkBytes` (0 is taken as 1; the last chunk may be shorter). A run marker
// that is the stream's last byte writes nothing. Returns the state after the
// last chunk.
DecoderState DecodeStream(std::span<const uint8_t> pixelData, size_t chunkBytes,
                          SegBuffer destination);

}  // namespace pcx
