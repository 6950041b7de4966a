// The texture a flight uses: ./texmap.pcx, or the file --texture names.
//
// ./texmap.pcx is loaded at start-up exactly as specified, whatever it
// holds. A file --texture names is told by its content, whatever its name:
// a PCX file (first byte 10) is loaded as texmap.pcx is, with the same
// runtime errors for a broken one, and stays open from the check to the
// load so that it cannot go missing between them; a PNG or JPEG picture is
// converted as tunnel-texture converts it; anything else is refused. All of
// that happens before the display opens, so a file that cannot be used is
// refused with nothing shown.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "pc/seg_buffer.h"
#include "pcx/pcx.h"
#include "platform/failure.h"
#include "platform/services/files.h"
#include "texture/texture_image.h"

namespace demo {

// Where an installed build keeps its bundled texture; empty in the browser
// page, which is not installed (the page itself offers the bundled texture),
// and on Windows, where it is unpacked beside the programs.
extern const char* const kInstalledTexture;

struct TextureChoice {
  std::string file = "texmap.pcx";
  bool named = false;                        // by --texture; else it may be missing
  std::shared_ptr<platform::File> opened;    // a named PCX file, open since the check
  std::optional<texture::Texture> picture;  // the converted picture when the file is one
};

// The choice for --texture=FILE. False with `message` when FILE does not
// exist, is not a regular file or cannot be read, is none of a PCX file, a
// PNG or a JPEG picture, or is a picture that cannot be decoded.
bool ChooseTexture(const std::string& file, TextureChoice* choice, std::string* message);

// The tools' choice when no --texture is given: ./texmap.pcx when it can be
// opened; else the installed texture, the one beside the program where
// nothing is installed, or for a tool run from the build tree the bundled
// one, with `notice` saying which was taken; else ./texmap.pcx,
// to be flown black as the programs fly it.
TextureChoice ToolTexture(std::string* notice);

// Fills `destination` and pcx::Palette from the choice, as LoadPcx does,
// and returns LoadPcx's failure for a PCX file that breaks. When the
// current directory's texmap.pcx is missing, the line on standard error
// names the texture to fly instead (--texture=...): run from a build tree
// the bundled one, else the installed one (where nothing is installed, one
// beside the program), when there is one; `missing` then receives what was
// said.
[[nodiscard]] std::optional<platform::Failure> LoadTexture(const TextureChoice& choice,
                                                           SegBuffer destination,
                                                           pcx::Missing* missing = nullptr);

}  // namespace demo
