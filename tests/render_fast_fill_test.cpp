// The block interpolators in SSE2 lanes against the reference ones: the same
// bytes of the frame for random corners anywhere in the buffers, and the
// same whole frames over thousands of frames of every deliverable; and the
// portable frame pass against the reference interpolators.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <optional>
#include <vector>

#include "cpu/simd.h"
#include "render/block_interpolator.h"
#include "render/fill.h"
#include "render/passes/blocks_portable.h"
#include "render/passes/blocks_sse2.h"
#include "render/passes/choose.h"
#include "render/passes/rows_4x4_sse2.h"
#include "render/passes/tables_avx2.h"
#include "render/passes/tables_wasm.h"
#include "render/passes/windows_avx512.h"
#include "render/recipe.h"
#include "render/trace_grid.h"
#include "render/tracer_config.h"

namespace render {
namespace {

#if defined(TUNNEL_FILL_BLOCK_SSE2)

struct Pair {
  const char* name;
  const TracerConfig* config;
  std::optional<BlockInterpolator> fast;  // none on the fine grid, whose blocks only whole-frame passes draw
  BlockInterpolator reference;
};
// A configuration's blocks in SSE2 lanes (kFillBlocks8x8Sse2) and its
// fill's reference interpolator.
Pair PairOf(const char* name, const TracerConfig* config) {
  return Pair{name, config,
              config->blockSize == 8 ? std::optional(kFillBlocks8x8Sse2[size_t(config->fill)]) : std::nullopt,
              ReferenceBlocks(config->fill, config->blockSize)};
}
const Pair kPairs[] = {
    PairOf("tunnel1", &kTunnel1Tracer), PairOf("tunnel2", &kTunnel2Tracer),
    PairOf("tunnel3", &kTunnel3Tracer), PairOf("tunnel4", &kTunnel4Tracer),
    PairOf("tunnel5", &kTunnel5Tracer),
};
// The SIMD interpolator of a fill on the other grid, which the passes fall
// back on for the blocks they cannot look up.
const TracerConfig kCoarseBytes =
    TracerFor({GridSize::kCoarse, RayKind::kCast, AngleBase::kGrow, BlockFill::kBytes});
const Pair kCoarseBytesPair = PairOf("coarse,cast,grow,bytes", &kCoarseBytes);

uint32_t g_seed = 4711;
uint8_t RandomByte() { return uint8_t((g_seed = g_seed * 1103515245 + 12345) >> 16); }
uint16_t RandomWord() { return uint16_t(RandomByte() << 8 | RandomByte()); }

struct Buffers {
  std::vector<uint8_t> texture = std::vector<uint8_t>(kSegBytes);
  std::vector<uint8_t> grid = std::vector<uint8_t>(kSegBytes);
  std::vector<uint8_t> frame = std::vector<uint8_t>(kSegBytes, 0xAA);
  SegBuffer Texture() { return SegBuffer{texture.data()}; }
  SegBuffer Grid() { return SegBuffer{grid.data()}; }
  SegBuffer Frame() { return SegBuffer{frame.data()}; }
};

// One block drawn by `fill`: at block (col, row), or at the two offsets.
void Draw(const BlockInterpolator& fill, Buffers& b, int16_t col, int16_t row, uint16_t cellOffset,
          uint16_t pixelOffset) {
  std::visit(
      [&](auto f) {
        if constexpr (std::is_same_v<decltype(f), FillBlockAtOffsets>) {
          f(b.Texture(), b.Grid(), cellOffset, b.Frame(), pixelOffset);
        } else {
          f(col, row, b.Texture(), b.Grid(), b.Frame());
        }
      },
      fill);
}

// Random texture and grid bytes; corners either unrelated or close to each
// other as a traced grid has them, and blocks anywhere, including those
// that wrap round the end of a buffer.
TEST(RenderFastFillTest, BlocksEqualTheReference) {
  Buffers fast, reference;
  for (uint8_t& t : fast.texture) t = RandomByte();
  reference.texture = fast.texture;
  std::vector<Pair> pairs(std::begin(kPairs), std::end(kPairs));
  pairs.push_back(kCoarseBytesPair);
  for (const Pair& p : pairs) {
    if (!p.fast) continue;
    const uint16_t cellBytes = CellBytes(p.config->cellFormat);
    for (uint8_t& g : fast.grid) g = RandomByte();
    for (int n = 0; n < 4000; ++n) {
      const bool anywhere = n % 5 == 4;  // else a block of the frame
      const int16_t col = int16_t(anywhere ? RandomWord() : RandomByte() % p.config->BlockCols());
      const int16_t row = int16_t(anywhere ? RandomWord() : RandomByte() % p.config->BlockRows());
      const int16_t size = p.config->blockSize;
      const uint16_t cellOffset = n % 3 ? uint16_t(row * 256 + col * cellBytes) : RandomWord();
      const uint16_t pixelOffset = n % 3 ? uint16_t((row * 320 + col) * size) : RandomWord();
      // The four corners: unrelated, or near the top-left one as a traced
      // grid has them.
      SegBuffer g = fast.Grid();
      const uint16_t cell = std::holds_alternative<FillBlockAtOffsets>(*p.fast)
                                ? cellOffset : uint16_t(row * 256 + col * cellBytes);
      g.Write32(cell, uint32_t(RandomWord()) << 16 | RandomWord());
      for (uint16_t corner : {cellBytes, uint16_t(256), uint16_t(256 + cellBytes)}) {
        const uint16_t at = uint16_t(cell + corner);
        if (n % 2 == 0) {
          g.Write32(at, uint32_t(RandomWord()) << 16 | RandomWord());
        } else if (cellBytes == 2) {  // each byte within 8 of the top-left's
          const uint16_t tl = g.Read16(cell);
          g.Write16(at, uint16_t(uint8_t(tl >> 8) + RandomByte() % 17 - 8) << 8 |
                            uint8_t(tl + RandomByte() % 17 - 8));
        } else {  // each half within 8 texels of the top-left's
          const uint32_t tl = g.Read32(cell);
          const auto near = [](uint16_t v) { return uint16_t(v + (RandomByte() << 4) - 0x800); };
          g.Write32(at, uint32_t(near(uint16_t(tl >> 16))) << 16 | near(uint16_t(tl)));
        }
      }
      reference.grid = fast.grid;
      Draw(*p.fast, fast, col, row, cellOffset, pixelOffset);
      Draw(p.reference, reference, col, row, cellOffset, pixelOffset);
      ASSERT_EQ(fast.frame, reference.frame)
          << p.name << " block " << n << " (" << col << ", " << row << ") offsets " << cellOffset
          << ", " << pixelOffset;
    }
  }
}

// Blocks whose last pixel is the buffer's last byte, and the first ones
// past it, which wrap round to its start.
TEST(RenderFastFillTest, BlocksAtTheEndOfTheFrameBuffer) {
  struct Case {
    const Pair* pair;
    int16_t col, row;    // for the interpolators that take block indexes
    uint16_t pixelOffset;  // for those that take offsets
  };
  const Case cases[] = {
      {&kPairs[0], 231, 24, 0}, {&kPairs[0], 232, 24, 0},  // pixels from 63288, 63296
      {&kPairs[2], 0, 0, 63288}, {&kPairs[2], 0, 0, 63289}, {&kPairs[3], 0, 0, 63288},
      {&kPairs[3], 0, 0, 63289}, {&kPairs[4], 0, 0, 63288}, {&kPairs[4], 0, 0, 65535},
      {&kCoarseBytesPair, 231, 24, 0}, {&kCoarseBytesPair, 232, 24, 0},
  };
  Buffers fast, reference;
  for (uint8_t& t : fast.texture) t = RandomByte();
  for (uint8_t& g : fast.grid) g = RandomByte();
  reference.texture = fast.texture;
  reference.grid = fast.grid;
  for (const Case& c : cases) {
    Draw(*c.pair->fast, fast, c.col, c.row, 0x1234, c.pixelOffset);
    Draw(c.pair->reference, reference, c.col, c.row, 0x1234, c.pixelOffset);
    ASSERT_EQ(fast.frame, reference.frame) << c.pair->name << " block (" << c.col << ", " << c.row
                                           << ") pixel offset " << c.pixelOffset;
  }
}

// The whole-frame passes this processor can draw a configuration's blocks
// with: the SIMD blocks in one loop, and the texture windows, tables and
// rows where it has their lanes. DrawBlocks picks one; each is checked here
// whichever it picks.
std::vector<NamedPass> PassesFor(const TracerConfig& config) {
  std::vector<NamedPass> passes;
  const struct {
    FramePass (*passFor)(BlockFill, int16_t);
    const char* name;
  } kPasses[] = {{FramePassSse2, "SIMD blocks"},
                 {WindowPassFor, "texture windows"},
                 {ShufflePassFor, "texture tables"},
                 {SwizzlePassFor, "swizzled tables"},
                 {RowPass4x4For, "rows of blocks"}};
  for (const auto& pass : kPasses) {
    if (const FramePass draw = pass.passFor(config.fill, config.blockSize)) passes.push_back({draw, pass.name});
  }
  return passes;
}

// Whole frames of frames 1 to 2000: the deliverable's block pass against the
// same pass with the reference interpolator, on the grid it traced.
TEST(RenderFastFillTest, FramesEqualTheReferenceOverAFlight) {
  Buffers fast, reference;
  for (uint8_t& t : fast.texture) t = RandomByte();
  reference.texture = fast.texture;
  for (const Pair& p : kPairs) {
    for (int n = 1; n <= 2000; ++n) {
      TraceCells(n * 0.02, *p.config, fast.Grid());
      reference.grid = fast.grid;
      DrawReferenceBlocks(*p.config, reference.Texture(), reference.Grid(), reference.Frame());
      DrawBlocks(*p.config, fast.Texture(), fast.Grid(), fast.Frame());
      ASSERT_EQ(fast.frame, reference.frame) << p.name << " frame " << n;
      for (const NamedPass& pass : PassesFor(*p.config)) {
        std::fill(fast.frame.begin(), fast.frame.end(), uint8_t(0xAA));
        pass.draw(fast.Texture(), fast.Grid(), fast.Frame());
        ASSERT_EQ(fast.frame, reference.frame) << p.name << " " << pass.name << " frame " << n;
      }
    }
  }
}

// Whole frames from grids whose neighbouring cells lie a few texels apart,
// as a traced grid has them but spread over every size of texture window,
// with the corners near the end of a texture row and of the texture.
TEST(RenderFastFillTest, FramesFromNearbyCornersEqualTheReference) {
  Buffers fast, reference;
  for (uint8_t& t : fast.texture) t = RandomByte();
  reference.texture = fast.texture;
  for (const Pair& p : kPairs) {
    const TracerConfig& config = *p.config;
    for (int n = 0; n < 300; ++n) {
      // Spread per cell, in 1/256 texel: up to 1/2, 2, 8 and 32 texels; in
      // every seventh grid the angles within 1/4 or 1 texel and the depths
      // up to 32, 64 or 96 texels (blocks one to four rows tall and up to
      // 256 columns wide). Byte cells keep the whole texels.
      const bool flat = n % 7 == 6;
      const int spread = 0x80 << 2 * (n % 4);
      const int angleSpread = flat ? 0x40 << 2 * (n % 2) : spread;
      const int depthSpread = flat ? 0x2000 * (1 + n % 3) : spread;
      const uint16_t baseAngle = n % 3 == 0 ? uint16_t(0xFF00 + RandomByte()) : RandomWord();
      const uint16_t baseDepth = n % 5 == 0 ? uint16_t(0xF000 + RandomWord() % 0x1000) : RandomWord();
      SegBuffer g = fast.Grid();
      for (int i = 0; i < config.GridRows(); ++i) {
        for (int j = 0; j < config.GridCols(); ++j) {
          const auto near = [&](uint16_t base, int spread) {
            return uint16_t(base + (int(RandomWord()) % (2 * spread + 1)) - spread);
          };
          const uint16_t angle = near(baseAngle, angleSpread), depth = near(baseDepth, depthSpread);
          const uint16_t at = uint16_t(i * config.RowBytes() + j * CellBytes(config.cellFormat));
          if (config.cellFormat == CellFormat::kBytes) {
            g.Write16(at, uint16_t((depth >> 8) << 8 | angle >> 8));
          } else {
            g.Write32(at, config.cellFormat == CellFormat::kAngleLow
                              ? uint32_t(depth) << 16 | angle
                              : uint32_t(angle) << 16 | depth);
          }
        }
      }
      reference.grid = fast.grid;
      DrawReferenceBlocks(*p.config, reference.Texture(), reference.Grid(), reference.Frame());
      DrawBlocks(*p.config, fast.Texture(), fast.Grid(), fast.Frame());
      ASSERT_EQ(fast.frame, reference.frame) << p.name << " grid " << n;
      for (const NamedPass& pass : PassesFor(*p.config)) {
        std::fill(fast.frame.begin(), fast.frame.end(), uint8_t(0xAA));
        pass.draw(fast.Texture(), fast.Grid(), fast.Frame());
        ASSERT_EQ(fast.frame, reference.frame) << p.name << " " << pass.name << " grid " << n;
      }
    }
  }
}

// The portable frame pass (which processors without these lanes draw with)
// against the reference interpolators block by
// block, over frames of a flight of every deliverable.
TEST(RenderFastFillTest, PortablePassEqualsTheReferenceOverAFlight) {
  std::vector<uint8_t> texture(kSegBytes), grid(kSegBytes);
  std::vector<uint8_t> portable(kSegBytes, 0xAA), reference(kSegBytes, 0xAA);
  for (uint8_t& t : texture) t = RandomByte();
  for (const Pair& p : kPairs) {
    const FramePass pass = PortablePassFor(p.config->fill, p.config->blockSize);
    ASSERT_NE(pass, nullptr);
    for (int n = 1; n <= 500; ++n) {
      TraceCells(n * 0.08, *p.config, SegBuffer{grid.data()});
      pass(SegBuffer{texture.data()}, SegBuffer{grid.data()}, SegBuffer{portable.data()});
      DrawReferenceBlocks(*p.config, SegBuffer{texture.data()}, SegBuffer{grid.data()},
                          SegBuffer{reference.data()});
      ASSERT_EQ(portable, reference) << p.name << " frame " << n;
    }
  }
}

// The fills on the grid of the other block size (recipes), whose only
// interpolators are the reference ones: every pass that draws them against
// those interpolators block by block, over frames of a flight of each camera
// and kind of ray and over grids of corners near each other and unrelated.
TEST(RenderFastFillTest, OtherGridPassesEqualTheReferenceBlockByBlock) {
  using cpu::Simd;
  Buffers fast, reference;
  for (uint8_t& t : fast.texture) t = RandomByte();
  reference.texture = fast.texture;
  for (const char* text :
       {"coarse,cast,grow,bytes", "coarse,normalised,swing,bytes", "fine,cast,grow,separate",
        "fine,normalised,swing,packed-angle-low", "fine,cast,swing,packed-depth-low",
        "fine,normalised,grow,packed-borrow"}) {
    std::string message;
    const TracerConfig config = TracerFor(*ParseRecipe(text, &message));
    const uint16_t cellBytes = CellBytes(config.cellFormat);
    std::vector<NamedPass> passes;
    for (const Simd cap : {Simd::kAvx512, Simd::kAvx2, Simd::kSse2, Simd::kNone}) {
      passes.push_back(PassFor(config.fill, config.blockSize, cap));
      ASSERT_NE(passes.back().draw, nullptr) << text << " cap " << cpu::SimdName(cap);
    }
    for (const NamedPass& pass : PassesFor(config)) passes.push_back(pass);
    for (int n = 0; n < 600; ++n) {
      if (n < 300) {
        TraceCells(n * 0.37, config, fast.Grid());
      } else {  // each cell within `spread` of one base, or (every fifth grid) unrelated
        const int spread = n % 5 == 0 ? 0x8000 : 0x40 << 2 * (n % 4);
        const uint16_t baseAngle = RandomWord(), baseDepth = RandomWord();
        const auto near = [&](uint16_t base) {
          return uint16_t(base + (int(RandomWord()) % (2 * spread + 1)) - spread);
        };
        SegBuffer g = fast.Grid();
        for (int i = 0; i < config.GridRows(); ++i) {
          for (int j = 0; j < config.GridCols(); ++j) {
            const uint16_t at = uint16_t(i * config.RowBytes() + j * cellBytes);
            const uint16_t angle = near(baseAngle), depth = near(baseDepth);
            if (cellBytes == 2) {
              g.Write16(at, uint16_t((depth >> 8) << 8 | angle >> 8));
            } else if (config.cellFormat == CellFormat::kAngleLow) {
              g.Write32(at, uint32_t(depth) << 16 | angle);
            } else {
              g.Write32(at, uint32_t(angle) << 16 | depth);
            }
          }
        }
      }
      reference.grid = fast.grid;
      DrawReferenceBlocks(config, reference.Texture(), reference.Grid(), reference.Frame());
      for (const NamedPass& pass : passes) {
        std::fill(fast.frame.begin(), fast.frame.end(), uint8_t(0xAA));
        pass.draw(fast.Texture(), fast.Grid(), fast.Frame());
        ASSERT_EQ(fast.frame, reference.frame) << text << " " << pass.name << " grid " << n;
      }
    }
  }
}

// Under each TUNNEL_SIMD cap, the pass taken for every program uses no wider
// lanes than the cap allows and draws the reference's frame.
TEST(RenderFastFillTest, TheCapLimitsThePassAndKeepsThePixels) {
  using cpu::Simd;
  const struct {
    Simd cap;
    std::vector<std::string> refused;  // words no chosen pass's name may hold
  } cases[] = {{Simd::kAvx512, {}},
               {Simd::kAvx2, {"AVX-512"}},
               {Simd::kSse2, {"AVX-512", "AVX2"}},
               {Simd::kNone, {"AVX-512", "AVX2", "SSE2", "SIMD"}}};
  Buffers fast, reference;
  for (uint8_t& t : fast.texture) t = RandomByte();
  reference.texture = fast.texture;
  for (const auto& c : cases) {
    for (const Pair& p : kPairs) {
      const NamedPass chosen = PassFor(p.config->fill, p.config->blockSize, c.cap);
      ASSERT_NE(chosen.draw, nullptr) << p.name << " cap " << cpu::SimdName(c.cap);
      for (const std::string& word : c.refused) {
        EXPECT_EQ(std::string(chosen.name).find(word), std::string::npos)
            << p.name << " cap " << cpu::SimdName(c.cap) << ": " << chosen.name;
      }
      TraceCells(7.5, *p.config, fast.Grid());
      reference.grid = fast.grid;
      DrawReferenceBlocks(*p.config, reference.Texture(), reference.Grid(), reference.Frame());
      std::fill(fast.frame.begin(), fast.frame.end(), uint8_t(0xAA));
      chosen.draw(fast.Texture(), fast.Grid(), fast.Frame());
      ASSERT_EQ(fast.frame, reference.frame) << p.name << " " << chosen.name;
    }
  }
  EXPECT_STREQ(PassFor(BlockFill::kSeparate, 8, Simd::kNone).name, "portable blocks");
  EXPECT_STREQ(PassFor(BlockFill::kBytes, 4, Simd::kSse2).name, "rows of 4x4 blocks (SSE2)");
}

#else

TEST(RenderFastFillTest, NoSse2Interpolators) { GTEST_SKIP() << "built without SSE2 lanes"; }

#endif

}  // namespace
}  // namespace render
