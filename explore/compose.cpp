#include "explore/compose.h"

#include <cmath>
#include <algorithm>
#include <cstring>
#include <utility>

#include "compare/heat.h"
#include "draw/fit_picture.h"
#include "encode/frame.h"
#include "explore/pixel_loops.h"
#include "render/exact_frame.h"
#include "render/recipe.h"
#include "render/trace_grid.h"
#include "render/tracer_config.h"

namespace explore {
namespace {

constexpr int kWidth = 320, kHeight = 200;
constexpr draw::Rgb kGridColour{255, 224, 0};
constexpr draw::Rgb kEdgeColour{0, 190, 255};

SegBuffer Buffer(std::array<uint8_t, kSegBytes>& bytes) { return SegBuffer{bytes.data()}; }

// A texture whose every texel holds its row (the angle byte) or its column
// (the depth byte): a frame drawn through it spells out the texels it shows.
struct CoordinateTexture {
  explicit CoordinateTexture(bool rows) {
    for (uint32_t k = 0; k < kSegBytes; ++k) texels[k] = uint8_t(rows ? k >> 8 : k);
  }
  std::array<uint8_t, kSegBytes> texels;
};

// A colour as the 4 bytes red, green, blue, 0 in memory order (little-endian).
constexpr uint32_t Packed(draw::Rgb c) { return uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16; }

// Writes `count` (even) packed colours as 3-byte pixels, two to an 8-byte
// store whose spare bytes the next store overwrites; the last two alone.
template <typename ColourOf>
void WritePixels(uint8_t* out, int count, ColourOf colourOf) {
  for (int k = 0; k < count - 2; k += 2, out += 6) {
    const uint64_t pair = uint64_t(colourOf(k)) | uint64_t(colourOf(k + 1)) << 24;
    std::memcpy(out, &pair, 8);
  }
  const uint64_t pair = uint64_t(colourOf(count - 2)) | uint64_t(colourOf(count - 1)) << 24;
  std::memcpy(out, &pair, 6);
}

// The heat colour of every squared texel distance up to the heat map's full
// scale (beyond it, the same white), packed.
const std::array<uint32_t, kHeatLevels>& HeatColours() {
  static_assert(kHeatLevels == int(compare::kHeatFullScale * compare::kHeatFullScale) + 1);
  static const auto table = [] {
    std::array<uint32_t, kHeatLevels> colours{};
    for (int s = 0; s < kHeatLevels; ++s) colours[s] = Packed(compare::HeatColour(std::sqrt(double(s))));
    return colours;
  }();
  return table;
}

// The palette's colours as a screenshot shows them (6-bit components
// expanded), packed.
std::array<uint32_t, 256> Expanded(const PaletteTable& palette) {
  std::array<uint32_t, 256> colours;
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry c = palette[i];
    colours[i] = Packed({encode::Expand6(c.red & 63), encode::Expand6(c.green & 63), encode::Expand6(c.blue & 63)});
  }
  return colours;
}

// A 320 × 200 frame's place in a picture: its top-left pixel.
struct Place {
  Picture* picture;
  int left, top;
  uint8_t* Row(int y) const { return &picture->rgb[3 * (size_t(top + y) * picture->width + left)]; }
};

void DrawIndices(const uint8_t* frame, const PaletteTable& palette, const Place& at) {
  DrawIndexPixels(frame, Expanded(palette), at.Row(0), 3 * size_t(at.picture->width));
}

void DrawHeat(const SquaredDistances& squared, const Place& at) {
  DrawHeatPixels(squared, HeatColours(), at.Row(0), 3 * size_t(at.picture->width));
}

void Put(uint8_t* out, draw::Rgb c) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
}

// The blocks' top and left edges (a block's right and bottom edges are its
// neighbours' left and top), over the 320 × 200 frame: every pixel of a row
// or column that is a multiple of the block size, once, half the pixel and
// half the edge colour.
void DrawBlockEdges(const Place& at, int blockSize) {
  MixBlockEdges(at.Row(0), 3 * size_t(at.picture->width), blockSize, Packed(kEdgeColour));
}

