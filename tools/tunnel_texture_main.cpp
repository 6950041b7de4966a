// tunnel-texture INPUT.png OUTPUT.pcx: turns any PNG picture into a texture
// for the tunnel programs.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "platform/services/whole_file.h"
#include "texture/convert.h"
#include "tools/pcx_writer.h"

namespace {

constexpr const char* kHelp =
    "Usage: tunnel-texture INPUT.png OUTPUT.pcx\n"
    "Turns a PNG picture into a texture for tunnel1 ... tunnel5 (they read\n"
    "texmap.pcx from the current directory, or the file --texture names; given\n"
    "the PNG itself, --texture converts it in the same way at start-up).\n"
    "\n"
    "The picture (grey, palette, RGB or RGBA, 1 to 16 bits; transparent parts\n"
    "are laid over black) is fitted to 256 x 256: the largest centred square is\n"
    "cut out and scaled by averaging the area under each texel. Image rows run\n"
    "around the tunnel, columns along it; the tunnel repeats the texture both\n"
    "ways, so a picture whose opposite edges match shows no seams.\n"
    "\n"
    "The programs show palette entries 32 to 255 as seven darker copies of\n"
    "entries 0 to 31. The converter therefore chooses 32 base colours and, for\n"
    "each texel, the base colour and brightness level whose colour as shown is\n"
    "nearest. OUTPUT.pcx is a 256-colour PCX (version 5, run-length encoded)\n"
    "whose palette holds those 256 colours, so image viewers show it as the\n"
    "tunnel does. It is written under a temporary name and renamed, so it is\n"
    "never left half-written.\n"
    "\n"
    "Exit status: 0 on success, 1 when the input cannot be read or the output\n"
    "cannot be written, 2 on a usage error.\n";

int Usage(const std::string& message) {
  std::fprintf(stderr, "tunnel-texture: %s\nTry 'tunnel-texture --help'.\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (arg.size() > 1 && arg[0] == '-') return Usage("unknown option '" + arg + "'");
    files.push_back(arg);
  }
  if (files.size() != 2) return Usage("expected INPUT.png and OUTPUT.pcx");
  platform::StartTool();  // Ctrl+C and every ending signal leave no temporary file

  std::string error;
  texture::Texture result;
  if (!texture::ConvertPicture(files[0], &result, &error)) {
    std::fprintf(stderr, "tunnel-texture: %s\n", error.c_str());
    return 1;
  }
  if (!platform::WriteWholeFile(files[1], texture::EncodePcx(result), &error)) {
    std::fprintf(stderr, "tunnel-texture: cannot write %s: %s\n", files[1].c_str(), error.c_str());
    return 1;
  }
  return 0;
}
