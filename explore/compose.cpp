#include "explore/compose.h"

#include <cmath>

#include "compare/heat.h"
#include "encode/frame.h"
#include "explore/programs.h"
#include "render/trace_grid.h"
#include "render/tracer_config.h"

namespace explore {
namespace {

constexpr int kWidth = 320, kHeight = 200;
constexpr draw::Rgb kGridColour{255, 224, 0};
constexpr draw::Rgb kEdgeColour{0, 190, 255};

SegBuffer Buffer(std::array<uint8_t, kSegBytes>& bytes) { return SegBuffer{bytes.data()}; }

// The squared texel distance of two texels: the wrapped differences of
// angle and depth, each −128 … 127.
int SquaredDistance(uint16_t a, uint16_t b) {
  const int da = int8_t(uint8_t((a >> 8) - (b >> 8)));
  const int dd = int8_t(uint8_t(a - b));
  return da * da + dd * dd;
}

// HeatColour(TexelDistance) for every squared distance there is (0 … 2 × 128²),
// so that a pixel costs a lookup.
const std::array<draw::Rgb, 2 * 128 * 128 + 1>& HeatBySquare() {
  static const auto table = [] {
    std::array<draw::Rgb, 2 * 128 * 128 + 1> colours{};
    for (size_t s = 0; s < colours.size(); ++s) colours[s] = compare::HeatColour(std::sqrt(double(s)));
    return colours;
  }();
  return table;
}

void DrawIndices(const uint8_t* frame, const PaletteTable& palette, Picture* picture, int left) {
  std::array<draw::Rgb, 256> colours;
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry c = palette[i];
    colours[i] = {encode::Expand6(c.red & 63), encode::Expand6(c.green & 63), encode::Expand6(c.blue & 63)};
  }
  for (int y = 0; y < kHeight; ++y) {
    uint8_t* out = &picture->rgb[3 * (size_t(y) * picture->width + left)];
    for (int x = 0; x < kWidth; ++x, out += 3) {
      const draw::Rgb c = colours[frame[y * kWidth + x]];
      out[0] = c.r;
      out[1] = c.g;
      out[2] = c.b;
    }
  }
}

void Put(Picture* picture, int x, int y, draw::Rgb c) {
  uint8_t* out = &picture->rgb[3 * (size_t(y) * picture->width + x)];
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
}

// Half the pixel, half the edge colour.
void Tint(Picture* picture, int x, int y, draw::Rgb c) {
  uint8_t* out = &picture->rgb[3 * (size_t(y) * picture->width + x)];
  out[0] = uint8_t((out[0] + c.r) / 2);
  out[1] = uint8_t((out[1] + c.g) / 2);
  out[2] = uint8_t((out[2] + c.b) / 2);
}

// The blocks' top and left edges (a block's right and bottom edges are its
// neighbours' left and top), over the 320 × 200 frame at `left`.
void DrawBlockEdges(Picture* picture, int left, int blockSize) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (x % blockSize == 0 || y % blockSize == 0) Tint(picture, left + x, y, kEdgeColour);
    }
  }
}

// Grid point (i, j) casts its ray through pixel (blockSize × j, blockSize × i):
// a dot there, with arms when the blocks leave room for them.
void DrawGrid(Picture* picture, int left, int blockSize) {
  const int arm = blockSize >= 8 ? 1 : 0;
  for (int y = 0; y < kHeight; y += blockSize) {
    for (int x = 0; x < kWidth; x += blockSize) {
      for (int d = -arm; d <= arm; ++d) {
        if (x + d >= 0 && x + d < kWidth) Put(picture, left + x + d, y, kGridColour);
        if (y + d >= 0 && y + d < kHeight) Put(picture, left + x, y + d, kGridColour);
      }
    }
  }
}

}  // namespace

void TraceProgram(double t, const render::TracerConfig& config, SegBuffer texture, FrameTraces& traces) {
  render::TraceGrid(t, config, texture, Buffer(traces.grid), Buffer(traces.frame));
}

void TraceExact(double t, const render::TracerConfig& config, SegBuffer texture, FrameTraces& traces) {
  render::DrawnTexelOffsets(t, config, Buffer(traces.scratchGrid), Buffer(traces.scratchFrame),
                            traces.drawn);
  render::ExactTexelOffsets(t, config, traces.exact);
  for (int p = 0; p < 64000; ++p) traces.exactFrame[p] = texture[traces.exact[p]];
}

FrameFigures Measure(FrameTraces& traces, const PaletteTable& palette) {
  compare::MapErrors(traces.drawn, traces.exact, traces.errors);
  compare::Figures figures;
  figures.AddFrame(traces.frame.data(), traces.exactFrame.data(), palette, traces.errors);
  return FrameFigures{figures.PsnrDb(), figures.MeanTexelError()};
}

bool ShowsFrameAsIs(const State& state) {
  return (state.view == View::Program || state.view == View::Exact) && !state.grid && !state.blocks;
}

const uint8_t* ShownFrame(const State& state, const FrameTraces& traces) {
  return state.view == View::Exact ? traces.exactFrame.data() : traces.frame.data();
}

void DrawHeat(const render::TexelOffsets& drawn, const render::TexelOffsets& exact, uint8_t* rgb) {
  const auto& heat = HeatBySquare();
  for (int p = 0; p < 64000; ++p, rgb += 3) {
    const draw::Rgb c = heat[size_t(SquaredDistance(drawn[p], exact[p]))];
    rgb[0] = c.r;
    rgb[1] = c.g;
    rgb[2] = c.b;
  }
}

void ComposePicture(const State& state, const FrameTraces& traces, const PaletteTable& palette,
                    Picture* picture) {
  picture->width = PictureWidth(state.view);
  picture->height = kHeight;
  picture->rgb.resize(size_t(picture->width) * kHeight * 3);
  switch (state.view) {
    case View::Program: DrawIndices(traces.frame.data(), palette, picture, 0); break;
    case View::Exact: DrawIndices(traces.exactFrame.data(), palette, picture, 0); break;
    case View::Heat: DrawHeat(traces.drawn, traces.exact, picture->rgb.data()); break;
    case View::Split:
      DrawIndices(traces.frame.data(), palette, picture, 0);
      DrawIndices(traces.exactFrame.data(), palette, picture, kWidth);
      break;
  }
  const int blockSize = Program(state.program).tracer->blockSize;
  for (int left = 0; left < picture->width; left += kWidth) {
    if (state.blocks) DrawBlockEdges(picture, left, blockSize);
    if (state.grid) DrawGrid(picture, left, blockSize);
  }
}

}  // namespace explore
