#include "texture/picture_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "texture/file_kind.h"
#include "texture/jpeg_reader.h"

namespace texture {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

bool ReadPicture(const std::string& path, RgbImage* image, std::string* error) {
  uint8_t head[kKindBytes] = {};
  size_t got = 0;
  {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
      *error = "cannot read " + path + ": " + std::strerror(errno);
      return false;
    }
    got = std::fread(head, 1, sizeof head, file.get());
    if (std::ferror(file.get())) {
      *error = "cannot read " + path + ": " + std::strerror(errno);
      return false;
    }
  }
  switch (KindOf(std::span(head, got))) {
    case FileKind::Png:
      return ReadPng(path, image, error);
    case FileKind::Jpeg:
      return ReadJpeg(path, image, error);
    case FileKind::Pcx:
    case FileKind::Other:
      break;
  }
  *error = "cannot read " + path + ": not a PNG or JPEG picture";
  return false;
}

}  // namespace texture
