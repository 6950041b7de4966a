#include "texture/png_reader.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "texture/over_black.h"

namespace texture {
namespace {

// While the picture's last row is read, the file bytes it may take beyond
// the row's own size: libpng reads its compressed data a buffer at a time,
// with the chunk headers between. What it asks for beyond that is data after
// the picture, which libpng would inflate to its end however long (a bomb of
// compressed zeros, about a thousand times its size) and which is not read.
constexpr size_t kLastRowSlack = 2 * PNG_IDAT_READ_SIZE + 256;

// Bounds on what a file can make libpng hold. Rows wider than this are
// refused (a row of 16-bit RGBA is 8 bytes a pixel, and libpng keeps two);
// no chunk is longer than kMostChunkBytes.
constexpr png_uint_32 kMostWidth = 1 << 16;
constexpr png_alloc_size_t kMostChunkBytes = 8 << 20;
// Nor more pixel data, as stored (inflated, before the rows are filtered
// back), than kMostPixels of 8-bit RGBA: inflating it is most of a read's
// time. A 16-bit picture may have half as many pixels.
constexpr uint64_t kMostPixelBytes = uint64_t(kMostPixels) * 4;

// The chunks as the file's bytes pass by, each one's CRC checked when its
// last byte has passed: libpng checks each chunk it reads to its end, but
// the picture's last rows end inside the last IDAT chunk, whose rest and
// CRC are read by FinishChunk without inflating anything.
class ChunkWalk {
 public:
  void Pass(const uint8_t* bytes, size_t length) {
    while (length > 0) {
      const size_t taken = std::min<size_t>(length, left_);
      if (phase_ == Phase::Data) crc_ = crc32(crc_, bytes, uInt(taken));
      else std::copy(bytes, bytes + taken, held_ + (phase_ == Phase::Header ? 8 : 4) - left_);
      bytes += taken;
      length -= taken;
      if ((left_ -= taken) == 0) Next();
    }
  }
  // The bytes left before the current chunk's end, its CRC included; none
  // between two chunks.
  uint64_t Left() const {
    return phase_ == Phase::Header ? 0 : left_ + (phase_ == Phase::Data ? 4 : 0);
  }
  // A critical chunk whose CRC did not match, or empty.
  const std::string& Damaged() const { return damaged_; }

 private:
  enum class Phase { Header, Data, Crc };
  void Next() {
    switch (phase_) {
      case Phase::Header:
        std::copy(held_ + 4, held_ + 8, type_);
        crc_ = crc32(crc32(0, nullptr, 0), type_, 4);
        left_ = uint64_t(held_[0]) << 24 | held_[1] << 16 | held_[2] << 8 | held_[3];
        phase_ = Phase::Data;
        if (left_ == 0) Next();
        return;
      case Phase::Data:
        phase_ = Phase::Crc;
        left_ = 4;
        return;
      case Phase::Crc: {
        const uint32_t stored = uint32_t(held_[0]) << 24 | held_[1] << 16 | held_[2] << 8 | held_[3];
        const bool critical = (type_[0] & 0x20) == 0;
        if (critical && stored != crc_ && damaged_.empty()) damaged_.assign(type_, type_ + 4);
        phase_ = Phase::Header;
        left_ = 8;
        return;
      }
    }
  }
  Phase phase_ = Phase::Header;
  uint64_t left_ = 8;  // bytes to the end of the phase
  uint8_t held_[8] = {};
  uint8_t type_[4] = {};
  uLong crc_ = 0;
  std::string damaged_;
};

struct Reader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::FILE* file = nullptr;
  std::string message;  // libpng's reason for its last error
  std::string warning;  // its first warning, which may say why the error came
  ChunkWalk chunks;
  bool lastRow = false;    // the picture's last row is being read
  size_t lastRowRead = 0;  // file bytes read since
  size_t lastRowBudget = 0;
  ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }
};

void ReadFile(png_structp png, png_bytep data, size_t length) {
  Reader& reader = *static_cast<Reader*>(png_get_io_ptr(png));
  if (reader.lastRow && (reader.lastRowRead += length) > reader.lastRowBudget) {
    png_error(png, "data after the picture");
  }
  if (std::fread(data, 1, length, reader.file) != length) {
    png_error(png, std::ferror(reader.file) ? std::strerror(errno) : "the file ends before the picture does");
  }
  reader.chunks.Pass(data, length);
}

// Reads the rest of the chunk the picture ends in, to its CRC; false with
// the reason when the file ends first or a critical chunk is damaged.
bool FinishChunk(Reader& reader) {
  uint8_t buffer[1 << 16];
  while (const uint64_t left = reader.chunks.Left()) {
    const size_t want = size_t(std::min<uint64_t>(left, sizeof buffer));
    const size_t got = std::fread(buffer, 1, want, reader.file);
    reader.chunks.Pass(buffer, got);
    if (got != want) {
      reader.message =
          std::ferror(reader.file) ? std::strerror(errno) : "the file ends before the picture does";
      return false;
    }
  }
  if (!reader.chunks.Damaged().empty()) {
    reader.message = "the " + reader.chunks.Damaged() + " chunk is damaged (its CRC does not match)";
    return false;
  }
  return true;
}

