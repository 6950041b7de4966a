#include "screen/screen.h"

#include <cstring>
#include <new>
#include <string>

#include "platform/machine.h"

namespace screen {
namespace {

// Page-aligned, and the display memory 64-byte aligned, so that a copy from
// one buffer to another or to the display never has its loads wait on its
// own stores through 4 KiB address aliasing: a 64000-byte copy between blocks
// 16 bytes apart modulo 4096 takes some fifteen times as long. Zero-filled,
// so that what a texture smaller than 256 × 256 leaves of its buffer reads
// as colour 0 whatever memory the allocator hands back (a fresh page always
// did; memory used before need not).
uint8_t* DefaultAllocator(std::size_t bytes) {
  return new (std::align_val_t(4096), std::nothrow) uint8_t[bytes]();
}

BlockAllocator g_allocator = DefaultAllocator;

constexpr int kOutOfMemory = 203;

// Obtains one buffer into `buffer`; the failure when its memory cannot be had.
std::optional<platform::Failure> Obtain(SegBuffer& buffer, uint16_t step, const char* name) {
  buffer = SegBuffer{g_allocator(kSegBytes)};
  if (buffer.bytes) return std::nullopt;
  return platform::Failure{kOutOfMemory, {platform::kScreenModule, step},
                           std::string("not enough memory for the ") + name + " buffer"};
}

}  // namespace

SegBuffer TextureSeg;
SegBuffer FrameSeg;
SegBuffer GridSeg;

void SetBlockAllocator(BlockAllocator allocator) {
  g_allocator = allocator ? allocator : DefaultAllocator;
}

std::optional<platform::Failure> AllocBuffers() {
  if (auto failure = Obtain(TextureSeg, 1, "texture")) return failure;
  if (auto failure = Obtain(FrameSeg, 2, "frame")) return failure;
  return Obtain(GridSeg, 3, "grid");
}

void ClearBuffer(SegBuffer buffer, uint8_t colour) {
  std::memset(buffer.bytes, colour, kFrameBytes);
}

void CopyBuffer(SegBuffer source, SegBuffer destination) {
  std::memcpy(destination.bytes, source.bytes, kFrameBytes);
}

void CopyBuffer(SegBuffer source, DisplayMemory) {
  std::memcpy(platform::ScreenMemory(), source.bytes, kFrameBytes);
  platform::FrameComplete();
}

void WaitRetrace() { platform::WaitRefresh(); }

void SetVideoMode(platform::VideoMode mode) { platform::SetVideoMode(mode); }

}  // namespace screen
