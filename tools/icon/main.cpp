// tunnel-icon TEXTURE DIR SIZE...: draws the application icon from a frame
// of the tunnel through TEXTURE, as DIR/SIZE.png for each SIZE (pixels).
// The build makes the installed icons with it.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "timing/rate.h"
#include "encode/png.h"
#include "pcx/pcx.h"
#include "platform/services/whole_file.h"
#include "render/program_table.h"
#include "render/recipe.h"
#include "render/shades.h"
#include "render/trace_grid.h"
#include "tools/icon/icon_picture.h"

namespace {

// tunnel1's first frame: the camera looks straight down the tunnel, its far end in
// the middle, the wall's rings around it.
constexpr int kProgram = 1;
constexpr int kFrame = 1;

struct alignas(4096) Segment {
  uint8_t bytes[kSegBytes] = {};
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fputs("Usage: tunnel-icon TEXTURE DIR SIZE...\n", stderr);
    return 2;
  }
  if (!std::filesystem::is_regular_file(argv[1])) {
    std::fprintf(stderr, "tunnel-icon: no texture %s\n", argv[1]);
    return 1;
  }
  auto texture = std::make_unique<Segment>();
  auto grid = std::make_unique<Segment>();
  auto frame = std::make_unique<Segment>();
  if (auto failure = pcx::LoadPcx(argv[1], SegBuffer{texture->bytes})) {
    std::fprintf(stderr, "tunnel-icon: cannot read %s: %s\n", argv[1], failure->reason.c_str());
    return 1;
  }
  render::BuildShades(pcx::Palette);
  double t = 0;
  for (int n = 0; n < kFrame; ++n) t = timing::AdvanceTime(t);
  render::TraceGrid(t, render::TracerFor(render::kPrograms[kProgram - 1].recipe), SegBuffer{texture->bytes},
                    SegBuffer{grid->bytes}, SegBuffer{frame->bytes});
  for (int i = 3; i < argc; ++i) {
    const std::string_view text = argv[i];
    int size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    if (error != std::errc() || end != text.data() + text.size() || size < 1 || size > 1024) {
      std::fprintf(stderr, "tunnel-icon: a size is 1 to 1024 pixels, not '%s'\n", argv[i]);
      return 2;
    }
    const texture::RgbImage picture = icon::IconPicture(frame->bytes, pcx::Palette, size);
    const std::vector<uint8_t> png = encode::EncodeRgbPng(picture.rgb.data(), size, size);
    const std::string path = std::string(argv[2]) + "/" + std::string(text) + ".png";
    std::string reason = "encoding failed";
    if (png.empty() || !platform::WriteWholeFile(path, png, &reason)) {
      std::fprintf(stderr, "tunnel-icon: cannot write %s: %s\n", path.c_str(), reason.c_str());
      return 1;
    }
  }
  return 0;
}