// Grid point (i, j) casts its ray through pixel (blockSize × j, blockSize × i):
// a dot there, with arms when the blocks leave room for them.
void DrawGrid(const Place& at, int blockSize) {
  const int arm = blockSize >= 8 ? 1 : 0;
  const size_t rowBytes = 3 * size_t(at.picture->width);
  for (int y = 0; y < kHeight; y += blockSize) {
    uint8_t* row = at.Row(y);
    for (int x = 0; x < kWidth; x += blockSize) {
      uint8_t* point = row + 3 * x;
      Put(point, kGridColour);
      if (!arm) continue;
      if (x > 0) Put(point - 3, kGridColour);
      if (x + 1 < kWidth) Put(point + 3, kGridColour);
      if (y > 0) Put(point - rowBytes, kGridColour);
      if (y + 1 < kHeight) Put(point + rowBytes, kGridColour);
    }
  }
}

}  // namespace

void TraceProgram(double t, const render::TracerConfig& config, SegBuffer texture, FrameTraces& traces) {
  render::TraceGrid(t, config, texture, Buffer(traces.grid), Buffer(traces.frame));
}

void TraceTexels(const render::TracerConfig& config, FrameTraces& traces) {
  static const CoordinateTexture rows(true), columns(false);
  // DrawBlocks only reads its texture.
  render::DrawBlocks(config, SegBuffer{const_cast<uint8_t*>(rows.texels.data())}, Buffer(traces.grid),
                     Buffer(traces.rowsFrame));
  render::DrawBlocks(config, SegBuffer{const_cast<uint8_t*>(columns.texels.data())}, Buffer(traces.grid),
                     Buffer(traces.columnsFrame));
  for (int p = 0; p < 64000; ++p) traces.drawn[p] = uint16_t(traces.rowsFrame[p] << 8 | traces.columnsFrame[p]);
}

void TraceExact(double t, const render::TracerConfig& config, SegBuffer texture, FrameTraces& traces) {
  TraceTexels(config, traces);
  render::ExactTexelOffsets(t, config, traces.exact);
  for (int p = 0; p < 64000; ++p) traces.exactFrame[p] = texture[traces.exact[p]];
}

FrameFigures Measure(FrameTraces& traces, const PaletteTable& palette) { return Measure(traces, traces, palette); }

FrameFigures Measure(FrameTraces& traces, const FrameTraces& exact, const PaletteTable& palette) {
  const uint64_t roots = SumDistances(traces.drawn, exact.exact, traces.squared);
  const uint64_t squaredColours =  // at most 255² × 3 × 64000
      SumColourErrors(traces.frame.data(), exact.exactFrame.data(), Expanded(palette));
  FrameFigures figures;
  if (squaredColours) {
    figures.psnrDb = 10 * std::log10(255.0 * 255.0 / (double(squaredColours) / (64000 * 3)));
  }
  figures.meanTexelError = double(roots) / kDistanceUnit / 64000;
  return figures;
}

bool ShowsFrameAsIs(const State& state) {
  const ViewRow& row = Row(state.view);
  return row.layout == Layout::Frames && !row.beside && row.frame != Shown::Heat && !state.grid && !state.blocks;
}

const uint8_t* ShownFrame(const State& state, const FrameTraces& traces) {
  return Row(state.view).frame == Shown::Exact ? traces.exactFrame.data() : traces.frame.data();
}

void DrawFrame(Shown shown, const FrameTraces& traces, const PaletteTable& palette, const Overlays& overlays,
               Picture* picture, int left, int top) {
  const Place at{picture, left, top};
  switch (shown) {
    case Shown::Program: DrawIndices(traces.frame.data(), palette, at); break;
    case Shown::Exact: DrawIndices(traces.exactFrame.data(), palette, at); break;
    case Shown::Heat: DrawHeat(traces.squared, at); break;
  }
  if (overlays.blocks) DrawBlockEdges(at, overlays.blockSize);
  if (overlays.grid) DrawGrid(at, overlays.blockSize);
}

