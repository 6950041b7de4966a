/*
 * Finds out whether a PNG or JPEG file asks for more than the reading bounds allow, and words the
 * refusals. PictureRefusal picks a walk by the file's leading bytes, and the walk goes from chunk
 * to chunk or marker to marker until it has a refusal or a reason to stop. An empty string means
 * no refusal, which covers malformed input as well as a picture within bounds. The order of the
 * tests decides which sentence a file beyond several bounds gets.
 */
#include "texture/picture_limits.h"

#include <algorithm>
#include <cstdio>

namespace texture {

namespace {

// A sentence of `pattern` with its numbers put in (printf's conversions).
template <typename... Numbers>
std::string Say(const char* pattern, Numbers... numbers) {
  // Holds 159 characters and the terminator; snprintf cuts a longer sentence short.
  char text[160];
  std::snprintf(text, sizeof text, pattern, numbers...);
  return text;
}

}  // namespace

std::string TooLarge(uint32_t width, uint32_t height) {
  // The bound is a 64-bit constant, so it is cast to the unsigned int that %u takes.
  return Say("the picture is too large (%u x %u pixels; at most %u are read)", width, height,
             unsigned(kMostPixels));
}

std::string TooWide() {
  return Say("the picture is too wide (more than %u pixels a row are not read)", kMostWidth);
}

std::string ChunkTooLong() {
  return Say("a chunk is too long (%u MB at most are read)", kMostChunkBytes >> 20);
}

std::string TooMuchPixelData(uint32_t width, uint32_t height, int bitsAPixel) {
  return Say("the picture is too large (%u x %u pixels of %d bits; at most %u MB of pixel data are read)",
             width, height, bitsAPixel, unsigned(kMostPixelBytes >> 20));
}

std::string ChunkDamaged(const std::string& type) {
  return "the " + type + " chunk is damaged (its CRC does not match)";
}

std::string TooManyScans() {
  return Say("the picture has more than %d scans (a progressive JPEG is read to %d at most)", kMostScans,
             kMostScans);
}

std::string TooManyCoefficients() {
  return Say("the picture needs more than %u MB to decode (a progressive or multi-scan JPEG this large is not read)",
             unsigned(kMostCoefficientBytes >> 20));
}

std::string NotEightBit(int precision) {
  return Say("a %d-bit JPEG is not read (only 8-bit samples are)", precision);
}

std::string JpegSideTooLong() {
  // libjpeg's own words for it.
  return Say("Maximum supported image dimension is %u pixels", kMostJpegSide);
}

// Rounds each component up to whole blocks, then to whole groups of its own factors. For 100 x 100
// with factors 22h, 11h, 11h, the first has up(200, 16) = 13 blocks a side, made 14, so 14 x 14 x
// 128 = 25088 bytes; the others have 7 x 7 x 128 = 6272 each, 37632 in all.
int64_t KeptCoefficientBytes(uint32_t width, uint32_t height, std::span<const uint8_t> sampling) {
  int mostH = 1, mostV = 1;
  for (uint8_t factors : sampling) {
    mostH = std::max(mostH, factors >> 4);
    mostV = std::max(mostV, factors & 15);
  }
  const auto up = [](int64_t n, int64_t d) { return (n + d - 1) / d; };
  int64_t bytes = 0;
  for (uint8_t factors : sampling) {
    // A zero factor counts as 1, which keeps the divisor in up from being zero.
    const int h = std::max(1, factors >> 4), v = std::max(1, factors & 15);
    bytes += up(up(int64_t(width) * h, int64_t(mostH) * 8), h) * h *
             up(up(int64_t(height) * v, int64_t(mostV) * 8), v) * v * 128;
  }
  return bytes;
}

namespace {

using Bytes = std::span<const uint8_t>;

// Big-endian and unchecked: the caller must know that b[at + 1] exists.
uint32_t Big16(Bytes b, size_t at) { return uint32_t(b[at]) << 8 | b[at + 1]; }
uint32_t Big32(Bytes b, size_t at) { return Big16(b, at) << 16 | Big16(b, at + 2); }

// PNG's CRC (ISO 3309), through a table of the 256 byte values made once.
uint32_t Crc(Bytes bytes) {
  static uint32_t table[256];
  // Entry 1 tells whether the table is made, because entry 0 is 0 even afterwards.
  if (table[1] == 0) {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
  }
  uint32_t c = 0xFFFFFFFFu;
  for (uint8_t byte : bytes) c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The result times the bit depth gives the bits of a pixel; an unknown colour type counts as four
// channels.
int PngChannels(int colourType) {
  switch (colourType) {
    case 0: case 3: return 1;  // grey, palette
    case 4: return 2;          // grey with alpha
    case 2: return 3;          // RGB
    default: return 4;         // RGBA
  }
}

// As libpng reads the file: the header, the chunks up to the picture's data
// and that data's chunks, each critical one's CRC checked; what follows the
// data is not read.
std::string PngRefusal(Bytes png) {
  uint32_t width = 0, height = 0;
  int depth = 0, colourType = 0;
  bool inData = false;
  for (size_t at = 8; at + 8 <= png.size();) {
    const uint32_t length = Big32(png, at);
    const std::string name(png.begin() + long(at + 4), png.begin() + long(at + 8));
    // Bit 5 of the first letter is its case: a capital, as in IHDR, marks a critical chunk.
    const bool critical = (name[0] & 0x20) == 0;
    // The first other chunk after the IDAT run ends the walk, so damage beyond it goes unreported.
    if (inData && name != "IDAT") return {};
    if ((at == 8) != (name == "IHDR")) return {};
    if (length > 0x7FFFFFFFu || png.size() - at - 12 < length) return {};
    if (!critical) {
      // Passed over unread.
    } else if (Crc(png.subspan(at + 4, 4 + size_t(length))) != Big32(png, at + 8 + length)) {
      return ChunkDamaged(name);
    } else if (name == "IHDR") {
      if (length != 13) return {};
      width = Big32(png, at + 8);
      height = Big32(png, at + 12);
      depth = png[at + 16];
      colourType = png[at + 17];
      // Tested at the header, so a row that is too wide is reported before the pixel count is
      // looked at.
      if (width > kMostWidth) return TooWide();
    } else if (name == "IDAT" && !inData) {
      // The size tests wait for the first IDAT, so a damaged critical chunk before it is reported
      // first.
      inData = true;
      if (int64_t(width) * int64_t(height) > kMostPixels) return TooLarge(width, height);
      const int bits = depth * PngChannels(colourType);
      // Rows are rounded up to whole bytes. At 64 bits a pixel, 8192 x 8192 passes the pixel count
      // but needs 512 MB, over the 256 MB bound.
      if ((uint64_t(width) * uint64_t(bits) + 7) / 8 * height > kMostPixelBytes) {
        return TooMuchPixelData(width, height, bits);
      }
    }
    // Length, type and CRC take 4 bytes each besides the data.
    at += 12 + size_t(length);
  }
  return {};
}

// C4, C8 and CC lie in the frame range but do not start a frame.
bool IsFrameMarker(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// As libjpeg reads the file: the frame header checked at the first scan
// (its sides and precision, then its pixels, then the coefficients kept
// when there is more than one scan), and the scans counted.
std::string JpegRefusal(Bytes jpeg) {
  Bytes frame;  // the frame header's data, once read
  bool progressive = false;
  int scans = 0;
  for (size_t at = 2; at + 2 <= jpeg.size();) {
    if (jpeg[at] != 0xFF) return {};
    const uint8_t marker = jpeg[at + 1];
    if (marker == 0xFF) {  // fill
      // Moves one byte only, so the last FF of a run still begins the marker.
      ++at;
      continue;
    }
    if (marker == 0xD9) return {};  // the end
    // These markers stand alone, with no length after them.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    if (at + 4 > jpeg.size()) return {};
    // The length counts its own two bytes but not the marker's.
    const size_t length = Big16(jpeg, at + 2);
    if (length < 2 || jpeg.size() - at - 2 < length) return {};
    const Bytes data = jpeg.subspan(at + 4, length - 2);
    at += 2 + length;
    if (IsFrameMarker(marker)) {
      // Six fixed bytes, then three for each component: 15 for three components.
      if (data.size() < 6 || data.size() < 6 + 3 * size_t(data[5])) return {};
      frame = data;
      // Progressive frames are C2, C6, CA and CE, whose low two bits are 10.
      progressive = (marker & 3) == 2;
    } else if (marker == 0xDA) {
      if (frame.empty() || data.empty()) return {};
      if (++scans == 1) {
        const uint32_t height = Big16(frame, 1), width = Big16(frame, 3);
        if (height == 0 || width == 0) return {};
        if (height > kMostJpegSide || width > kMostJpegSide) return JpegSideTooLong();
        if (frame[0] != 8) return NotEightBit(frame[0]);
        if (int64_t(width) * int64_t(height) > kMostPixels) return TooLarge(width, height);
        uint8_t sampling[4];
        const int components = frame[5];
        if (components < 1 || components > 4) return {};
        for (int c = 0; c < components; ++c) {
          // Sampling is the second byte of a component's three, so component 1 has it at byte 10.
          sampling[c] = frame[7 + 3 * c];
          if (sampling[c] >> 4 < 1 || sampling[c] >> 4 > 4 || (sampling[c] & 15) < 1 || (sampling[c] & 15) > 4) {
            return {};
          }
        }
        // A first scan with fewer components than the frame, say 1 of 3, means that more scans
        // must follow.
        const bool everyScan = progressive || data[0] < components;
        if (everyScan && KeptCoefficientBytes(width, height, std::span(sampling, size_t(components))) >
                             kMostCoefficientBytes) {
          return TooManyCoefficients();
        }
      }
      if (scans > kMostScans) return TooManyScans();
      // The scan's entropy-coded data, up to the next marker that is not a
      // restart.
      while (at + 1 < jpeg.size() &&
             !(jpeg[at] == 0xFF && jpeg[at + 1] != 0 && (jpeg[at + 1] < 0xD0 || jpeg[at + 1] > 0xD7))) {
        // FF 00 is a data byte of FF, so it is stepped over like a restart.
        ++at;
      }
    }
  }
  return {};
}

}  // namespace

std::string PictureRefusal(std::span<const uint8_t> file) {
  static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() >= 8 && std::equal(kPng, kPng + 8, file.begin())) return PngRefusal(file);
  // The third byte begins the first marker, where the walk starts.
  if (file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF) return JpegRefusal(file);
  return {};
}

}  // namespace texture
