// The frame the page's icons are cut from: tunnel3's frame N through a
// texture, as the display shows it. Run by the build (under node):
//
//   icon_frame TEXTURE N OUT
//
// writes OUT: the 256 colours of the display's colour table as red, green,
// blue bytes expanded to 8 bits (Expand6), then the frame's 64000 colour
// indices, row by row. Exits 1, writing nothing, when the texture cannot be
// loaded or OUT cannot be written.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "timing/rate.h"
#include "encode/frame.h"
#include "pc/seg_buffer.h"
#include "pcx/pcx.h"
#include "render/recipe.h"
#include "render/shades.h"
#include "render/trace_grid.h"

int main(int argc, char** argv) {
  if (argc != 4 || std::atoi(argv[2]) < 1) {
    std::fprintf(stderr, "usage: icon_frame TEXTURE N OUT (N >= 1)\n");
    return 1;
  }
  const std::string name = argv[1];
  // LoadPcx flies on with a black palette when the file is missing; an icon
  // of a black frame is an error here.
  if (std::FILE* file = std::fopen(name.c_str(), "rb")) {
    std::fclose(file);
  } else {
    std::fprintf(stderr, "icon_frame: cannot read %s\n", name.c_str());
    return 1;
  }
  std::vector<uint8_t> texture(kSegBytes), grid(kSegBytes), frame(kSegBytes);
  if (pcx::LoadPcx(name, SegBuffer{texture.data()})) {
    std::fprintf(stderr, "icon_frame: %s is not a texture the programs load\n", name.c_str());
    return 1;
  }
  render::BuildShades(pcx::Palette);
  double time = 0;
  for (int n = std::atoi(argv[2]); n > 0; --n) time = timing::AdvanceTime(time);
  render::TraceGrid(time, render::kTunnel3Tracer, SegBuffer{texture.data()},
                    SegBuffer{grid.data()}, SegBuffer{frame.data()});

  std::vector<uint8_t> out;
  for (const PaletteEntry& entry : pcx::Palette) {
    out.insert(out.end(), {encode::Expand6(entry.red), encode::Expand6(entry.green),
                           encode::Expand6(entry.blue)});
  }
  out.insert(out.end(), frame.begin(), frame.begin() + 320 * 200);
  std::FILE* file = std::fopen(argv[3], "wb");
  const bool written = file && std::fwrite(out.data(), 1, out.size(), file) == out.size();
  if (file && std::fclose(file) != 0) return 1;
  if (!written) {
    std::fprintf(stderr, "icon_frame: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
