// The screen module: the program's three 64 KiB off-screen buffers and its
// access to the display (mode switch, frame copy, retrace wait).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "pc/seg_buffer.h"
#include "platform/display.h"
#include "platform/failure.h"

namespace screen {

inline constexpr uint16_t kFrameBytes = 64000;  // the frame area: 320 × 200 colour indices

// Set once by AllocBuffers and kept to the program's end.
extern SegBuffer TextureSeg;
extern SegBuffer FrameSeg;
extern SegBuffer GridSeg;

// The display's screen memory, accepted as the destination of CopyBuffer.
struct DisplayMemory {};
inline constexpr DisplayMemory DisplaySeg{};

// Where the buffers' memory comes from: null when a block cannot be obtained.
using BlockAllocator = uint8_t* (*)(std::size_t bytes);
// Replaces the allocator (tests use it to run out of memory); null restores the default.
void SetBlockAllocator(BlockAllocator allocator);

// Obtains TextureSeg, FrameSeg and GridSeg in that order, each its own
// allocation. A buffer that cannot be obtained stops the others and is
// returned as runtime error 203 at its step (1 texture, 2 frame, 3 grid), for
// the caller to end the program with before the display mode changes.
// Contents are undefined.
[[nodiscard]] std::optional<platform::Failure> AllocBuffers();

// Bytes 0 to 63999 of `buffer` become `colour`; the rest is left alone.
void ClearBuffer(SegBuffer buffer, uint8_t colour);
// Bytes 0 to 63999 of `source` to the same bytes of `destination`.
void CopyBuffer(SegBuffer source, SegBuffer destination);
// The frame area of `source` to the display: the frame is complete and shown.
void CopyBuffer(SegBuffer source, DisplayMemory destination);
// Returns at the start of the display's next vertical retrace.
void WaitRetrace();
// Graphics: 320 × 200 in 256 colours, cleared to colour 0. Text: the console.
void SetVideoMode(platform::VideoMode mode);

}  // namespace screen
