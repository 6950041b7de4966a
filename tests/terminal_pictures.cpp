/*
 * Pulls the last image out of captured terminal output and measures how closely it matches a
 * screenshot. Both decoders and the screenshot scaler produce the same `Picture` of 0xRRGGBB
 * pixels, so `Agreement` can compare any two of them. Input that is cut short, malformed or of the
 * wrong size gives `nullopt` instead of a partly filled picture.
 */
#include "tests/terminal_pictures.h"

#include <sixel.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "tests/png_file.h"

namespace terminal_test {
namespace {

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Each character adds six bits, and a byte is taken off the top whenever eight or more are
// waiting. For "TW", 19 << 6 | 22 is 1238; with 12 bits held, 1238 >> 4 gives 77, 'M', and 4 bits
// wait for the next character. Decoding stops at the first '=', and leftover bits are dropped.
std::optional<std::string> DecodeBase64(std::string_view text) {
  std::string bytes;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') break;
    const int value = Base64Value(c);
    if (value < 0) return std::nullopt;
    bits = bits << 6 | uint32_t(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(char((bits >> count) & 0xFF));
    }
  }
  return bytes;
}

}  // namespace

std::optional<Picture> LastSixelImage(std::string_view out) {
  const size_t start = out.rfind("\x1bP");
  if (start == std::string_view::npos) return std::nullopt;
  const size_t end = out.find("\x1b\\", start);
  if (end == std::string_view::npos) return std::nullopt;
  // The decoder takes a non-const pointer, so it gets a copy; the + 2 keeps the two-byte
  // terminator in it.
  std::string image(out.substr(start, end + 2 - start));
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int width = 0, height = 0, colours = 0;
  const SIXELSTATUS status =
      sixel_decode_raw(reinterpret_cast<unsigned char*>(image.data()), int(image.size()), &pixels,
                       &width, &height, &palette, &colours, nullptr);
  if (SIXEL_FAILED(status)) return std::nullopt;
  Picture picture{width, height, std::vector<uint32_t>(size_t(width) * height)};
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    // Each decoded byte is a palette index, so colour 5 starts at palette byte 15.
    const unsigned char* rgb = palette + 3 * pixels[i];  // RGB triplets
    picture.pixels[i] = uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
  }
  // The decoder allocated both buffers and left them to the caller.
  free(pixels);
  free(palette);
  return picture;
}

std::optional<Picture> LastKittyImage(std::string_view out, std::string* keys) {
  // Only the first command of an image carries a=T, so the search from the back lands on its
  // start, not on a continuation chunk.
  const size_t start = out.rfind("\x1b_Ga=T");
  if (start == std::string_view::npos) return std::nullopt;
  std::string payload;
  bool compressed = false;
  for (size_t at = start; at != std::string_view::npos;) {
    const size_t end = out.find("\x1b\\", at);
    if (end == std::string_view::npos) return std::nullopt;
    const std::string_view command = out.substr(at + 3, end - at - 3);
    const size_t semicolon = command.find(';');
    if (semicolon == std::string_view::npos) return std::nullopt;
    const std::string_view control = command.substr(0, semicolon);
    if (at == start) {
      *keys = std::string(control);
      compressed = control.find("o=z") != std::string_view::npos;
    }
    payload += command.substr(semicolon + 1);
    // m=1 announces another chunk. Payloads are joined before decoding because the base64 text is
    // one stream across them.
    if (control.find("m=1") == std::string_view::npos) break;
    at = out.find("\x1b_G", end);
  }
  const auto data = DecodeBase64(payload);
  if (!data) return std::nullopt;
  // The image's size from its keys ("s=320,v=200").
  auto key = [&](const char* name) {
    // The comma before both the name and the key list makes only a whole key name match. In
    // "a=T,s=320" the match is at 4 of the prefixed text, and 4 + 3 - 1 = 6 is where "320" starts
    // in `keys`.
    const std::string prefix = std::string(",") + name + "=";
    const size_t at = ("," + *keys).find(prefix);
    return at == std::string::npos ? 0 : std::atoi(keys->c_str() + at + prefix.size() - 1);
  };
  const int width = key("s"), height = key("v");
  if (width <= 0 || height <= 0) return std::nullopt;
  std::string rgb(size_t(width) * height * 3, '\0');
  if (compressed) {
    uLongf size = uLongf(rgb.size());
    // `size` goes in as the room available and comes back as the bytes written, so data that is
    // too long fails in zlib and data that is too short fails the comparison.
    if (uncompress(reinterpret_cast<Bytef*>(rgb.data()), &size,
                   reinterpret_cast<const Bytef*>(data->data()), uLong(data->size())) != Z_OK ||
        size != rgb.size()) {
      return std::nullopt;
    }
  } else if (data->size() == rgb.size()) {
    rgb = *data;
  } else {
    return std::nullopt;
  }
  Picture picture{width, height, std::vector<uint32_t>(size_t(width) * height)};
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    // Without the uint8_t casts a signed char of 0xFF would widen to 0xFFFFFFFF and spill over the
    // other components.
    picture.pixels[i] = uint32_t(uint8_t(rgb[3 * i])) << 16 |
                        uint32_t(uint8_t(rgb[3 * i + 1])) << 8 | uint8_t(rgb[3 * i + 2]);
  }
  return picture;
}

std::optional<Picture> ScaledScreenshot(const std::string& path, int width, int height) {
  testing_support::Png png;
  if (!testing_support::ReadPng(path, &png) || png.width != 320 || png.height != 200 ||
      png.palette.empty()) {
    return std::nullopt;
  }
  Picture picture{width, height, std::vector<uint32_t>(size_t(width) * height)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Integer division rounds down, so the source stays in range: at height 400, the last row
      // 399 maps to 199.
      const png_color c = png.palette[png.pixels[(y * 200 / height) * 320 + x * 320 / width]];
      picture.pixels[size_t(y) * width + x] = uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
    }
  }
  return picture;
}

double Agreement(const Picture& a, const Picture& b, int tolerance) {
  if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 0;
  size_t close = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    bool near = true;
    // With tolerance 8, 0x102030 and 0x182030 agree, while 0x192030 differs by 9 in red and the
    // pixel does not count.
    for (int shift : {16, 8, 0}) {
      near &= std::abs(int((a.pixels[i] >> shift) & 0xFF) - int((b.pixels[i] >> shift) & 0xFF)) <=
              tolerance;
    }
    close += near;
  }
  return double(close) / double(a.pixels.size());
}

}  // namespace terminal_test
