// The explorer's pictures, composed on buffers: the program's frame for a
// frame number's time, the exact trace of the same frame and the heat map of
// the texel error between them, with the ray grid and the block edges laid
// over them as the state asks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "explore/state.h"
#include "pc/palette.h"
#include "pc/seg_buffer.h"
#include "render/frame_texels.h"

namespace render {
struct TracerConfig;
}

namespace explore {

// What one frame's pictures are made from. Large (about 600 KB): allocate it.
struct FrameTraces {
  std::array<uint8_t, kSegBytes> grid{}, frame{};  // the program's buffers: its frame in frame[0 … 63999]
  std::array<uint8_t, kSegBytes> rowsFrame{}, columnsFrame{};  // the frame through textures of texel rows, columns
  std::array<uint8_t, 64000> exactFrame{};   // the exact trace's colour indices
  render::TexelOffsets drawn{}, exact{};      // the texel each pixel shows, in the frame and in the trace
  std::array<uint16_t, 64000> squared{};      // their distance at each pixel, squared (texels², 0 … 2 × 128²)
};

// The program's frame for time `t`, drawn as the program draws it (into
// `traces.frame`).
void TraceProgram(double t, const render::TracerConfig& config, SegBuffer texture, FrameTraces& traces);

// The texels of the program's frame (TraceProgram done) into `traces.drawn`:
// its grid drawn again through textures that spell out each texel.
void TraceTexels(const render::TracerConfig& config, FrameTraces& traces);

// The texels of the program's frame and of the exact trace for time `t`, and
// the exact trace's frame (what the comparison tool draws). The program's
// frame for the same time and configuration is traced first (TraceProgram):
// its grid is drawn again through textures that spell out each texel.
void TraceExact(double t, const render::TracerConfig& config, SegBuffer texture, FrameTraces& traces);

// The frame against the exact trace (TraceProgram and TraceExact done), as
// the comparison tool's figures measure a frame, each pixel's squared texel
// distance kept in `traces.squared`.
struct FrameFigures {
  std::optional<double> psnrDb;  // of the colours through the palette; none: identical colours
  double meanTexelError = 0;     // texels: the mean TexelDistance, each to 2^-16 texel
};
FrameFigures Measure(FrameTraces& traces, const PaletteTable& palette);
// The same against the exact trace another frame's traces hold (`exact`,
// TraceExact done there; TraceTexels here).
FrameFigures Measure(FrameTraces& traces, const FrameTraces& exact, const PaletteTable& palette);

// True when the picture is one of the two frames as it is (a view of one
// frame, the program's or the exact trace, nothing laid over): a picture of
// colour indices.
bool ShowsFrameAsIs(const State& state);
// The colour indices shown when ShowsFrameAsIs: 320 × 200.
const uint8_t* ShownFrame(const State& state, const FrameTraces& traces);

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows top to bottom
};

// What is laid over a 320 × 200 frame of a picture (what it shows: Shown, explore/views.h).
struct Overlays {
  bool grid = false, blocks = false;
  int blockSize = 8;  // the recipe's blocks, which the grid and edges follow
};

// Draws the frame `shown` with its top-left corner at (left, top) of
// `picture` (sized), and the overlays over it.
void DrawFrame(Shown shown, const FrameTraces& traces, const PaletteTable& palette, const Overlays& overlays,
               Picture* picture, int left, int top);

// The picture for `state` from its frame's traces (TraceExact needed unless
// the view is Program, and Measure for the heat map), its colours through
// `palette` (6-bit components expanded as a screenshot expands them).
void ComposePicture(const State& state, const FrameTraces& traces, const PaletteTable& palette,
                    Picture* picture);

// Where the exact trace at its own size goes for `state` (draw::Detail): the
// picture's columns it covers (the exact view's 320, the split's right
// half), and its size in pixels, those columns' on a display of
// `displayWidth` × `displayHeight` (the given size's when the state gives
// one). None for the picture's size, a display of no size, the other views,
// or the ray grid or the block edges laid over it (they are the
// program's, drawn on the picture).
struct DetailPlace {
  int x = 0, columns = 0;
  int width = 0, height = 0;
  bool operator==(const DetailPlace&) const = default;
};
std::optional<DetailPlace> DetailFor(const State& state, int displayWidth, int displayHeight);

// The exact trace of the frame for time `t` at `width` × `height` (each up to
// render::kMaxExactWidth, kMaxExactHeight), on every core, its colours
// through `texture` and `palette` as ComposePicture's, into `rgb`.
void TraceDetail(double t, const render::TracerConfig& config, SegBuffer texture, const PaletteTable& palette,
                 int width, int height, std::vector<uint8_t>* rgb);
// Marks picture pixel (x, y) for a display: a cross-hair whose arms stop
// two pixels short of it, so that the pixel itself stays as it is.
void MarkPixel(Picture* picture, int x, int y);
// The same cross-hair at the scale of a block of `width` × `height` pixels
// with its top-left corner at (left, top) (one frame pixel on a picture
// drawn larger): arms as thick as the block, a block's gap clear of it and
// three blocks long, the block itself as it is. MarkPixel is a 1 × 1 block.
void MarkBlock(Picture* picture, int left, int top, int width, int height);


}  // namespace explore
