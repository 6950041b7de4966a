// The texture a flight uses: ./texmap.pcx, or the file --texture names.
//
// A PCX file is loaded at start-up exactly as texmap.pcx is, with the same
// runtime errors for a broken one. A PNG picture, told by its signature
// whatever its name, is converted as tunnel-texture converts it. A named
// file is opened, and a picture converted, before the display opens, so a
// file that cannot be used is refused with nothing shown.
#pragma once

#include <optional>
#include <string>

#include "platform/failure.h"
#include "screen/seg_buffer.h"
#include "texture/texture_image.h"

namespace demo {

// Where an installed build keeps its bundled texture; empty in the browser
// page, which is not installed (the page itself offers the bundled texture).
extern const char* const kInstalledTexture;

struct TextureChoice {
  std::string file = "texmap.pcx";
  bool named = false;                        // by --texture; else it may be missing
  std::optional<texture::Texture> picture;  // the converted picture when the file is a PNG
};

// The choice for --texture=FILE. False with `message` when FILE does not
// exist, is not a regular file or cannot be read, or is a PNG that cannot
// be decoded.
bool ChooseTexture(const std::string& file, TextureChoice* choice, std::string* message);

// Fills `destination` and pcx::Palette from the choice, as LoadPcx does,
// and returns LoadPcx's failure for a PCX file that breaks.
[[nodiscard]] std::optional<platform::Failure> LoadTexture(const TextureChoice& choice,
                                                           SegBuffer destination);

}  // namespace demo
