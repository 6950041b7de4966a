// The bounds on the work a picture file may ask of a reader, each with the
// sentence that refuses a file beyond it, and a check of a file's bytes
// against them that needs no decoder. The native readers (png_reader.cpp,
// jpeg_reader.cpp) enforce the bounds through libpng and libjpeg-turbo; the
// page, whose browser decodes the pictures, checks a file first with
// PictureRefusal, which gives the sentence the native reader gives.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace texture {

// Pictures larger than this many pixels are refused rather than read.
inline constexpr int64_t kMostPixels = int64_t(1) << 26;  // 67 million

// PNG: rows wider than this are refused (a row of 16-bit RGBA is 8 bytes a
// pixel, and libpng keeps two); no chunk is longer than kMostChunkBytes;
// nor more pixel data, as stored (inflated, before the rows are filtered
// back), than kMostPixels of 8-bit RGBA: inflating it is most of a read's
// time. A 16-bit picture may have half as many pixels.
inline constexpr uint32_t kMostWidth = 1 << 16;
inline constexpr uint32_t kMostChunkBytes = 8 << 20;
inline constexpr uint64_t kMostPixelBytes = uint64_t(kMostPixels) * 4;

// JPEG: a progressive or multi-scan file keeps every coefficient of the
// picture while its scans refine them, and each scan passes over all of its
// components' blocks: a file can repeat one tiny scan thousands of times,
// minutes of work from a few megabytes. Encoders write up to a dozen scans
// (libjpeg's progressive script ten for colour, six for grey), so a hundred
// refuses no real picture; a hundred passes over the most coefficients
// kept take about a second.
inline constexpr int kMostScans = 100;
inline constexpr int64_t kMostCoefficientBytes = int64_t(320) << 20;  // 320 MB
// What libjpeg keeps of a progressive or multi-scan picture of `width` ×
// `height`: each component's blocks, in whole rows and columns of its
// sampling factors (as the frame header stores them: horizontal × 16 +
// vertical, each 1 to 4), 64 two-byte coefficients a block.
int64_t KeptCoefficientBytes(uint32_t width, uint32_t height, std::span<const uint8_t> sampling);
// The largest side libjpeg reads, and the only sample precision.
inline constexpr uint32_t kMostJpegSide = 65500;

// The sentences that refuse a file beyond a bound, as both the readers and
// the check give them.
std::string TooLarge(uint32_t width, uint32_t height);
std::string TooWide();
std::string ChunkTooLong();
std::string TooMuchPixelData(uint32_t width, uint32_t height, int bitsAPixel);
std::string ChunkDamaged(const std::string& type);  // a critical PNG chunk's CRC does not match
std::string TooManyScans();
std::string TooManyCoefficients();
std::string NotEightBit(int precision);
std::string JpegSideTooLong();

// The sentence the native reader would refuse the PNG or JPEG file `file`
// with for a bound above or for a damaged critical PNG chunk, walking its
// chunks or markers without decoding anything; empty when it asks for
// nothing beyond them, or is no PNG or JPEG file, or fails in some other way
// (cut short, malformed), which is left to the decoder to say.
std::string PictureRefusal(std::span<const uint8_t> file);

}  // namespace texture
