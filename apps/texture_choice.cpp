#include "apps/texture_choice.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "pcx/pcx.h"
#include "platform/services/files.h"
#include "texture/convert.h"
#include "texture/png_reader.h"
#include "texture/shade_palette.h"

namespace demo {

const char* const kInstalledTexture = TUNNEL_INSTALLED_TEXTURE;

namespace {

// Opens `file` and reads its first bytes; 0, or the error that stopped it.
int ReadHead(const std::string& file, std::array<uint8_t, texture::kPngSignatureBytes>* head,
             size_t* delivered) {
  std::unique_ptr<platform::File> opened;
  int error = platform::Files().OpenExisting(file, opened);
  if (error == 0) error = opened->Read(*head, *delivered);
  if (opened) {
    const int closing = opened->Close();
    if (error == 0) error = closing;
  }
  return error;
}

}  // namespace

bool ChooseTexture(const std::string& file, TextureChoice* choice, std::string* message) {
  std::array<uint8_t, texture::kPngSignatureBytes> head{};
  size_t delivered = 0;
  if (const int error = ReadHead(file, &head, &delivered); error != 0) {
    *message = "--texture: cannot read " + file + ": " + platform::ErrorText(error);
    return false;
  }
  choice->file = file;
  choice->named = true;
  if (texture::HasPngSignature(std::span(head).first(delivered))) {
    texture::Texture picture;
    if (!texture::ConvertPicture(file, &picture, message)) {
      message->insert(0, "--texture: ");
      return false;
    }
    choice->picture = std::move(picture);
  }
  return true;
}

std::optional<platform::Failure> LoadTexture(const TextureChoice& choice,
                                             SegBuffer destination) {
  if (!choice.picture) {
    // A missing ./texmap.pcx flies black; the hint says where a texture is,
    // when there is an installed one to name.
    const std::string advice = choice.named || *kInstalledTexture == '\0'
                                   ? ""
                                   : std::string("the bundled texture: --texture=") +
                                         kInstalledTexture;
    return pcx::LoadPcx(choice.file, destination, advice);
  }
  // What loading the converted file would give: its texels from offset 0 and
  // its palette, the base colours and their shades.
  static_assert(texture::kTexels == kSegBytes);
  std::copy(choice.picture->texels.begin(), choice.picture->texels.end(), destination.bytes);
  pcx::Palette = texture::ShadedPalette(choice.picture->bases);
  return std::nullopt;
}

}  // namespace demo