// Whether every row of the picture has been read, the last one included:
// libpng has gone past the last pass (interlaced) or the last row.
bool PictureRead(const Reader& reader, png_uint_32 height) {
  if (!reader.lastRow) return false;
  if (png_get_interlace_type(reader.png, reader.info) != PNG_INTERLACE_NONE) {
    return png_get_current_pass_number(reader.png) >= 7;
  }
  return png_get_current_row_number(reader.png) >= height;
}

void OnError(png_structp png, png_const_charp message) {
  Reader& reader = *static_cast<Reader*>(png_get_error_ptr(png));
  if (reader.warning.find("width exceeds user limit") != std::string::npos) {
    reader.message = "the picture is too wide (more than " + std::to_string(kMostWidth) +
                     " pixels a row are not read)";
  } else if (std::strcmp(message, "chunk data is too large") == 0) {
    reader.message = "a chunk is too long (" + std::to_string(kMostChunkBytes >> 20) +
                     " MB at most are read)";
  } else {
    reader.message = message;
  }
  std::longjmp(png_jmpbuf(png), 1);
}

// Warnings do not stop a read; the first is kept for an error it explains.
void OnWarning(png_structp png, png_const_charp message) {
  Reader& reader = *static_cast<Reader*>(png_get_error_ptr(png));
  if (reader.warning.empty()) reader.warning = message;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

bool Fail(std::string* error, const std::string& path, const std::string& reason) {
  *error = "cannot read " + path + ": " + reason;
  return false;
}

// Everything after the signature check; libpng errors jump back to here.
// Only plain data lives in this frame, so the jump skips no destructor.
bool Decode(Reader& reader, RgbImage* image, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(reader.png))) return PictureRead(reader, png_uint_32(image->height));
  png_set_read_fn(reader.png, &reader, ReadFile);
  png_set_sig_bytes(reader.png, int(kPngSignatureBytes));
  // Nothing but the picture is read: every ancillary chunk but tRNS
  // (transparency) is passed over unread, however long, so no text, profile
  // or private chunk is inflated or kept.
  png_set_keep_unknown_chunks(reader.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_user_limits(reader.png, kMostWidth, png_uint_32(kMostPixels));
  png_set_chunk_malloc_max(reader.png, kMostChunkBytes);
  png_read_info(reader.png, reader.info);
  const png_uint_32 width = png_get_image_width(reader.png, reader.info);
  const png_uint_32 height = png_get_image_height(reader.png, reader.info);
  if (int64_t(width) * int64_t(height) > kMostPixels) {
    reader.message = "the picture is too large (" + std::to_string(width) + " x " +
                     std::to_string(height) + " pixels; at most " + std::to_string(kMostPixels) +
                     " are read)";
    return false;
  }
  if (uint64_t(png_get_rowbytes(reader.png, reader.info)) * height > kMostPixelBytes) {
    reader.message = "the picture is too large (" + std::to_string(width) + " x " +
                     std::to_string(height) + " pixels of " +
                     std::to_string(png_get_bit_depth(reader.png, reader.info) *
                                    png_get_channels(reader.png, reader.info)) +
                     " bits; at most " + std::to_string(kMostPixelBytes >> 20) +
                     " MB of pixel data are read)";
    return false;
  }
  png_set_expand(reader.png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_scale_16(reader.png);
  png_set_gray_to_rgb(reader.png);
  png_set_add_alpha(reader.png, 0xFF, PNG_FILLER_AFTER);  // every pixel RGBA
  const int passes = png_set_interlace_handling(reader.png);
  png_read_update_info(reader.png, reader.info);
  if (png_get_rowbytes(reader.png, reader.info) != size_t(width) * 4) {
    reader.message = "unexpected pixel layout";
    return false;
  }
  image->width = int(width);
  image->height = int(height);
  image->rgb.resize(size_t(width) * height * 4);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = &image->rgb[size_t(y) * width * 4];
  // As png_read_image reads it, and no further: what follows the picture
  // (more compressed data, or the chunks after it) is nothing the tunnel
  // shows.
  reader.lastRowBudget = png_get_rowbytes(reader.png, reader.info) + kLastRowSlack;
  for (int pass = 0; pass < passes; ++pass) {
    for (png_uint_32 y = 0; y < height; ++y) {
      reader.lastRow = pass == passes - 1 && y == height - 1;
      png_read_row(reader.png, rows[y], nullptr);
    }
  }
  return true;
}

}  // namespace

bool ReadPng(const std::string& path, RgbImage* image, std::string* error) {
  // A folder opens as a file on some systems (its read fails) and not at all
  // on others (access denied): it is named for what it is everywhere.
  std::error_code code;
  if (std::filesystem::is_directory(path, code)) return Fail(error, path, std::strerror(EISDIR));
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return Fail(error, path, std::strerror(errno));
  uint8_t signature[kPngSignatureBytes] = {};
  const size_t got = std::fread(signature, 1, sizeof signature, file.get());
  if (std::ferror(file.get())) return Fail(error, path, std::strerror(errno));
  if (!HasPngSignature(std::span(signature, got))) return Fail(error, path, "not a PNG file");
  Reader reader;
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, OnError, OnWarning);
  if (reader.png) reader.info = png_create_info_struct(reader.png);
  if (!reader.info) return Fail(error, path, "out of memory");
  std::vector<png_bytep> rows;
  RgbImage decoded;
  reader.file = file.get();
  if (!Decode(reader, &decoded, rows) || !FinishChunk(reader)) return Fail(error, path, reader.message);
  LayOverBlack(&decoded.rgb);
  *image = std::move(decoded);
  return true;
}

}  // namespace texture
