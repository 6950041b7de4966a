// generate-texmap FILE: draws the bundled tunnel texture and writes it as a
// PCX file (assets/texmap.pcx is its output).
#include <cstdio>
#include <string>

#include "platform/services/whole_file.h"
#include "texture/pcx_writer.h"
#include "tools/texmap_design.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fputs("Usage: generate-texmap FILE\nDraws the bundled tunnel texture into FILE (PCX).\n",
               argc == 2 ? stdout : stderr);
    return argc == 2 ? 0 : 2;
  }
  std::string error;
  if (!platform::WriteWholeFile(argv[1], texture::EncodePcx(texture::DesignTexmap()), &error)) {
    std::fprintf(stderr, "generate-texmap: cannot write %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  return 0;
}
