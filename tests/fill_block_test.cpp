// The block interpolators: which texel each pixel of a block shows, given
// the block's four corner coordinates, and which bytes a block writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "render/block_interpolator.h"
#include "render/fill.h"
#include "render/fixed_point.h"
#include "render/grid_cell.h"

namespace render {
namespace {

struct Interpolator {
  std::string name;
  CellFormat format;
  int size;  // pixels per block side
  BlockInterpolator fill;
};
// A fill's reference interpolator on the grid of blocks of `size`.
Interpolator Of(BlockFill fill, int16_t size) {
  return Interpolator{std::string(FillOf(fill).word) + (size == 8 ? " 8x8" : " 4x4"), CellsOf(fill), size,
                      ReferenceBlocks(fill, size)};
}
const Interpolator kSeparate8x8 = Of(BlockFill::kSeparate, 8);
const Interpolator kBytes4x4 = Of(BlockFill::kBytes, 4);
const Interpolator kPackedAngleLow8x8 = Of(BlockFill::kPackedAngleLow, 8);
const Interpolator kPackedDepthLow8x8 = Of(BlockFill::kPackedDepthLow, 8);
const Interpolator kPackedBorrow8x8 = Of(BlockFill::kPackedBorrow, 8);
// The same fills on the grid of the other block size.
const Interpolator kSeparate4x4 = Of(BlockFill::kSeparate, 4);
const Interpolator kBytes8x8 = Of(BlockFill::kBytes, 8);
const Interpolator kPackedAngleLow4x4 = Of(BlockFill::kPackedAngleLow, 4);
const Interpolator kPackedDepthLow4x4 = Of(BlockFill::kPackedDepthLow, 4);
const Interpolator kPackedBorrow4x4 = Of(BlockFill::kPackedBorrow, 4);
// Every fill on both grids.
const std::vector<Interpolator> kAll = [] {
  std::vector<Interpolator> all;
  for (const FillRow& row : kFills) {
    for (const int16_t size : {int16_t(8), int16_t(4)}) all.push_back(Of(row.fill, size));
  }
  return all;
}();

// The bytes from one grid row to the next on the interpolator's grid.
uint16_t RowBytes(const Interpolator& interp) {
  return GridRowBytes(320 / interp.size + 1, interp.format);
}

// A corner's coordinates: 8.8 values, or whole bytes for the 4 × 4 cells.
struct Coord {
  uint16_t angle, depth;
};

// A texel as (texture row, texture column) = (angle byte, depth byte).
struct Texel {
  int row, col;
  bool operator==(const Texel&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Texel& t) {
  return os << std::hex << "(" << t.row << ", " << t.col << ")";
}

using Block = std::vector<std::vector<Texel>>;  // [row][column] of the block

struct Position {
  int16_t col, row;
};

// One block drawn on buffers that make mistakes visible: the grid is full of
// noise apart from the four corner cells, and the texture is drawn twice,
// once holding each texel's row and once its column.
class BlockFixture {
 public:
  BlockFixture(const Interpolator& interp, Position at) : interp_(interp), at_(at) {
    uint32_t seed = 12345;
    for (uint8_t& byte : grid_) byte = uint8_t((seed = seed * 1103515245 + 12345) >> 16);
  }

  void SetCorners(Coord tl, Coord tr, Coord bl, Coord br) {
    const uint16_t w = CellBytes(interp_.format), rowBytes = RowBytes(interp_);
    const uint16_t cell = uint16_t(at_.row * rowBytes + at_.col * w);
    Store(cell, tl);
    Store(uint16_t(cell + w), tr);
    Store(uint16_t(cell + rowBytes), bl);
    Store(uint16_t(cell + rowBytes + w), br);
  }

  // Fills the texture with texel(offset) and draws the block into a frame
  // filled with `background`.
  void Draw(const std::function<uint8_t(int offset)>& texel, uint8_t background) {
    for (int k = 0; k < int(kSegBytes); ++k) texture_[k] = texel(k);
    frame_.assign(kSegBytes, background);
    const SegBuffer t{texture_.data()}, g{grid_.data()}, f{frame_.data()};
    std::visit(
        [&](auto fill) {
          if constexpr (std::is_same_v<decltype(fill), FillBlockAtOffsets>) {
            fill(t, g, uint16_t(at_.row * RowBytes(interp_) + at_.col * 4), f,
                 uint16_t((at_.row * 320 + at_.col) * interp_.size));
          } else {
            fill(at_.col, at_.row, t, g, f);
          }
        },
        interp_.fill);
  }

