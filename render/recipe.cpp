/*
 * Converts a choice of grid, rays, camera and fill between three forms: the Recipe struct, its
 * written words and the TracerConfig that draws it. The word tables are indexed by enum value, so
 * a position in a table and a cast of the enum are the same number, and parsing, formatting,
 * stepping and the help lines all depend on that. Text goes through ParseRecipe, which tries the
 * program names and then the comma-separated words, to a Recipe, and MakeTracer turns that into a
 * configuration, at compile time for the programs' own recipes and on request through TracerFor.
 * The tables are constants and no call changes shared state, so calls may come in any order.
 */
#include "render/recipe.h"

#include <algorithm>
#include <iterator>

#include "cli/option_table.h"
#include "render/program_table.h"

namespace render {

namespace {

// Choice k of each ingredient is the enum's value k.
constexpr std::string_view kGridWords[] = {"coarse", "fine"};
constexpr std::string_view kRayWords[] = {"cast", "normalised"};
constexpr std::string_view kCameraWords[] = {"grow", "swing"};
// The fills' words and meanings, in their rows' order.
constexpr auto kFillWords = [] {
  std::array<std::string_view, kFills.size()> words{};
  // Each word lands at its fill's enum value, so choice k names BlockFill(k) even if the rows are
  // reordered. A value past the array's end would stop the build, as this runs at compile time.
  for (const FillRow& row : kFills) words[size_t(row.fill)] = row.word;
  return words;
}();
constexpr auto kFillMeanings = [] {
  std::array<std::string_view, kFills.size()> meanings{};
  for (const FillRow& row : kFills) meanings[size_t(row.fill)] = row.meaning;
  return meanings;
}();

// What each word means, in the same places: the one description of each
// choice that the help, the display and the pages give.
constexpr std::string_view kGridMeanings[] = {"41 × 26 rays, 8 × 8 blocks", "81 × 51 rays, 4 × 4 blocks"};
constexpr std::string_view kRayMeanings[] = {
    "as the grid casts them", "normalised to one length: the same wall points, so the same picture"};
constexpr std::string_view kCameraMeanings[] = {"angles that grow with time", "angles that swing back and forth"};
// IngredientMeaning indexes the meanings with a choice counted in the words, so the two lists must
// stay equally long. The fills need no check: both of their arrays take their size from kFills.
static_assert(std::size(kGridMeanings) == std::size(kGridWords) && std::size(kRayMeanings) == std::size(kRayWords) &&
              std::size(kCameraMeanings) == std::size(kCameraWords));

constexpr TracerConfig MakeTracer(const Recipe& r) {
  const bool coarse = r.grid == GridSize::kCoarse;
  // The grid point the forward ray passes through: (20, 12) of the coarse
  // grid, (40, 25) of the fine one, as the programs have it.
  return TracerConfig{int16_t(coarse ? 8 : 4),
                      int16_t(coarse ? 20 : 40),
                      int16_t(coarse ? 12 : 25),
                      r.rays == RayKind::kNormalised,
                      r.camera,
                      CellsOf(r.fill),
                      r.fill};
}

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  // Text that is empty or all spaces must leave here: substr would throw if given npos as its
  // start. Only the space character is trimmed, and the result is a view into the caller's text.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted += text;
  quoted += '\'';
  return quoted;
}

}  // namespace

// Each constant takes its recipe by position in kPrograms, so reordering that table changes what
// these draw. constinit has them ready before any dynamic initialisation runs.
constinit const TracerConfig kTunnel1Tracer = MakeTracer(kPrograms[0].recipe);
constinit const TracerConfig kTunnel2Tracer = MakeTracer(kPrograms[1].recipe);
constinit const TracerConfig kTunnel3Tracer = MakeTracer(kPrograms[2].recipe);
constinit const TracerConfig kTunnel4Tracer = MakeTracer(kPrograms[3].recipe);
constinit const TracerConfig kTunnel5Tracer = MakeTracer(kPrograms[4].recipe);

std::string_view IngredientName(Ingredient ingredient) {
  constexpr std::string_view kNames[] = {"GRID", "RAYS", "CAMERA", "FILL"};
  return kNames[int(ingredient)];
}

