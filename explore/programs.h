// The five programs as the explorer shows them: each one's renderer and, in
// one line, what it trades for its speed; and how a recipe is named.
#pragma once

#include <string>

#include "render/recipe.h"
#include "render/trace_grid.h"
#include "render/tracer_config.h"

namespace explore {

inline constexpr int kProgramCount = 5;

struct ProgramRow {
  const char* name;                    // "tunnel1" … "tunnel5"
  const render::TracerConfig* tracer;  // the renderer the program draws its frames with
  const char* trade;                   // what sets it apart, for the on-screen display (TradeLine)
};

// The program's trade and its camera, as the on-screen display gives them:
// "…, normalised rays, camera swing".
std::string TradeLine(const ProgramRow& program, const render::Recipe& recipe);

// What choosing `recipe`'s word for `ingredient` means, for a note:
// "camera swing: angles that swing back and forth".
std::string ChoiceNote(const render::Recipe& recipe, render::Ingredient ingredient);

// The row of program `number`, 1 to 5.
const ProgramRow& Program(int number);

// The number (1 to 5) of the program whose recipe `recipe` is; 0 for any other.
int ProgramNumber(const render::Recipe& recipe);

// The row of the program whose recipe `recipe` is; nullptr for any other.
const ProgramRow* ProgramRowOf(const render::Recipe& recipe);

// "tunnel3 = coarse,normalised,swing,packed-angle-low" for a program's
// recipe; for any other its words and the first program it is one
// ingredient away from: "coarse,cast,grow,bytes = tunnel1 with fill bytes".
std::string RecipeLine(const render::Recipe& recipe);

}  // namespace explore
