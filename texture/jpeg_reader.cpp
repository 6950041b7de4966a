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

// What libjpeg holds besides the coefficients: its tables and a few rows of
// samples, some hundred KB for the widest picture read.
constexpr int64_t kMostDecoderTableBytes = 16 << 20;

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
    case JERR_NO_BACKING_STORE:  // what libjpeg says when max_memory_to_use is not enough
      Errors(info).message = TooManyCoefficients();
      break;
    case JERR_BAD_PRECISION:
      Errors(info).message = NotEightBit(info->err->msg_parm.i[0]);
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
    Errors(info).message = TooManyScans();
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
// The product is rounded down, as ImageMagick, Chromium and Firefox round it,
// so that a page's texture of the file is the same.
void CmykToRgb(const uint8_t* cmyk, uint8_t* rgb, JDIMENSION pixels) {
  for (JDIMENSION i = 0; i < pixels; ++i, cmyk += 4, rgb += 3) {
    const int black = cmyk[3];
    for (int c = 0; c < 3; ++c) rgb[c] = uint8_t(cmyk[c] * black / 255);
  }
}

// Everything after the file is open; libjpeg errors jump back to here. Only
// plain data and objects owned by the caller live in this frame, so the jump
// skips no destructor.
bool Decode(Decompressor& d, ErrorManager& errors, jpeg_progress_mgr& progress, std::FILE* file,
            RgbImage* image, std::vector<uint8_t>& row) {
  if (setjmp(errors.jump)) return false;
  jpeg_create_decompress(&d.info);
  // The coefficients are bounded above, the same bound as the page's check
  // (picture_limits.h); libjpeg's own bound on what it holds, the
  // coefficients and its tables, is the backstop.
  d.info.mem->max_memory_to_use = long(kMostCoefficientBytes + kMostDecoderTableBytes);
  d.info.progress = &progress;
  jpeg_stdio_src(&d.info, file);
  jpeg_read_header(&d.info, TRUE);
  if (int64_t(d.info.image_width) * int64_t(d.info.image_height) > kMostPixels) {
    errors.message = TooLarge(d.info.image_width, d.info.image_height);
    return false;
  }
  if (d.info.progressive_mode || d.info.comps_in_scan < d.info.num_components) {
    uint8_t sampling[MAX_COMPONENTS];
    for (int c = 0; c < d.info.num_components; ++c) {
      sampling[c] = uint8_t(d.info.comp_info[c].h_samp_factor << 4 | d.info.comp_info[c].v_samp_factor);
    }
    if (KeptCoefficientBytes(d.info.image_width, d.info.image_height,
                             std::span(sampling, size_t(d.info.num_components))) > kMostCoefficientBytes) {
      errors.message = TooManyCoefficients();
      return false;
    }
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