std::span<const std::string_view> IngredientWords(Ingredient ingredient) {
  switch (ingredient) {
    case Ingredient::kGrid: return kGridWords;
    case Ingredient::kRays: return kRayWords;
    case Ingredient::kCamera: return kCameraWords;
    case Ingredient::kFill: break;
  }
  // The fill is returned after the switch so that every path returns a value. The span views a
  // static table and stays valid for the whole run.
  return kFillWords;
}

std::string_view IngredientMeaning(Ingredient ingredient, int choice) {
  const auto pick = [&](std::span<const std::string_view> meanings) { return meanings[size_t(choice)]; };
  switch (ingredient) {
    case Ingredient::kGrid: return pick(kGridMeanings);
    case Ingredient::kRays: return pick(kRayMeanings);
    case Ingredient::kCamera: return pick(kCameraMeanings);
    case Ingredient::kFill: break;
  }
  return pick(kFillMeanings);
}

int ChoiceOf(const Recipe& recipe, Ingredient ingredient) {
  switch (ingredient) {
    case Ingredient::kGrid: return int(recipe.grid);
    case Ingredient::kRays: return int(recipe.rays);
    case Ingredient::kCamera: return int(recipe.camera);
    case Ingredient::kFill: break;
  }
  return int(recipe.fill);
}

namespace {

// The casts check nothing: choice must be an index into the ingredient's words, which both callers
// ensure, one by reducing it modulo the count, the other by taking it from a search of the list.
Recipe WithChoice(Recipe recipe, Ingredient ingredient, int choice) {
  switch (ingredient) {
    case Ingredient::kGrid: recipe.grid = GridSize(choice); break;
    case Ingredient::kRays: recipe.rays = RayKind(choice); break;
    case Ingredient::kCamera: recipe.camera = AngleBase(choice); break;
    case Ingredient::kFill: recipe.fill = BlockFill(choice); break;
  }
  return recipe;
}

}  // namespace

Recipe WithNextChoice(Recipe recipe, Ingredient ingredient, int by) {
  const int count = int(IngredientWords(ingredient).size());
  // The remainder of a negative number is negative or zero in C++, so count is added and the
  // remainder taken again. With 2 words, choice 0 and by = −3: −3 % 2 = −1, −1 + 2 = 1, and 1 % 2
  // = 1.
  const int choice = ((ChoiceOf(recipe, ingredient) + by) % count + count) % count;
  return WithChoice(recipe, ingredient, choice);
}

std::optional<std::string_view> ProgramOf(const Recipe& recipe) {
  for (const Program& program : kPrograms) {
    if (program.recipe == recipe) return program.name;
  }
  return std::nullopt;
}

std::string FormatRecipe(const Recipe& recipe) {
  std::string text;
  for (const Ingredient ingredient : kIngredients) {
    if (!text.empty()) text += ',';
    text += IngredientWords(ingredient)[ChoiceOf(recipe, ingredient)];
  }
  return text;
}

std::string RecipeWordLines(int indent) {
  std::string text;
  for (const Ingredient ingredient : kIngredients) {
    const std::string_view name = IngredientName(ingredient);
    // Names are padded to 7 columns, so one may have at most 7 letters: a longer one would wrap
    // the unsigned subtraction to a huge count.
    text.append(size_t(indent), ' ').append(name).append(7 - name.size(), ' ');
    // A word that would pass column 79 starts a line of its own, its bar
    // under the first word.
    const size_t first = size_t(indent) + 7;
    size_t column = first;
    for (const std::string_view word : IngredientWords(ingredient)) {
      if (word != IngredientWords(ingredient).front()) {
        // The 3 is the width of " | ". From column 60 a word of 16 letters ends at 79 and stays,
        // while one of 17 wraps. For an indent of 2, first is 9: the new line gets 8 spaces, and
        // the separator's own leading space puts the bar in the first word's column.
        if (column + 3 + word.size() > 79) {
          text.append("\n").append(first - 1, ' ');
          column = first - 1;
        }
        text += " | ";
        column += 3;
      }
      text += word;
      column += word.size();
    }
    text += '\n';
  }
  return text;
}

std::string ProgramRecipeLines(int indent) {
  std::string text;
  for (const Program& program : kPrograms) {
    text += std::string(size_t(indent), ' ') + std::string(program.name) + "  " +
            FormatRecipe(program.recipe) + "\n";
  }
  return text;
}

