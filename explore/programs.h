// The programs as the explorer shows them (their rows, render/program_table.h):
// each one's trade and camera in one line, and how a recipe is named.
#pragma once

#include <string>

#include "render/program_table.h"
#include "render/recipe.h"

namespace explore {

inline constexpr int kProgramCount = int(render::kPrograms.size());

// The program's trade and its camera, as the on-screen display gives them:
// "…, normalised rays, camera swing".
std::string TradeLine(const render::Program& program, const render::Recipe& recipe);

// What choosing `recipe`'s word for `ingredient` means, for a note:
// "camera swing: angles that swing back and forth".
std::string ChoiceNote(const render::Recipe& recipe, render::Ingredient ingredient);

// The row of program `number`, 1 to kProgramCount.
const render::Program& Program(int number);

// The number (1 to kProgramCount) of the program whose recipe `recipe` is;
// 0 for any other.
int ProgramNumber(const render::Recipe& recipe);

// The row of the program whose recipe `recipe` is; nullptr for any other.
const render::Program* ProgramRowOf(const render::Recipe& recipe);

// "tunnel3 = coarse,normalised,swing,packed-angle-low" for a program's
// recipe; for any other its words and the first program it is one
// ingredient away from: "coarse,cast,grow,bytes = tunnel1 with fill bytes".
std::string RecipeLine(const render::Recipe& recipe);

}  // namespace explore
