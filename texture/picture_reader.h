// Reads a picture as 8-bit RGB, a PNG or a JPEG told by its content
// whatever its name.
#pragma once

#include <string>

#include "texture/file_kind.h"
#include "texture/png_reader.h"

namespace texture {

// The kind of file `path` holds, told from its first bytes; 0, or the error
// number when it cannot be read. Only a regular file is read: a directory
// is EISDIR, and a device or a FIFO ENODEV, without waiting on it.
int ReadKind(const std::string& path, FileKind* kind);

// False with `error` naming the file and the reason when it cannot be read
// or is neither a PNG nor a JPEG picture.
bool ReadPicture(const std::string& path, RgbImage* image, std::string* error);

}  // namespace texture
