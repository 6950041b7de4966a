// The page's texture converter: a picture the browser has decoded, as red,
// green, blue and alpha bytes, turned into the PCX file tunnel-texture would
// write for the same pixels, to be flown through as texmap.pcx; and before
// the browser decodes a picture, the check that refuses it where the native
// reader would for the work it asks. The page calls these through the
// module's exports (web/CMakeLists.txt).
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "texture/fit_texture.h"
#include "texture/over_black.h"
#include "texture/picture_limits.h"
#include "texture/shade_quantiser.h"
#include "texture/pcx_writer.h"

namespace {
std::vector<uint8_t> g_pcx;       // the last conversion's file
std::string g_refusal;            // the last check's sentence
}  // namespace

// `file`: a picture file's `size` bytes, taken over (freed here). Returns the
// sentence the native reader refuses it with for a bound it passes or a
// damaged chunk, or an empty string.
extern "C" const char* tunnel_picture_refusal(uint8_t* file, int size) {
  g_refusal = texture::PictureRefusal(std::span<const uint8_t>(file, size_t(size)));
  std::free(file);
  return g_refusal.c_str();
}

// `rgba`: width × height pixels, row by row, taken over (freed here). Returns
// the size of the PCX file, read from tunnel_converted_pcx(); 0 when the
// picture is empty or larger than the converter reads.
extern "C" int tunnel_convert_picture(uint8_t* rgba, int width, int height) {
  texture::RgbImage image;
  const bool usable = width > 0 && height > 0 && int64_t(width) * height <= texture::kMostPixels;
  if (usable) {
    image.width = width;
    image.height = height;
    image.rgb.assign(rgba, rgba + size_t(width) * size_t(height) * 4);
  }
  std::free(rgba);
  if (!usable) return 0;
  texture::LayOverBlack(&image.rgb);
  g_pcx = texture::EncodePcx(texture::QuantiseToShades(texture::FitToTexture(image)));
  return int(g_pcx.size());
}

extern "C" const uint8_t* tunnel_converted_pcx() { return g_pcx.data(); }