  uint8_t Pixel(int c, int r) const {
    return frame_[(at_.row * interp_.size + r) * 320 + at_.col * interp_.size + c];
  }
  bool InBlock(int offset) const {
    const int x = offset % 320 - at_.col * interp_.size, y = offset / 320 - at_.row * interp_.size;
    return offset < 64000 && x >= 0 && x < interp_.size && y >= 0 && y < interp_.size;
  }

  Block Texels() {
    const int n = interp_.size;
    Block block(n, std::vector<Texel>(n));
    Draw([](int k) { return uint8_t(k >> 8); }, 0);
    for (int r = 0; r < n; ++r) for (int c = 0; c < n; ++c) block[r][c].row = Pixel(c, r);
    Draw([](int k) { return uint8_t(k); }, 0);
    for (int r = 0; r < n; ++r) for (int c = 0; c < n; ++c) block[r][c].col = Pixel(c, r);
    return block;
  }

  const std::vector<uint8_t>& frame() const { return frame_; }

 private:
  void Store(uint16_t offset, Coord c) {
    const SegBuffer g{grid_.data()};
    switch (interp_.format) {
      case CellFormat::kAngleLow: g.Write32(offset, uint32_t(c.depth) << 16 | c.angle); break;
      case CellFormat::kDepthLow: g.Write32(offset, uint32_t(c.angle) << 16 | c.depth); break;
      case CellFormat::kBytes: g.Write16(offset, uint16_t(c.depth << 8 | c.angle)); break;
    }
  }