std::string RecipeSyntax() {
  std::string text = "A recipe is GRID,RAYS,CAMERA,FILL, each once, or a program's name:\n" +
                     RecipeWordLines(2) + ProgramRecipeLines(2);
  text.pop_back();  // the last line's newline: the caller ends the message
  return text;
}

namespace {

// The programs' names, then every ingredient's words: what a recipe may say.
constexpr auto kRecipeWords = [] {
  std::array<std::string_view, kPrograms.size() + std::size(kGridWords) + std::size(kRayWords) +
                                   std::size(kCameraWords) + std::size(kFillWords)>
      words{};
  size_t n = 0;
  // The names must come first, since NearestWord leaves them out by skipping kPrograms.size()
  // entries.
  for (const Program& program : kPrograms) words[n++] = program.name;
  for (const auto& list : {std::span<const std::string_view>(kGridWords), std::span<const std::string_view>(kRayWords),
                           std::span<const std::string_view>(kCameraWords),
                           std::span<const std::string_view>(kFillWords)}) {
    for (const std::string_view word : list) words[n++] = word;
  }
  return words;
}();

// The word nearest a mistyped one: an ingredient's, or a program's name
// when it is the whole recipe.
std::string_view NearestWord(std::string_view word, bool whole) {
  return cli::Nearest(word, std::span(kRecipeWords).subspan(whole ? 0 : kPrograms.size()));
}

}  // namespace

std::optional<Recipe> ParseRecipe(std::string_view text, std::string* message) {
  const std::string_view whole = Trim(text);
  for (const Program& program : kPrograms) {
    if (whole == program.name) return program.recipe;
  }
  // An empty optional means that the ingredient has not been given yet.
  std::array<std::optional<int>, kIngredients.size()> choices;
  int words = 0;
  std::string_view rest = text;
  // The last word has no comma after it, so it clears `more` but is still handled and counted.
  // Empty text therefore counts as one empty word, and a trailing comma adds another; both are
  // reported as unknown.
  for (bool more = true; more; ++words) {
    const auto comma = rest.find(',');
    more = comma != std::string_view::npos;
    const std::string_view word = Trim(rest.substr(0, comma));
    if (more) rest = rest.substr(comma + 1);
    bool known = false;
    // The list that holds the word decides its ingredient, which is why the words may come in any
    // order.
    for (const Ingredient ingredient : kIngredients) {
      const auto list = IngredientWords(ingredient);
      const auto found = std::find(list.begin(), list.end(), word);
      if (found == list.end()) continue;
      known = true;
      auto& choice = choices[int(ingredient)];
      // Repeating the same word is refused too: "fine,fine" gives GRID twice.
      if (choice) {
        *message = "recipe " + Quoted(text) + " gives " + std::string(IngredientName(ingredient)) +
                   " twice (" + std::string(list[*choice]) + " and " + std::string(word) +
                   ").\n" + RecipeSyntax();
        return std::nullopt;
      }
      choice = int(found - list.begin());
    }
    if (!known) {
      // `words` does not yet count this word, so the condition holds only for a first word with no
      // comma after it. "tunel1" can thus be matched to a program's name, but "tunel1,fine"
      // cannot.
      const std::string nearest = cli::DidYouMean(NearestWord(word, words == 0 && !more));
      *message = (word.empty() ? "recipe " + Quoted(text) + " has an empty word."
                 : "unknown word " + Quoted(word) + " in recipe " + Quoted(text) +
                       (nearest.empty() ? "." : nearest)) +
                 "\n" + RecipeSyntax();
      return std::nullopt;
    }
  }
  // Only too few words get this far: a fifth known word would have repeated an ingredient. Four
  // words without a repeat fill all four choices, so each optional dereferenced below holds a
  // value.
  if (words != int(kIngredients.size())) {
    *message = "recipe " + Quoted(text) + " has " + std::to_string(words) +
               (words == 1 ? " word" : " words") + ", not 4.\n" + RecipeSyntax();
    return std::nullopt;
  }
  Recipe recipe{};
  for (const Ingredient ingredient : kIngredients) {
    recipe = WithChoice(recipe, ingredient, *choices[int(ingredient)]);
  }
  return recipe;
}

TracerConfig TracerFor(const Recipe& recipe) { return MakeTracer(recipe); }

}  // namespace render
