#include "explore/programs.h"

namespace explore {
namespace {

const ProgramRow kRows[kProgramCount] = {
    {"tunnel1", &render::kTunnel1Tracer,
     "the reference: 8×8 blocks of 8.8 coordinates, rays as cast"},
    {"tunnel2", &render::kTunnel2Tracer,
     "4×4 blocks: four times the rays, each coordinate kept in 8 bits"},
    {"tunnel3", &render::kTunnel3Tracer,
     "8×8 blocks in packed registers, normalised rays"},
    {"tunnel4", &render::kTunnel4Tracer,
     "8×8 blocks in packed registers (depth low), normalised rays"},
    {"tunnel5", &render::kTunnel5Tracer,
     "8×8 packed blocks whose carry is borrowed, normalised rays"},
};

}  // namespace

const ProgramRow& Program(int number) { return kRows[number - 1]; }

int ProgramNumber(const render::Recipe& recipe) {
  for (int k = 0; k < kProgramCount; ++k) {
    if (render::kProgramRecipes[size_t(k)].recipe == recipe) return k + 1;
  }
  return 0;
}

const ProgramRow* ProgramRowOf(const render::Recipe& recipe) {
  const int number = ProgramNumber(recipe);
  return number ? &kRows[number - 1] : nullptr;
}

std::string TradeLine(const ProgramRow& program, const render::Recipe& recipe) {
  return std::string(program.trade) + ", camera " +
         std::string(render::IngredientWords(render::Ingredient::kCamera)[size_t(recipe.camera)]);
}

std::string ChoiceNote(const render::Recipe& recipe, render::Ingredient ingredient) {
  std::string name(render::IngredientName(ingredient));
  for (char& c : name) c = char(c - 'A' + 'a');
  const int choice = render::ChoiceOf(recipe, ingredient);
  return name + " " + std::string(render::IngredientWords(ingredient)[size_t(choice)]) + ": " +
         std::string(render::IngredientMeaning(ingredient, choice));
}

std::string RecipeLine(const render::Recipe& recipe) {
  const std::string words = render::FormatRecipe(recipe);
  if (const ProgramRow* program = ProgramRowOf(recipe)) return std::string(program->name) + " = " + words;
  for (const render::ProgramRecipe& program : render::kProgramRecipes) {
    int differing = 0;
    render::Ingredient changed{};
    for (const render::Ingredient ingredient : render::kIngredients) {
      if (render::ChoiceOf(program.recipe, ingredient) != render::ChoiceOf(recipe, ingredient)) {
        ++differing;
        changed = ingredient;
      }
    }
    if (differing != 1) continue;
    std::string name(render::IngredientName(changed));
    for (char& c : name) c = char(c - 'A' + 'a');
    return words + " = " + std::string(program.name) + " with " + name + " " +
           std::string(render::IngredientWords(changed)[size_t(render::ChoiceOf(recipe, changed))]);
  }
  return words;
}

}  // namespace explore
