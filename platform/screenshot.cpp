/*
 * Encodes the display memory and colour table as a palette PNG in a temporary file, flushes and
 * syncs it, and only then renames it over the destination, so a failure before that leaves an
 * older file there untouched. The check made beforehand creates and removes such a temporary file
 * without opening the destination.
 */
#include "platform/screenshot.h"

#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {
namespace {

// The temporary file shares the destination's directory because rename cannot cross file systems:
// "shot.png" gives ".", "/shot.png" gives "/", "out/shot.png" gives "out".
std::string Directory(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Creates an empty temporary file in the destination's directory and
// returns its name and descriptor, or -1 with errno set.
int CreateTemporary(const std::string& path, std::string* temporary) {
  std::string name = Directory(path) + "/.screenshot-XXXXXX";
  // mkstemp replaces the X's in place, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');
  int fd = mkstemp(buffer.data());
  if (fd >= 0) *temporary = buffer.data();
  return fd;
}

bool Fail(std::string* error, const std::string& path, const char* reason) {
  *error = "cannot write the screenshot " + path + ": " + reason;
  return false;
}

bool EncodePng(FILE* out, const VirtualDisplay& display) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, where both structures are freed; `out` stays
  // open for the caller to close.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, kScreenWidth, kScreenHeight, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[256];
  for (int i = 0; i < 256; ++i) {
    const Rgb6 c = display.colours[i];
    palette[i] = png_color{Expand6(c.r), Expand6(c.g), Expand6(c.b)};
  }
  png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  for (int y = 0; y < kScreenHeight; ++y) {
    png_write_row(png, display.memory.data() + y * kScreenWidth);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool CanWriteScreenshot(const std::string& path, std::string* error) {
  if (path.empty()) return Fail(error, path, "the file name is empty");
  struct stat st {};
  // A temporary file can be made beside a directory, so without this test only the final rename
  // would fail.
  if (stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    return Fail(error, path, "it is a directory");
  }
  std::string temporary;
  int fd = CreateTemporary(path, &temporary);
  if (fd < 0) return Fail(error, path, std::strerror(errno));
  close(fd);
  unlink(temporary.c_str());
  return true;
}

bool WriteScreenshot(const std::string& path, const VirtualDisplay& display, std::string* error) {
  std::string temporary;
  int fd = CreateTemporary(path, &temporary);
  if (fd < 0) return Fail(error, path, std::strerror(errno));
  FILE* out = fdopen(fd, "wb");
  if (!out) {
    close(fd);
    unlink(temporary.c_str());
    return Fail(error, path, std::strerror(errno));
  }
  // The mask can only be read by setting it, so it is put back at once; a mask of 022 gives 0644.
  const mode_t mask = umask(0);  // mkstemp gives 0600; give what a new file would get
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  bool ok = EncodePng(out, display);
  // Each call stands left of && so that it runs even after a failure; fclose must, to release the
  // stream and `fd`.
  ok = std::fflush(out) == 0 && ok;
  ok = fsync(fd) == 0 && ok;
  const int saved = errno;
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    unlink(temporary.c_str());
    return Fail(error, path, saved ? std::strerror(saved) : "encoding failed");
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    const int renameError = errno;
    unlink(temporary.c_str());
    return Fail(error, path, std::strerror(renameError));
  }
  return true;
}

}  // namespace platform
