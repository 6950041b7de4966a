/*
 * Chains the steps from picture file to texture, stopping at a failed read with `*texture`
 * untouched and `error` filled in.
 */
#include "texture/convert.h"

#include "texture/fit_texture.h"
#include "texture/picture_reader.h"
#include "texture/shade_quantiser.h"

namespace texture {

bool ConvertPicture(const std::string& path, Texture* texture, std::string* error) {
  RgbImage image;
  if (!ReadPicture(path, &image, error)) return false;
  *texture = QuantiseToShades(FitToTexture(image));
  return true;
}

}  // namespace texture
