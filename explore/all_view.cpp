#include "explore/all_view.h"

#include <cstdio>
#include <cstring>

#include "draw/font.h"
#include "explore/programs.h"
#include "render/exact_frame.h"
#include "render/exact_rows.h"
#include "render/frame_texels.h"
#include "render/tracer_config.h"

namespace explore {
namespace {

constexpr draw::Rgb kBackground{24, 24, 24};
constexpr draw::Rgb kLabelColour{224, 224, 224};

std::string FiguresLine(const FrameFigures& figures) {
  char text[96];
  if (figures.psnrDb) {
    std::snprintf(text, sizeof text, "PSNR %.2f dB, mean texel error %.3f", *figures.psnrDb,
                  figures.meanTexelError);
  } else {
    std::snprintf(text, sizeof text, "identical, mean texel error %.3f", figures.meanTexelError);
  }
  return text;
}

// A band's text, centred on its line.
void DrawBand(Picture* picture, int left, int top, const std::string& text) {
  draw::DrawText(draw::RgbView(*picture), left, top + (kTileBand - draw::kGlyphHeight) / 2 + 1, text,
                 kLabelColour, 1);
}


}  // namespace

int TileLeft(int tile) { return kTileGap + (tile % kTileColumns) * (320 + kTileGap); }

int TileTop(int tile) { return kTileGap + kTileBand + (tile / kTileColumns) * (200 + 2 * kTileBand + kTileGap); }

std::optional<TilePixel> TileAt(int x, int y) {
  for (int tile = 0; tile < kTileCount; ++tile) {
    const int fx = x - TileLeft(tile), fy = y - TileTop(tile);
    if (fx >= 0 && fx < 320 && fy >= 0 && fy < 200) return TilePixel{tile, Pixel{fx, fy}};
  }
  return std::nullopt;
}

render::Recipe TileRecipe(int number, render::AngleBase camera) {
  render::Recipe recipe = render::kPrograms[size_t(number - 1)].recipe;
  recipe.camera = camera;
  return recipe;
}

render::Recipe SharedExactRecipe(render::AngleBase camera) { return TileRecipe(1, camera); }

std::string CameraWord(render::AngleBase camera) {
  return std::string(render::IngredientWords(render::Ingredient::kCamera)[size_t(camera)]);
}

std::string TileLabel(int tile, render::AngleBase camera) {
  if (tile == kExactTile) return "the exact trace, camera " + CameraWord(camera);
  const render::Recipe own = render::kPrograms[size_t(tile)].recipe;
  std::string label(Program(tile + 1).name);
  if (own.camera != camera) label += ", camera " + CameraWord(camera) + " (its own: " + CameraWord(own.camera) + ")";
  return label;
}

AllTraces::AllTraces() {
  for (std::unique_ptr<FrameTraces>& traces : programs) traces = std::make_unique<FrameTraces>();
}

void TraceAllPrograms(double t, render::AngleBase camera, SegBuffer texture, AllTraces& all) {
  for (int k = 0; k < kProgramTiles; ++k) {
    TraceProgram(t, render::TracerFor(TileRecipe(k + 1, camera)), texture, *all.programs[size_t(k)]);
  }
}

namespace {

// The exact trace of the frame for time `t` (its texels and its colour
// indices) on this thread: ExactTexelOffsets' texels, traced in SIMD lanes
// where this processor has a build of the exact rows for them (with
// AVX-512 in 126 µs against 179), else as ExactTexelOffsets traces them
// (the faster of the two without: in WebAssembly by a seventh).
void TraceExactTexels(double t, const render::TracerConfig& config, SegBuffer texture, FrameTraces& traces) {
  uint16_t* const exact = traces.exact.data();
  uint8_t* const indices = traces.exactFrame.data();
  const uint8_t* const bytes = texture.bytes;
  // The pointers held in locals: the bytes written may alias anything.
  const auto lookUp = [=](int first, int count) {
#pragma GCC unroll 8
    for (int p = first; p < first + count; ++p) indices[p] = bytes[exact[p]];
  };
  if (render::ChosenExactRunLoops().level == cpu::Simd::kNone) {
    render::ExactTexelOffsets(t, config, traces.exact);
    lookUp(0, 64000);
    return;
  }
  render::TraceExactFrame(t, config, 320, 200, 1, [=](int y, const uint16_t* texels) {
    std::memcpy(exact + 320 * y, texels, 320 * sizeof *texels);
    lookUp(320 * y, 320);
  });
}

}  // namespace

void TraceAllExact(double t, render::AngleBase camera, SegBuffer texture, const PaletteTable& palette,
                   AllTraces& all) {
  const render::Recipe shared = SharedExactRecipe(camera);
  FrameTraces& first = *all.programs[0];
  TraceExactTexels(t, render::TracerFor(shared), texture, first);
  for (int k = 0; k < kProgramTiles; ++k) {
    FrameTraces& traces = *all.programs[size_t(k)];
    const render::Recipe recipe = TileRecipe(k + 1, camera);
    TraceTexels(render::TracerFor(recipe), traces);
    if (recipe.grid != shared.grid) {
      // The other grid places its rays elsewhere: its error is against the
      // exact trace of its own rays, as the comparison tool measures it.
      TraceExactTexels(t, render::TracerFor(recipe), texture, traces);
      all.figures[size_t(k)] = Measure(traces, palette);
      continue;
    }
    all.figures[size_t(k)] = Measure(traces, first, palette);
  }
}

namespace {

// The picture round the tiles, their labels in it, for `camera`: drawn once.
const Picture& Backdrop(render::AngleBase camera) {
  static const std::array<Picture, 2> backdrops = [] {
    std::array<Picture, 2> pictures;
    for (const render::AngleBase c : {render::AngleBase::kGrow, render::AngleBase::kSwing}) {
      Picture& picture = pictures[size_t(c)];
      picture.width = kAllWidth;
      picture.height = kAllHeight;
      picture.rgb.resize(size_t(kAllWidth) * kAllHeight * 3);
      for (size_t p = 0; p < picture.rgb.size(); p += 3) {
        picture.rgb[p] = kBackground.r;
        picture.rgb[p + 1] = kBackground.g;
        picture.rgb[p + 2] = kBackground.b;
      }
      for (int tile = 0; tile < kTileCount; ++tile) {
        DrawBand(&picture, TileLeft(tile), TileTop(tile) - kTileBand, TileLabel(tile, c));
      }
    }
    return pictures;
  }();
  return backdrops[size_t(camera)];
}

// The backdrop where no tile lies: the rows between the tiles whole, and in
// the tiles' rows the gaps beside them.
void CopyBackdrop(const Picture& backdrop, Picture* picture) {
  const size_t rowBytes = 3 * size_t(kAllWidth);
  for (int y = 0; y < kAllHeight; ++y) {
    const uint8_t* from = &backdrop.rgb[y * rowBytes];
    uint8_t* to = &picture->rgb[y * rowBytes];
    const int inTile = y - TileTop(0), inLowerTile = y - TileTop(kTileColumns);
    if (!((inTile >= 0 && inTile < 200) || (inLowerTile >= 0 && inLowerTile < 200))) {
      std::memcpy(to, from, rowBytes);
      continue;
    }
    for (int column = 0; column <= kTileColumns; ++column) {
      const size_t gap = 3 * size_t(column * (320 + kTileGap));
      std::memcpy(to + gap, from + gap, 3 * kTileGap);
    }
  }
}

}  // namespace

void ComposeAll(const State& state, const AllTraces& all, const PaletteTable& palette, Picture* picture) {
  picture->width = kAllWidth;
  picture->height = kAllHeight;
  picture->rgb.resize(size_t(kAllWidth) * kAllHeight * 3);
  const render::AngleBase camera = state.recipe.camera;
  CopyBackdrop(Backdrop(camera), picture);
  for (int tile = 0; tile < kTileCount; ++tile) {
    const int left = TileLeft(tile), top = TileTop(tile);
    if (tile == kExactTile) {
      DrawFrame(Shown::Exact, *all.programs[0], palette, {}, picture, left, top);
      continue;
    }
    const Overlays overlays{state.grid, state.blocks, render::TracerFor(TileRecipe(tile + 1, camera)).blockSize};
    DrawFrame(state.heatTiles ? Shown::Heat : Shown::Program, *all.programs[size_t(tile)], palette, overlays,
              picture, left, top);
    if (state.heatTiles) DrawBand(picture, left, top + 200, FiguresLine(all.figures[size_t(tile)]));
  }
}

}  // namespace explore