  const Interpolator& interp_;
  Position at_;
  std::vector<uint8_t> texture_ = std::vector<uint8_t>(kSegBytes);
  std::vector<uint8_t> grid_ = std::vector<uint8_t>(kSegBytes);
  std::vector<uint8_t> frame_;
};

Block DrawTexels(const Interpolator& interp, Position at, Coord tl, Coord tr, Coord bl, Coord br) {
  BlockFixture fixture(interp, at);
  fixture.SetCorners(tl, tr, bl, br);
  return fixture.Texels();
}

// A middle block and the last block of the frame.
Position Positions(const Interpolator& interp, int k) {
  return k == 0 ? Position{3, 2} : Position{int16_t(320 / interp.size - 1), int16_t(200 / interp.size - 1)};
}

using Expectation = Texel (*)(int c, int r);

void ExpectBlock(const Interpolator& interp, Coord tl, Coord tr, Coord bl, Coord br,
                 Expectation expect, const std::string& label) {
  for (int k = 0; k < 2; ++k) {
    const Position at = Positions(interp, k);
    const Block block = DrawTexels(interp, at, tl, tr, bl, br);
    for (int r = 0; r < interp.size; ++r) {
      for (int c = 0; c < interp.size; ++c) {
        ASSERT_EQ(block[r][c], expect(c, r)) << label << ", " << interp.name << " block (" << at.col
                                             << ", " << at.row << ") pixel (" << c << ", " << r << ")";
      }
    }
  }
}

// Every interpolator writes each pixel of its block and no other byte, at
// the first, a middle and the last block of the frame.
TEST(FillBlockTest, DrawsExactlyItsBlock) {
  for (const Interpolator& each : kAll) {
    const Interpolator* interp = &each;
    const int cols = 320 / interp->size, rows = 200 / interp->size;
    for (Position at : {Position{0, 0}, Position{7, 5}, Position{int16_t(cols - 1), int16_t(rows - 1)}}) {
      BlockFixture fixture(*interp, at);
      fixture.Draw([](int) { return uint8_t(0x55); }, 0xAA);
      for (int offset = 0; offset < int(kSegBytes); ++offset) {
        ASSERT_EQ(fixture.frame()[offset], fixture.InBlock(offset) ? 0x55 : 0xAA)
            << interp->name << " block (" << at.col << ", " << at.row << ") offset " << offset;
      }
    }
  }
}

TEST(FillBlockTest, EqualCornersGiveOneTexel) {
  for (const Interpolator& each : kAll) {
    const Interpolator* interp = &each;
    const Coord c = interp->format == CellFormat::kBytes ? Coord{0xC3, 0x5A} : Coord{0xC3F7, 0x5AFF};
    ExpectBlock(*interp, c, c, c, c, [](int, int) { return Texel{0xC3, 0x5A}; }, "equal corners");
  }
}

// Pixel (c, r) has TL + r × v + c × (h + r × dh) for each coordinate; here
// angle h = 20h, v = 8, dh = 1 and depth h = 10h, v = 100h, dh = 2. No
// addition carries and no subtraction borrows, so all 8 × 8 variants agree.
TEST(FillBlockTest, BilinearSteps) {
  const Expectation expect = [](int c, int r) {
    const int angle = 0x1000 + r * 8 + c * (0x20 + r);
    const int depth = 0x2000 + r * 0x100 + c * (0x10 + 2 * r);
    return Texel{angle >> 8 & 0xFF, depth >> 8 & 0xFF};
  };
  for (const Interpolator* interp : {&kSeparate8x8, &kPackedAngleLow8x8, &kPackedDepthLow8x8, &kPackedBorrow8x8}) {
    ExpectBlock(*interp, {0x1000, 0x2000}, {0x1100, 0x2080}, {0x1040, 0x2800}, {0x1180, 0x2900},
                expect, "bilinear");
  }
  // Spot values: pixel (7, 7) has angle 1149h and depth 27D2h.
  EXPECT_EQ(expect(7, 7), (Texel{0x11, 0x27}));
  EXPECT_EQ(expect(0, 7), (Texel{0x10, 0x27}));
}

// The eighth of a difference rounds towards minus infinity: −7 gives a step
// of −1, +7 a step of 0.
TEST(FillBlockTest, EighthOfSmallDifferences) {
  ExpectBlock(kSeparate8x8, {0x1000, 0x2000}, {0x0FF9, 0x2007}, {0x1000, 0x2000}, {0x0FF9, 0x2007},
              [](int c, int) { return Texel{c == 0 ? 0x10 : 0x0F, 0x20}; }, "differences of -7 and +7");
}

// Corners on both sides of the texture's seam interpolate the short way.
TEST(FillBlockTest, AngleAcrossTheSeam) {
  const Expectation fourAndFour = [](int c, int) { return Texel{c < 4 ? 0xFF : 0x00, 0x40}; };
  for (const Interpolator* interp : {&kSeparate8x8, &kPackedAngleLow8x8, &kPackedDepthLow8x8, &kPackedBorrow8x8}) {
    ExpectBlock(*interp, {0xFF00, 0x4000}, {0x0100, 0x4000}, {0xFF00, 0x4000}, {0x0100, 0x4000},
                fourAndFour, "seam FF00h to 0100h");
  }
  // FF80h, FFA0h, ..., 0060h along each row.
  ExpectBlock(kSeparate8x8, {0xFF80, 0x4000}, {0x0080, 0x4000}, {0xFF80, 0x4000}, {0x0080, 0x4000},
              fourAndFour, "seam FF80h to 0080h");
}

// Where the packed interpolators part from the separate accumulators: the
// carry out of the depth half into the angle half (packed-depth-low,
// packed-angle-low)
// and the borrow of the packed differences (packed borrow).
TEST(FillBlockTest, CarryAndBorrowBetweenPackedHalves) {
  struct Case {
    const char* name;
    Coord tl, tr, bl, br;
    Expectation separate, carry, borrow;
  };
  const Case cases[] = {
      {"negative depth step along the rows", {0x10FC, 0x8000}, {0x10FC, 0x7F00}, {0x10FC, 0x8000},
       {0x10FC, 0x7F00},
       [](int c, int) { return c == 0 ? Texel{0x10, 0x80} : Texel{0x10, 0x7F}; },
       [](int c, int) { return c == 0 ? Texel{0x10, 0x80} : Texel{c < 4 ? 0x10 : 0x11, 0x7F}; },
       [](int c, int) { return c == 0 ? Texel{0x10, 0x80} : Texel{0x10, 0x7F}; }},
      {"negative depth step down the left edge", {0x30FA, 0x8000}, {0x30FA, 0x8000},
       {0x30FA, 0x7F00}, {0x30FA, 0x7F00},
       [](int, int r) { return r == 0 ? Texel{0x30, 0x80} : Texel{0x30, 0x7F}; },
       [](int, int r) { return r == 0 ? Texel{0x30, 0x80} : Texel{r < 6 ? 0x30 : 0x31, 0x7F}; },
       [](int, int r) { return r == 0 ? Texel{0x30, 0x80} : Texel{0x30, 0x7F}; }},
      {"depth passing FFFFh upward", {0x20FF, 0xFF80}, {0x20FF, 0x0380}, {0x20FF, 0xFF80},
       {0x20FF, 0x0380},
       [](int c, int) { return Texel{0x20, (0xFF + (c + 1) / 2) & 0xFF}; },
       [](int c, int) { return Texel{c == 0 ? 0x20 : 0x21, (0xFF + (c + 1) / 2) & 0xFF}; },
       [](int c, int) { return Texel{0x20, (0xFF + (c + 1) / 2) & 0xFF}; }},
      {"differences of -1", {0x5000, 0x6000}, {0x4FFF, 0x5FFF}, {0x5000, 0x6000}, {0x4FFF, 0x5FFF},
       [](int c, int) { return c == 0 ? Texel{0x50, 0x60} : Texel{0x4F, 0x5F}; },
       [](int c, int) { return c == 0 ? Texel{0x50, 0x60} : Texel{0x50, 0x5F}; },
       [](int c, int) { return c == 0 ? Texel{0x50, 0x60} : Texel{0x50, 0x5F}; }},
  };
  for (const Case& k : cases) {
    ExpectBlock(kSeparate8x8, k.tl, k.tr, k.bl, k.br, k.separate, k.name);
    ExpectBlock(kPackedAngleLow8x8, k.tl, k.tr, k.bl, k.br, k.carry, k.name);
    ExpectBlock(kPackedDepthLow8x8, k.tl, k.tr, k.bl, k.br, k.carry, k.name);
    ExpectBlock(kPackedBorrow8x8, k.tl, k.tr, k.bl, k.br, k.borrow, k.name);
  }
}

// Over many blocks of random corners: the packed interpolators show
// tunnel1's texture column everywhere and at most move to a neighbouring
// texture row (the next one through carries; next or previous through
// borrows); the angle-low and depth-low cell layouts draw the same pixels.
TEST(FillBlockTest, PackedInterpolatorsStayWithinARowOfTheSeparateOne) {
  uint32_t seed = 99;
  const auto next = [&seed] { return uint16_t((seed = seed * 1664525 + 1013904223) >> 16); };
  int carried = 0, borrowedDown = 0;
  for (int n = 0; n < 300; ++n) {
    Coord k[4];
    for (Coord& c : k) c = Coord{next(), next()};
    if (n % 2) {  // nearby corners, as a traced grid has them
      for (int i = 1; i < 4; ++i) k[i] = Coord{uint16_t(k[0].angle + (next() & 0x7FF) - 0x400),
                                               uint16_t(k[0].depth + (next() & 0x7FF) - 0x400)};
    }
    const Position at{11, 9};
    const Block separate = DrawTexels(kSeparate8x8, at, k[0], k[1], k[2], k[3]);
    const Block angleLow = DrawTexels(kPackedAngleLow8x8, at, k[0], k[1], k[2], k[3]);
    const Block packed = DrawTexels(kPackedDepthLow8x8, at, k[0], k[1], k[2], k[3]);
    const Block borrow = DrawTexels(kPackedBorrow8x8, at, k[0], k[1], k[2], k[3]);
    ASSERT_EQ(angleLow, packed) << "corners " << n;
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        const Texel s = separate[r][c];
        const Texel up{(s.row + 1) & 0xFF, s.col}, down{(s.row + 255) & 0xFF, s.col};
        ASSERT_TRUE(packed[r][c] == s || packed[r][c] == up) << "corners " << n << " pixel (" << c << ", " << r << ")";
        ASSERT_TRUE(borrow[r][c] == s || borrow[r][c] == up || borrow[r][c] == down)
            << "corners " << n << " pixel (" << c << ", " << r << ")";
        carried += packed[r][c] == up;
        borrowedDown += borrow[r][c] == down;
      }
    }
    ASSERT_EQ(packed[0][0], separate[0][0]);
  }
  EXPECT_GT(carried, 0);  // the sample does exercise the coupling
  EXPECT_GT(borrowedDown, 0);
}

// The fine-grid interpolator: whole-byte corners, steps from WrapDelta.
TEST(FillBlockTest, FineGridBlocks) {
  struct Case {
    const char* name;
    Coord tl, tr, bl, br;
    Expectation expect;
  };
  const Case cases[] = {
      {"seam", {250, 10}, {6, 10}, {250, 14}, {6, 14},
       [](int c, int r) { return Texel{(250 + 3 * c) & 0xFF, 10 + r}; }},
      {"half turn upward", {0, 9}, {128, 9}, {0, 9}, {128, 9},
       [](int c, int) { return Texel{32 * c, 9}; }},
      {"half turn from 128", {128, 9}, {0, 9}, {128, 9}, {0, 9},
       [](int c, int) { return Texel{128 + 32 * c, 9}; }},
      {"bilinear", {0, 0}, {8, 0}, {0, 16}, {16, 16},
       [](int c, int r) {
         static const int kAngles[4][4] = {{0, 2, 4, 6}, {0, 2, 5, 7}, {0, 3, 6, 9}, {0, 3, 7, 10}};
         return Texel{kAngles[r][c], 4 * r};
       }},
  };
  for (const Case& k : cases) ExpectBlock(kBytes4x4, k.tl, k.tr, k.bl, k.br, k.expect, k.name);
}

// A fill on the grid of the other block size divides its steps by that
// block's width: the 8.8 fills step a quarter of each difference over a
// 4 × 4 block, the byte fill an eighth over an 8 × 8 one, and both still go
// the short way round the seam. Corners chosen so that no division rounds:
// pixel (c, r) lies at TL + c/w × (TR − TL) + r/w × (BL − TL) + c·r/w² ×
// (BR − BL − TR + TL) exactly.
TEST(FillBlockTest, FillsOnTheOtherBlockSize) {
  struct Case {
    const char* name;
    const Interpolator* interp;
    Coord tl, tr, bl, br;
    Expectation expect;
  };
  // Angle 1000h + 40h·c + 80h·r + 10h·c·r; depth 2000h + 100h·c − 40h·r.
  const Expectation bilinear4 = [](int c, int r) {
    const int angle = 0x1000 + 0x40 * c + 0x80 * r + 0x10 * c * r;
    const int depth = 0x2000 + 0x100 * c - 0x40 * r;
    return Texel{angle >> 8, depth >> 8};
  };
  const Coord tl{0x1000, 0x2000}, tr{0x1100, 0x2400}, bl{0x1200, 0x1F00}, br{0x1400, 0x2300};
  const Expectation seam4 = [](int c, int) { return Texel{c < 2 ? 0xFF : 0x00, 0x40}; };
  const Case cases[] = {
      {"bilinear", &kSeparate4x4, tl, tr, bl, br, bilinear4},
      {"bilinear", &kPackedAngleLow4x4, tl, tr, bl, br, bilinear4},
      {"bilinear", &kPackedDepthLow4x4, tl, tr, bl, br, bilinear4},
      {"bilinear", &kPackedBorrow4x4, tl, tr, bl, br, bilinear4},
      {"seam FF00h to 0100h", &kSeparate4x4, {0xFF00, 0x4000}, {0x0100, 0x4000},
       {0xFF00, 0x4000}, {0x0100, 0x4000}, seam4},
      {"seam FF00h to 0100h", &kPackedDepthLow4x4, {0xFF00, 0x4000}, {0x0100, 0x4000},
       {0xFF00, 0x4000}, {0x0100, 0x4000}, seam4},
      // The eighth of 8 texels is one texel a pixel, of 24 three: the step
      // grows by 2 texels over the 8 rows, 40h a row in 8.8.
      {"bytes bilinear", &kBytes8x8, {0, 0}, {8, 0}, {0, 16}, {24, 16},
       [](int c, int r) { return Texel{(0x100 * c + 0x40 * c * r) >> 8, 2 * r}; }},
      {"bytes seam", &kBytes8x8, {250, 10}, {2, 10}, {250, 10}, {2, 10},
       [](int c, int) { return Texel{(250 + c) & 0xFF, 10}; }},
      {"bytes half turn", &kBytes8x8, {0, 9}, {128, 9}, {0, 9}, {128, 9},
       [](int c, int) { return Texel{16 * c, 9}; }},
  };
  for (const Case& k : cases) ExpectBlock(*k.interp, k.tl, k.tr, k.bl, k.br, k.expect, k.name);
}

// Where the packed fills on the fine grid part from the separate one, as on
// the coarse grid: a depth step of −1/4 texel (FFC0h) carries one into the
// angle half at every pixel, which the packed differences' borrow takes
// back.
TEST(FillBlockTest, CarryBetweenPackedHalvesOnTheFineGrid) {
  const Coord tl{0x10FE, 0x8000}, tr{0x10FE, 0x7F00};
  const Expectation separate = [](int c, int) { return Texel{0x10, c == 0 ? 0x80 : 0x7F}; };
  const Expectation carry = [](int c, int) {
    return c == 0 ? Texel{0x10, 0x80} : Texel{c < 2 ? 0x10 : 0x11, 0x7F};
  };
  ExpectBlock(kSeparate4x4, tl, tr, tl, tr, separate, "negative depth step");
  ExpectBlock(kPackedAngleLow4x4, tl, tr, tl, tr, carry, "negative depth step");
  ExpectBlock(kPackedDepthLow4x4, tl, tr, tl, tr, carry, "negative depth step");
  ExpectBlock(kPackedBorrow4x4, tl, tr, tl, tr, separate, "negative depth step");
}

}  // namespace
}  // namespace render
