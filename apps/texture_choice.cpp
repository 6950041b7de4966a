#include "apps/texture_choice.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "pcx/pcx.h"
#include "platform/services/program_file.h"
#include "texture/convert.h"
#include "texture/file_kind.h"
#include "texture/shade_palette.h"

namespace demo {

const char* const kInstalledTexture = TUNNEL_INSTALLED_TEXTURE;

namespace {

// The texture in the source tree, taken by the tools when they run from the
// build tree (TUNNEL_BUILD_DIR) and no texmap.pcx is at hand.
constexpr const char* kBundledTexture = TUNNEL_BUNDLED_TEXTURE;
constexpr const char* kBuildDir = TUNNEL_BUILD_DIR;

std::string Unreadable(const std::string& file, int error) {
  return "--texture: cannot read " + file + ": " + platform::ErrorText(error);
}

// True when `file` opens as a regular file.
bool Opens(const std::string& file) {
  std::unique_ptr<platform::File> opened;
  return platform::Files().OpenExisting(file, opened) == 0 && opened->Close() == 0;
}

bool RunFromBuildTree() {
  const std::string program = platform::ProgramFile();
  const std::string dir = std::string(kBuildDir) + "/";
  return !program.empty() && program.starts_with(dir);
}

// The installed texture; where nothing is installed (Windows), texmap.pcx
// in the running program's folder when it opens there. Empty when neither.
std::string InstalledTexture() {
  if (*kInstalledTexture != '\0') return kInstalledTexture;
  const std::string program = platform::ProgramFile();
  const size_t slash = program.rfind('/');
  if (slash == std::string::npos) return {};
  std::string beside = program.substr(0, slash + 1) + "texmap.pcx";
  return Opens(beside) ? beside : std::string();
}

}  // namespace

bool ChooseTexture(const std::string& file, TextureChoice* choice, std::string* message) {
  std::unique_ptr<platform::File> opened;
  if (const int error = platform::Files().OpenExisting(file, opened); error != 0) {
    *message = Unreadable(file, error);
    return false;
  }
  std::array<uint8_t, texture::kKindBytes> head{};
  size_t delivered = 0;
  if (const int error = opened->Read(head, delivered); error != 0) {
    *message = Unreadable(file, error);
    return false;
  }
  choice->file = file;
  choice->named = true;
  switch (texture::KindOf(std::span(head).first(delivered))) {
    case texture::FileKind::Pcx:
      // Loaded from its start, as if opened afresh.
      if (const int error = opened->Seek(0); error != 0) {
        *message = Unreadable(file, error);
        return false;
      }
      choice->opened = std::move(opened);
      return true;
    case texture::FileKind::Png:
    case texture::FileKind::Jpeg: {
      opened->Close();
      texture::Texture picture;
      if (!texture::ConvertPicture(file, &picture, message)) {
        message->insert(0, "--texture: ");
        return false;
      }
      choice->picture = std::move(picture);
      return true;
    }
    case texture::FileKind::Other:
      break;
  }
  *message = "--texture: " + file +
             (delivered == 0 ? " is empty" : " is not a texture") +
             ": neither a PCX file (first byte 10) nor a PNG or JPEG picture";
  return false;
}

TextureChoice ToolTexture(std::string* notice) {
  TextureChoice choice;
  if (Opens(choice.file)) return choice;
  const struct {
    std::string file;
    const char* what;
  } fallbacks[] = {
      {InstalledTexture(),
       *kInstalledTexture != '\0' ? "the installed texture" : "the texture beside the program"},
      {RunFromBuildTree() ? kBundledTexture : "", "the bundled texture"},
  };
  for (const auto& fallback : fallbacks) {
    std::string unused;
    if (fallback.file.empty() || !ChooseTexture(fallback.file, &choice, &unused)) {
      continue;
    }
    *notice = "texmap.pcx not found in the current directory; using " +
              std::string(fallback.what) + " " + fallback.file;
    return choice;
  }
  return TextureChoice{};
}

std::optional<platform::Failure> LoadTexture(const TextureChoice& choice, SegBuffer destination,
                                             pcx::Missing* missing) {
  if (choice.opened) return pcx::LoadOpenPcx(*choice.opened, choice.file, destination);
  if (!choice.picture) {
    // A missing ./texmap.pcx flies black; the hint says where a texture is,
    // when there is one to name.
    const std::string bundled = choice.named        ? std::string()
                                : RunFromBuildTree() ? std::string(kBundledTexture)
                                                     : InstalledTexture();
    const std::string advice = bundled.empty() ? std::string() : "the bundled texture: --texture=" + bundled;
    return pcx::LoadPcx(choice.file, destination, advice, missing);
  }
  // What loading the converted file would give: its texels from offset 0 and
  // its palette, the base colours and their shades.
  static_assert(texture::kTexels == kSegBytes);
  std::copy(choice.picture->texels.begin(), choice.picture->texels.end(), destination.bytes);
  pcx::Palette = texture::ShadedPalette(choice.picture->bases);
  return std::nullopt;
}

}  // namespace demo
