// Recipes: the four ingredients a frame of the tunnel is made of, chosen
// one by one. GRID: the coarse grid (41 × 26 rays, 8 × 8 blocks) or the fine
// one (81 × 51 rays, 4 × 4 blocks); RAYS: as the grid casts them, or
// normalised; CAMERA: angles that grow with time, or swing back and forth;
// FILL: how a block is filled between its corner cells, which also decides
// the cells' format, as the program with that fill stores them (one row of
// render/fill.h each).
//
// Written as the words GRID,RAYS,CAMERA,FILL (in any order, each ingredient
// once), or as the name of the program that has them. Every recipe is
// drawn: a fill on the grid of the other block size divides its steps by
// that block's width instead (a quarter of a difference where its program
// takes an eighth, and the reverse).
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "render/camera.h"
#include "render/fill.h"
#include "render/tracer_config.h"

namespace render {

enum class GridSize { kCoarse, kFine };
enum class RayKind { kCast, kNormalised };

struct Recipe {
  GridSize grid;
  RayKind rays;
  AngleBase camera;
  BlockFill fill;
  bool operator==(const Recipe&) const = default;
};

enum class Ingredient { kGrid, kRays, kCamera, kFill };
inline constexpr std::array kIngredients = {Ingredient::kGrid, Ingredient::kRays,
                                            Ingredient::kCamera, Ingredient::kFill};

// The ingredient's name as a recipe's syntax writes it ("GRID"), and its
// words, choice k being the enum's value k.
std::string_view IngredientName(Ingredient ingredient);
std::span<const std::string_view> IngredientWords(Ingredient ingredient);
// What word `choice` of `ingredient` means, in a few words ("angles that grow
// with time"): the one description of it everywhere.
std::string_view IngredientMeaning(Ingredient ingredient, int choice);

// The choice (index into IngredientWords) the recipe makes for `ingredient`,
// and the recipe with that choice moved `by` places round the words.
int ChoiceOf(const Recipe& recipe, Ingredient ingredient);
Recipe WithNextChoice(Recipe recipe, Ingredient ingredient, int by = 1);

// The program whose recipe this is, if any (render/program_table.h).
std::optional<std::string_view> ProgramOf(const Recipe& recipe);

// "coarse,normalised,swing,packed-angle-low": the four words in the order
// GRID,RAYS,CAMERA,FILL.
std::string FormatRecipe(const Recipe& recipe);

// The recipe `text` names, or std::nullopt with `*message` saying what is
// wrong (an unknown word, a wrong number of words, an ingredient given
// twice) and naming the valid words.
std::optional<Recipe> ParseRecipe(std::string_view text, std::string* message);

// Each ingredient's name and words, a line each, indented by `indent`
// spaces and ended by a newline (79 columns at most for an indent of 2).
std::string RecipeWordLines(int indent);

// "tunnel1  coarse,cast,grow,separate" and so on, a line a program.
std::string ProgramRecipeLines(int indent);

// What ParseRecipe accepts, for a message: a sentence and the lines above,
// the last without its newline.
std::string RecipeSyntax();

// The tracer that draws the recipe.
TracerConfig TracerFor(const Recipe& recipe);

// The five programs' tracers, TracerFor their recipes.
extern const TracerConfig kTunnel1Tracer;
extern const TracerConfig kTunnel2Tracer;
extern const TracerConfig kTunnel3Tracer;
extern const TracerConfig kTunnel4Tracer;
extern const TracerConfig kTunnel5Tracer;

}  // namespace render
