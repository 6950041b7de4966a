/*
 * Chooses a decoder by content: ReadPicture gets the kind from ReadKind, then passes the path on
 * to the matching reader, which opens the file itself.
 */
#include "texture/picture_reader.h"

#include <array>
#include <memory>

#include "platform/services/files.h"
#include "texture/jpeg_reader.h"

namespace texture {

int ReadKind(const std::string& path, FileKind* kind) {
  std::array<uint8_t, kKindBytes> head{};
  size_t got = 0;
  std::unique_ptr<platform::File> file;
  int failure = platform::Files().OpenExisting(path, file);
  if (failure == 0) failure = file->Read(head, got);
  // Only the `got` bytes read are judged, so the zeros padding a short file's head never count; on
  // failure `*kind` keeps its old value.
  if (failure == 0) *kind = KindOf(std::span(head).first(got));
  return failure;
}

bool ReadPicture(const std::string& path, RgbImage* image, std::string* error) {
  FileKind kind = FileKind::Other;
  if (const int failure = ReadKind(path, &kind); failure != 0) {
    *error = "cannot read " + path + ": " + platform::ErrorText(failure);
    return false;
  }
  switch (kind) {
    case FileKind::Png:
      return ReadPng(path, image, error);
    case FileKind::Jpeg:
      return ReadJpeg(path, image, error);
    // PCX is recognised but not decoded here, so it gets the same error as an unknown file.
    case FileKind::Pcx:
    case FileKind::Other:
      break;
  }
  *error = "cannot read " + path + ": not a PNG or JPEG picture";
  return false;
}

}  // namespace texture
