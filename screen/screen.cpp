#include "screen/screen.h"

#include <cstring>
#include <new>

#include "platform/fatal.h"
#include "platform/machine.h"

namespace screen {
namespace {

// Page-aligned, and the display memory 64-byte aligned, so that a copy from
// one buffer to another or to the display never has its loads wait on its
// own stores through 4 KiB address aliasing: a 64000-byte copy between blocks
// 16 bytes apart modulo 4096 takes some fifteen times as long.
uint8_t* DefaultAllocator(std::size_t bytes) {
  return new (std::align_val_t(4096), std::nothrow) uint8_t[bytes];
}

BlockAllocator g_allocator = DefaultAllocator;

constexpr int kOutOfMemory = 203;

SegBuffer Obtain(uint16_t step, const char* name) {
  uint8_t* bytes = g_allocator(kSegBytes);
  if (!bytes) {
    platform::FatalError(kOutOfMemory, {platform::kScreenModule, step},
                         std::string("not enough memory for the ") + name + " buffer");
  }
  return SegBuffer{bytes};
}

}  // namespace

SegBuffer TextureSeg;
SegBuffer FrameSeg;
SegBuffer GridSeg;

void SetBlockAllocator(BlockAllocator allocator) {
  g_allocator = allocator ? allocator : DefaultAllocator;
}

void AllocBuffers() {
  TextureSeg = Obtain(1, "texture");
  FrameSeg = Obtain(2, "frame");
  GridSeg = Obtain(3, "grid");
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