void ComposePicture(const State& state, const FrameTraces& traces, const PaletteTable& palette,
                    Picture* picture) {
  picture->width = PictureWidth(state.view);
  picture->height = kHeight;
  picture->rgb.resize(size_t(picture->width) * kHeight * 3);
  const Overlays overlays{state.grid, state.blocks, render::TracerFor(state.recipe).blockSize};
  // The all view's tiles are composed by ComposeAll; here its picture gets the program's frame.
  const ViewRow& row = Row(state.view);
  DrawFrame(row.frame, traces, palette, overlays, picture, 0, 0);
  if (row.beside) DrawFrame(*row.beside, traces, palette, overlays, picture, kWidth, 0);
}

void MarkPixel(Picture* picture, int x, int y) { MarkBlock(picture, x, y, 1, 1); }

void MarkBlock(Picture* picture, int left, int top, int width, int height) {
  // Each arm a block clear of it, three long, each pixel the inverse of what it covers.
  const auto arm = [&](int x0, int y0, int x1, int y1) {
    for (int py = std::max(y0, 0); py < std::min(y1, picture->height); ++py) {
      for (int px = std::max(x0, 0); px < std::min(x1, picture->width); ++px) {
        uint8_t* out = &picture->rgb[3 * (size_t(py) * picture->width + px)];
        // Far from the pixel's own colour: black on a light pixel, white on a dark one.
        const bool light = out[0] * 3 + out[1] * 6 + out[2] >= 1280;
        Put(out, light ? draw::Rgb{0, 0, 0} : draw::Rgb{255, 255, 255});
      }
    }
  };
  const int right = left + width, bottom = top + height;
  arm(left - 4 * width, top, left - width, bottom);
  arm(right + width, top, right + 4 * width, bottom);
  arm(left, top - 4 * height, right, top - height);
  arm(left, bottom + height, right, bottom + 4 * height);
}

std::optional<DetailPlace> DetailFor(const State& state, int displayWidth, int displayHeight) {
  if (state.exactSize.kind == ExactSize::Kind::Picture || state.grid || state.blocks) return std::nullopt;
  const std::optional<int> exactColumn = ExactColumn(state.view);
  if (!exactColumn) return std::nullopt;
  if (state.exactSize.kind == ExactSize::Kind::Given) {
    displayWidth = state.exactSize.width;
    displayHeight = state.exactSize.height;
  }
  const int pictureWidth = PictureWidth(state.view);
  DetailPlace place;
  place.x = *exactColumn;
  place.columns = kWidth;
  const draw::Rect part = draw::PartPlaced(draw::FitPicture(pictureWidth, kHeight, displayWidth, displayHeight),
                                           pictureWidth, place.x, place.columns);
  place.width = std::min(part.width, render::kMaxExactWidth);
  place.height = std::min(part.height, render::kMaxExactHeight);
  if (place.width <= 0 || place.height <= 0) return std::nullopt;
  return place;
}

void TraceDetail(double t, const render::TracerConfig& config, SegBuffer texture, const PaletteTable& palette,
                 int width, int height, std::vector<uint8_t>* rgb) {
  rgb->resize(size_t(width) * size_t(height) * 3);
  const std::array<uint32_t, 256> colours = Expanded(palette);
  const uint8_t* const texels = texture.bytes;
  uint8_t* const out = rgb->data();
  render::TraceExactFrame(t, config, width, height, 0, [&](int y, const uint16_t* offsets) {
    uint8_t* row = out + 3 * size_t(y) * size_t(width);
    if (width < 2) {
      const uint32_t c = colours[texels[offsets[0]]];
      row[0] = uint8_t(c), row[1] = uint8_t(c >> 8), row[2] = uint8_t(c >> 16);
      return;
    }
    WritePixels(row, width & ~1, [&](int x) { return colours[texels[offsets[x]]]; });
    if (width & 1) {
      const uint32_t c = colours[texels[offsets[width - 1]]];
      uint8_t* last = row + 3 * size_t(width - 1);
      last[0] = uint8_t(c), last[1] = uint8_t(c >> 8), last[2] = uint8_t(c >> 16);
    }
  });
}

}  // namespace explore
