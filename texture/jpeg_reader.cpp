#include "texture/jpeg_reader.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <cstdio>
// clang-format off
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

namespace texture {
namespace {

// Bounds on the work a file can ask for. A progressive or multi-scan file
// keeps every coefficient of the picture while its scans refine them, and
// each scan passes over all of its components' blocks: a file can repeat
// one tiny scan thousands of times, minutes of work from a few megabytes.
// Encoders write up to a dozen scans (libjpeg's progressive script ten for
// colour, six for grey), so a hundred refuses no real picture; a hundred
// passes over the most coefficients kept take about a second.
constexpr int kMostScans = 100;
constexpr long kMostCoefficientBytes = 320L << 20;  // 320 MB

struct ErrorManager {
  jpeg_error_mgr base;  // first, so that libjpeg's pointer to it is one to this
  std::jmp_buf jump;
  std::string message;
};

ErrorManager& Errors(j_common_ptr info) { return *reinterpret_cast<ErrorManager*>(info->err); }

// Back to Decode, which fails with the message set. Every string is made
// and gone before the jump, which would skip its destructor.
[[noreturn]] void Jump(j_common_ptr info) { std::longjmp(Errors(info).jump, 1); }

void OnError(j_common_ptr info) {
  switch (info->err->msg_code) {
    case JERR_NO_BACKING_STORE:  // what libjpeg says when kMostCoefficientBytes are not enough
      Errors(info).message = "the picture needs more than " +
                             std::to_string(kMostCoefficientBytes >> 20) +
                             " MB to decode (a progressive or multi-scan JPEG this large is not read)";
      break;
    case JERR_BAD_PRECISION:
      Errors(info).message = "a " + std::to_string(info->err->msg_parm.i[0]) +
                             "-bit JPEG is not read (only 8-bit samples are)";
      break;
    default: {
      char text[JMSG_LENGTH_MAX] = {};
      (*info->err->format_message)(info, text);
      Errors(info).message = text;
    }
  }
  Jump(info);
}

// Called by libjpeg as it reads: refuses the file once it starts a scan past
// kMostScans.
void OnProgress(j_common_ptr info) {
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMostScans) {
    Errors(info).message = "the picture has more than " + std::to_string(kMostScans) +
                           " scans (a progressive JPEG is read to " + std::to_string(kMostScans) +
                           " at most)";
    Jump(info);
  }
}

// Warnings leave a picture readable, except one: a file that ends before the
// picture does would be filled with grey, so it is refused.
void OnMessage(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) OnError(info);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

struct Decompressor {
  jpeg_decompress_struct info{};
  ~Decompressor() { jpeg_destroy_decompress(&info); }
};

bool Fail(std::string* error, const std::string& path, const std::string& reason) {
  *error = "cannot read " + path + ": " + reason;
  return false;
}

// CMYK samples as libjpeg gives them to RGB: each colour is its ink's
// complement darkened by black. The samples are taken as inverted ink (255
// for none), as Adobe's marker says and as Photoshop writes them, also where
// the marker is missing: ImageMagick, browsers and other readers take them so.
void CmykToRgb(const uint8_t* cmyk, uint8_t* rgb, JDIMENSION pixels) {
  for (JDIMENSION i = 0; i < pixels; ++i, cmyk += 4, rgb += 3) {
    const int black = cmyk[3];
    for (int c = 0; c < 3; ++c) rgb[c] = uint8_t((cmyk[c] * black + 127) / 255);
  }
}

// Everything after the file is open; libjpeg errors jump back to here. Only
// plain data and objects owned by the caller live in this frame, so the jump
// skips no destructor.
bool Decode(Decompressor& d, ErrorManager& errors, jpeg_progress_mgr& progress, std::FILE* file,
            RgbImage* image, std::vector<uint8_t>& row) {
  if (setjmp(errors.jump)) return false;
  jpeg_create_decompress(&d.info);
  d.info.mem->max_memory_to_use = kMostCoefficientBytes;
  d.info.progress = &progress;
  jpeg_stdio_src(&d.info, file);
  jpeg_read_header(&d.info, TRUE);
  if (int64_t(d.info.image_width) * int64_t(d.info.image_height) > kMostPixels) {
    errors.message = "the picture is too large (" + std::to_string(d.info.image_width) + " x " +
                     std::to_string(d.info.image_height) + " pixels; at most " +
                     std::to_string(kMostPixels) + " are read)";
    return false;
  }
  const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
  d.info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&d.info);
  const JDIMENSION width = d.info.output_width;
  image->width = int(width);
  image->height = int(d.info.output_height);
  image->rgb.resize(size_t(width) * d.info.output_height * 3);
  row.resize(size_t(width) * size_t(d.info.output_components));
  while (d.info.output_scanline < d.info.output_height) {
    uint8_t* out = &image->rgb[size_t(d.info.output_scanline) * width * 3];
    JSAMPROW rows[1] = {cmyk ? row.data() : out};
    jpeg_read_scanlines(&d.info, rows, 1);
    if (cmyk) CmykToRgb(row.data(), out, width);
  }
  jpeg_finish_decompress(&d.info);
  return true;
}

}  // namespace

bool ReadJpeg(const std::string& path, RgbImage* image, std::string* error) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return Fail(error, path, std::strerror(errno));
  Decompressor d;
  ErrorManager errors;
  d.info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.emit_message = OnMessage;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = OnProgress;
  std::vector<uint8_t> row;
  RgbImage decoded;
  if (!Decode(d, errors, progress, file.get(), &decoded, row)) {
    return Fail(error, path, std::ferror(file.get()) ? std::strerror(errno) : errors.message);
  }
  *image = std::move(decoded);
  return true;
}

}  // namespace texture
