/*
 * Looks recipes up in the program table and words them for display. ProgramNumber does the search
 * by comparing whole recipes; ProgramRowOf turns its number into a row pointer, and RecipeLine
 * asks that before it looks for a near match. Programs are numbered from 1, which leaves 0 free to
 * mean none.
 */
#include "explore/programs.h"

namespace explore {

const render::Program& Program(int number) { return render::kPrograms[size_t(number - 1)]; }

int ProgramNumber(const render::Recipe& recipe) {
  for (int k = 0; k < kProgramCount; ++k) {
    if (render::kPrograms[size_t(k)].recipe == recipe) return k + 1;
  }
  return 0;
}

const render::Program* ProgramRowOf(const render::Recipe& recipe) {
  const int number = ProgramNumber(recipe);
  return number ? &Program(number) : nullptr;
}

std::string TradeLine(const render::Program& program, const render::Recipe& recipe) {
  return std::string(program.trade) + ", camera " +
         std::string(render::IngredientWords(render::Ingredient::kCamera)[size_t(recipe.camera)]);
}

std::string ChoiceNote(const render::Recipe& recipe, render::Ingredient ingredient) {
  std::string name(render::IngredientName(ingredient));
  // Shifts each letter by the distance from 'A' to 'a', which is right only for names made wholly
  // of capitals.
  for (char& c : name) c = char(c - 'A' + 'a');
  const int choice = render::ChoiceOf(recipe, ingredient);
  return name + " " + std::string(render::IngredientWords(ingredient)[size_t(choice)]) + ": " +
         std::string(render::IngredientMeaning(ingredient, choice));
}

std::string RecipeLine(const render::Recipe& recipe) {
  const std::string words = render::FormatRecipe(recipe);
  if (const render::Program* program = ProgramRowOf(recipe)) return std::string(program->name) + " = " + words;
  for (const render::Program& program : render::kPrograms) {
    int differing = 0;
    render::Ingredient changed{};
    for (const render::Ingredient ingredient : render::kIngredients) {
      if (render::ChoiceOf(program.recipe, ingredient) != render::ChoiceOf(recipe, ingredient)) {
        ++differing;
        changed = ingredient;
      }
    }
    // With exactly one difference `changed` holds that ingredient; with more it would hold just
    // the last one. The first such row in table order names the recipe.
    if (differing != 1) continue;
    std::string name(render::IngredientName(changed));
    for (char& c : name) c = char(c - 'A' + 'a');
    return words + " = " + std::string(program.name) + " with " + name + " " +
           std::string(render::IngredientWords(changed)[size_t(render::ChoiceOf(recipe, changed))]);
  }
  return words;
}

}  // namespace explore
