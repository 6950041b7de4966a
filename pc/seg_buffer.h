// SegBuffer: a block of exactly 65536 bytes addressed by 16-bit offsets.
//
// Every access is an offset from the first byte; because offsets are
// uint16_t, offset arithmetic wraps modulo 65536 and can never leave the
// buffer. Multi-byte values are little-endian and wrap byte by byte at the
// buffer's end, as they would within a 64 KiB segment.
#pragma once

#include <cstdint>
#include <cstring>

inline constexpr uint32_t kSegBytes = 65536;

struct SegBuffer {
  uint8_t* bytes = nullptr;  // kSegBytes bytes, owned by the screen module

  uint8_t& operator[](uint16_t offset) const { return bytes[offset]; }

  uint16_t Read16(uint16_t offset) const {
    return static_cast<uint16_t>(bytes[offset] | bytes[uint16_t(offset + 1)] << 8);
  }
  uint32_t Read32(uint16_t offset) const {
    if (offset <= kSegBytes - 4) {
      uint32_t v;
      std::memcpy(&v, bytes + offset, 4);
      return LittleEndian(v);
    }
    return uint32_t(Read16(offset)) | uint32_t(Read16(uint16_t(offset + 2))) << 16;
  }
  void Write16(uint16_t offset, uint16_t v) const {
    bytes[offset] = uint8_t(v);
    bytes[uint16_t(offset + 1)] = uint8_t(v >> 8);
  }
  void Write32(uint16_t offset, uint32_t v) const {
    if (offset <= kSegBytes - 4) {
      v = LittleEndian(v);
      std::memcpy(bytes + offset, &v, 4);
      return;
    }
    Write16(offset, uint16_t(v));
    Write16(uint16_t(offset + 2), uint16_t(v >> 16));
  }

 private:
  static uint32_t LittleEndian(uint32_t v) {
    if constexpr (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__) return v;
    return __builtin_bswap32(v);
  }
};
