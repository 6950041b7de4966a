#include "texture/png_reader.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include "texture/over_black.h"

namespace texture {
namespace {

struct Reader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string message;  // libpng's reason for its last error
  ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }
};

void OnError(png_structp png, png_const_charp message) {
  static_cast<Reader*>(png_get_error_ptr(png))->message = message;
  std::longjmp(png_jmpbuf(png), 1);
}

void OnWarning(png_structp, png_const_charp) {}  // warnings do not stop a read

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

bool Fail(std::string* error, const std::string& path, const std::string& reason) {
  *error = "cannot read " + path + ": " + reason;
  return false;
}

// Everything after the signature check; libpng errors jump back to here.
// Only plain data lives in this frame, so the jump skips no destructor.
bool Decode(Reader& reader, std::FILE* file, RgbImage* image, std::vector<png_bytep>& rows) {
  if (setjmp(png_jmpbuf(reader.png))) return false;
  png_init_io(reader.png, file);
  png_set_sig_bytes(reader.png, int(kPngSignatureBytes));
  png_read_info(reader.png, reader.info);
  const png_uint_32 width = png_get_image_width(reader.png, reader.info);
  const png_uint_32 height = png_get_image_height(reader.png, reader.info);
  if (int64_t(width) * int64_t(height) > kMostPixels) {
    reader.message = "the picture is too large (" + std::to_string(width) + " x " +
                     std::to_string(height) + " pixels; at most " + std::to_string(kMostPixels) +
                     " are read)";
    return false;
  }
  png_set_expand(reader.png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
  png_set_scale_16(reader.png);
  png_set_gray_to_rgb(reader.png);
  png_set_add_alpha(reader.png, 0xFF, PNG_FILLER_AFTER);  // every pixel RGBA
  png_set_interlace_handling(reader.png);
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
  png_read_image(reader.png, rows.data());
  png_read_end(reader.png, nullptr);
  return true;
}

}  // namespace

bool ReadPng(const std::string& path, RgbImage* image, std::string* error) {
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
  if (!Decode(reader, file.get(), &decoded, rows)) return Fail(error, path, reader.message);
  LayOverBlack(&decoded.rgb);
  *image = std::move(decoded);
  return true;
}

}  // namespace texture
