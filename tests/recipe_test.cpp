// Recipes: the words, the tracers they make, and the frames those draw,
// every one of them against the reference interpolators block by block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <iterator>
#include <vector>

#include "cpu/simd.h"
#include "render/frame_texels.h"
#include "render/passes/choose.h"
#include "render/program_table.h"
#include "render/recipe.h"
#include "render/trace_grid.h"
#include "tests/checker_texture.h"

namespace render {
namespace {

int ChoiceCount(Ingredient ingredient) { return int(IngredientWords(ingredient).size()); }

std::vector<Recipe> AllRecipes() {
  std::vector<Recipe> all;
  for (int g = 0; g < ChoiceCount(Ingredient::kGrid); ++g)
    for (int r = 0; r < ChoiceCount(Ingredient::kRays); ++r)
      for (int c = 0; c < ChoiceCount(Ingredient::kCamera); ++c)
        for (const FillRow& fill : kFills)
          all.push_back(Recipe{GridSize(g), RayKind(r), AngleBase(c), fill.fill});
  return all;
}

TEST(RecipeTest, WordsNameTheRecipes) {
  const Recipe tunnel3 = kPrograms[2].recipe;
  struct Case {
    const char* text;
    Recipe recipe;
  };
  const Case cases[] = {
      {"tunnel3", tunnel3},
      {"coarse,normalised,swing,packed-angle-low", tunnel3},
      {"swing,packed-angle-low,coarse,normalised", tunnel3},  // any order
      {" fine , cast , grow , bytes ", kPrograms[1].recipe},
      {"fine,normalised,swing,packed-borrow",
       Recipe{GridSize::kFine, RayKind::kNormalised, AngleBase::kSwing, BlockFill::kPackedBorrow}},
  };
  for (const Case& c : cases) {
    std::string message;
    const auto recipe = ParseRecipe(c.text, &message);
    ASSERT_TRUE(recipe) << c.text << ": " << message;
    EXPECT_EQ(*recipe, c.recipe) << c.text;
  }
  EXPECT_EQ(FormatRecipe(tunnel3), "coarse,normalised,swing,packed-angle-low");
}

TEST(RecipeTest, EveryRecipeIsWrittenAndReadBack) {
  std::set<std::string> texts;
  for (const Recipe& recipe : AllRecipes()) {
    const std::string text = FormatRecipe(recipe);
    texts.insert(text);
    std::string message;
    const auto back = ParseRecipe(text, &message);
    ASSERT_TRUE(back) << text << ": " << message;
    EXPECT_EQ(*back, recipe) << text;
  }
  size_t count = 1;
  for (const Ingredient ingredient : kIngredients) count *= size_t(ChoiceCount(ingredient));
  EXPECT_EQ(texts.size(), count);
}

TEST(RecipeTest, BadRecipesSayWhatIsWrongAndNameTheWords) {
  struct Case {
    const char* text;
    const char* says;
  };
  const Case cases[] = {
      {"coarse,cast,grow", "has 3 words, not 4"},
      {"coarse,cast,grow,bytes,swing", "CAMERA twice (grow and swing)"},
      {"coarse,fine,grow,bytes", "GRID twice (coarse and fine)"},
      {"coarse,cast,grow,blocky", "unknown word 'blocky'"},
      {"tunnel0", "unknown word 'tunnel0'"},
      {"Coarse,cast,grow,bytes", "unknown word 'Coarse'"},
      {"coarse,cast,,bytes", "has an empty word"},
      {"", "has an empty word"},
  };
  for (const Case& c : cases) {
    std::string message;
    EXPECT_FALSE(ParseRecipe(c.text, &message)) << c.text;
    EXPECT_NE(message.find(c.says), std::string::npos) << c.text << ": " << message;
    for (const Ingredient ingredient : kIngredients) {
      EXPECT_NE(message.find(IngredientName(ingredient)), std::string::npos) << message;
      for (const std::string_view word : IngredientWords(ingredient)) {
        EXPECT_NE(message.find(word), std::string::npos) << word << " in " << message;
      }
    }
    EXPECT_NE(message.find("tunnel1"), std::string::npos) << message;
  }
}

TEST(RecipeTest, ChoicesGoRoundTheirWords) {
  const Recipe start = kPrograms[0].recipe;
  Recipe r = start;
  std::set<int> fills;
  for (size_t k = 0; k < kFills.size(); ++k) {
    fills.insert(ChoiceOf(r, Ingredient::kFill));
    r = WithNextChoice(r, Ingredient::kFill);
    EXPECT_EQ(r.grid, start.grid);
  }
  EXPECT_EQ(r, start);
  EXPECT_EQ(fills.size(), kFills.size());
  EXPECT_EQ(WithNextChoice(start, Ingredient::kFill, -1).fill, kFills.back().fill);
  EXPECT_EQ(WithNextChoice(start, Ingredient::kGrid).grid, GridSize::kFine);
  EXPECT_EQ(WithNextChoice(WithNextChoice(start, Ingredient::kGrid), Ingredient::kGrid), start);
}

void ExpectSameTracer(const TracerConfig& a, const TracerConfig& b, const std::string& label) {
  EXPECT_EQ(a.blockSize, b.blockSize) << label;
  EXPECT_EQ(a.forwardCol, b.forwardCol) << label;
  EXPECT_EQ(a.forwardRow, b.forwardRow) << label;
  EXPECT_EQ(a.normaliseRays, b.normaliseRays) << label;
  EXPECT_EQ(a.angleBase, b.angleBase) << label;
  EXPECT_EQ(a.cellFormat, b.cellFormat) << label;
  EXPECT_EQ(a.fill, b.fill) << label;
}

// The five recipes are the five programs, each fill's row naming its
// program's cells and block size; every recipe draws with its fill and the
// fill's cells.
TEST(RecipeTest, TheProgramsAreTheirRecipes) {
  const TracerConfig* const programs[] = {&kTunnel1Tracer, &kTunnel2Tracer, &kTunnel3Tracer,
                                          &kTunnel4Tracer, &kTunnel5Tracer};
  for (size_t k = 0; k < kPrograms.size(); ++k) {
    const Program& program = kPrograms[k];
    EXPECT_EQ(program.name, "tunnel" + std::to_string(k + 1));
    EXPECT_EQ(ProgramOf(program.recipe), program.name);
    // The tracers render/recipe.h names are their programs..
    if (k < std::size(programs)) ExpectSameTracer(TracerFor(program.recipe), *programs[k], std::string(program.name));
    EXPECT_EQ(FillOf(program.recipe.fill).blockSize, TracerFor(program.recipe).blockSize) << program.name;
    EXPECT_EQ(FillOf(program.recipe.fill).cells, TracerFor(program.recipe).cellFormat) << program.name;
  }
  int named = 0;
  for (const Recipe& recipe : AllRecipes()) {
    named += ProgramOf(recipe).has_value();
    const TracerConfig config = TracerFor(recipe);
    EXPECT_EQ(config.fill, recipe.fill) << FormatRecipe(recipe);
    EXPECT_EQ(config.cellFormat, CellsOf(recipe.fill)) << FormatRecipe(recipe);
    EXPECT_EQ(config.blockSize, recipe.grid == GridSize::kCoarse ? 8 : 4) << FormatRecipe(recipe);
  }
  EXPECT_EQ(named, int(kPrograms.size()));
}

// Every recipe's frames are the reference interpolator's, block by block, on
// the cells the grid pass traced: drawn by TraceGrid with the pass this
// build and processor pick, and by the pass each narrower cap of
// TUNNEL_SIMD would pick (down to the portable one), through a flight and
// far into one.
TEST(RecipeTest, EveryRecipeDrawsTheReferenceFramesOnEveryPass) {
  std::vector<uint8_t> texture = testing_support::CheckerTexture();
  for (int k = 0; k < int(kSegBytes); k += 7) texture[k] = uint8_t(k * 131 >> 8);  // no runs
  std::vector<uint8_t> grid(kSegBytes), frame(kSegBytes), expected(kSegBytes);
  const SegBuffer t{texture.data()}, g{grid.data()}, f{frame.data()};
  using cpu::Simd;
  for (const Recipe& recipe : AllRecipes()) {
    const TracerConfig config = TracerFor(recipe);
    for (const int n : {1, 2, 57, 100, 163, 240, 300, 1111, 4567, 123456}) {
      TraceGrid(n * 0.02, config, t, g, f);
      DrawReferenceBlocks(config, t, g, SegBuffer{expected.data()});
      ASSERT_EQ(frame, expected) << FormatRecipe(recipe) << " frame " << n;
      for (const Simd cap : {Simd::kNone, Simd::kSse2, Simd::kAvx2, Simd::kAvx512}) {
        if (!cpu::SimdAllowed(cap)) continue;
        const NamedPass pass = PassFor(config.fill, config.blockSize, cap);
        ASSERT_NE(pass.draw, nullptr) << FormatRecipe(recipe) << " cap " << cpu::SimdName(cap);
        std::fill(frame.begin(), frame.begin() + 64000, uint8_t(0xAA));  // the pixels
        pass.draw(t, g, f);
        ASSERT_EQ(frame, expected) << FormatRecipe(recipe) << " frame " << n << ": " << pass.name;
      }
    }
  }
}

// The short way round a texel's 256-texel repeat.
int WrappedDistance(int a, int b) {
  const int d = std::abs(a - b) & 0xFF;
  return d > 128 ? 256 - d : d;
}

// Every recipe draws the tunnel its exact trace shows: nearly every pixel
// (95 %) within two texels of the exact one (a fill that stepped by the wrong
// width, or read its corners from the wrong grid row, would not).
TEST(RecipeTest, EveryRecipeDrawsCloseToItsExactTrace) {
  std::vector<uint8_t> grid(kSegBytes), frame(kSegBytes);
  TexelOffsets drawn{}, exact{};
  for (const Recipe& recipe : AllRecipes()) {
    const TracerConfig config = TracerFor(recipe);
    DrawnTexelOffsets(100 * 0.02, config, SegBuffer{grid.data()}, SegBuffer{frame.data()}, drawn);
    ExactTexelOffsets(100 * 0.02, config, exact);
    int close = 0;
    for (int p = 0; p < 64000; ++p) {
      close += WrappedDistance(drawn[p] >> 8, exact[p] >> 8) <= 2 &&
               WrappedDistance(drawn[p] & 0xFF, exact[p] & 0xFF) <= 2;
    }
    EXPECT_GT(close, 64000 * 95 / 100) << FormatRecipe(recipe);
  }
}

}  // namespace
}  // namespace render
