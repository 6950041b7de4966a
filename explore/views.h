// The explorer's views, a row each: what every part of the explorer needs
// to know of a view (its word, its key, what its picture is made of) is read
// from its row, so that a view is written once. The state holds one; the
// actions, the key table, the composition, the trace cache, the command
// line and its completion, the links and the page's buttons take their
// part of it from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "input/events.h"

namespace explore {

enum class View : uint8_t {
  Program,  // the program's frame: the view the others' keys go back to
  Exact,    // the exact per-pixel trace of the same frame
  Heat,     // the texel error of the program's frame against the exact trace
  Split,    // the program's frame and the exact trace side by side (640 × 200)
  All,      // the five programs and the exact trace through one camera, in a 3 × 2 grid (explore/all_view.h)
};

// What a 320 × 200 frame of a picture shows.
enum class Shown : uint8_t { Program, Exact, Heat };

// How a view's picture is laid out.
enum class Layout : uint8_t {
  Frames,  // its frame, and the one beside it when it has one: 320 or 640 × 200
  Tiles,   // the five programs' frames and the exact trace, a tile each (explore/all_view.h)
};

struct ViewRow {
  View view;
  const char* name;     // the word of --view=, of the page's links and of the saved files' names
  const char* meaning;  // what it shows, in brackets after its name in --view's help; "": the default's
  const char* keys;     // its key, as the help names it; "": none (the view the keys go back to)
  input::KeyCode key;   // … and the key's code
  const char* keyHelp;  // the key's line in the help
  const char* button;   // the page's button for it; "": none
  Layout layout;
  Shown frame;                  // Frames: what its frame shows (Tiles: what the ComposePicture of it draws)
  std::optional<Shown> beside;  // Frames: what the frame to its right shows; none: no frame there
  bool needsExact;              // it draws the exact trace (the all view: its tile, and the tiles' figures)
  int width, height;            // its picture's size (the all view's: its grid, explore/all_view.h)
};

// The row of `view`. Every view has one (a view without its case here does
// not compile): the table is this switch.
constexpr std::optional<ViewRow> RowOf(View view) {
  switch (view) {
    case View::Program:
      return ViewRow{.view = View::Program, .name = "program", .meaning = "", .keys = "", .key = 0,
                     .keyHelp = "", .button = "", .layout = Layout::Frames, .frame = Shown::Program, .beside = {},
                     .needsExact = false, .width = 320, .height = 200};
    case View::Exact:
      return ViewRow{.view = View::Exact, .name = "exact", .meaning = "the exact per-pixel trace", .keys = "x",
                     .key = 'x', .keyHelp = "the exact per-pixel trace, or back", .button = "Exact trace",
                     .layout = Layout::Frames, .frame = Shown::Exact, .beside = {}, .needsExact = true,
                     .width = 320, .height = 200};
    case View::Heat:
      return ViewRow{.view = View::Heat, .name = "heat", .meaning = "the texel error as a heat map", .keys = "e",
                     .key = 'e', .keyHelp = "the texel error as a heat map, or back", .button = "Error heat map",
                     .layout = Layout::Frames, .frame = Shown::Heat, .beside = {}, .needsExact = true,
                     .width = 320, .height = 200};
    case View::Split:
      return ViewRow{.view = View::Split, .name = "split", .meaning = "the frame and the exact trace side by side",
                     .keys = "v", .key = 'v', .keyHelp = "the frame and the exact trace side by side",
                     .button = "Side by side", .layout = Layout::Frames, .frame = Shown::Program,
                     .beside = Shown::Exact, .needsExact = true, .width = 640, .height = 200};
    case View::All:
      return ViewRow{.view = View::All, .name = "all",
                     .meaning = "the five and the exact trace through one camera, 3 x 2", .keys = "a", .key = 'a',
                     .keyHelp = "all five and the exact trace through one camera", .button = "All five",
                     .layout = Layout::Tiles, .frame = Shown::Program, .beside = {}, .needsExact = true,
                     .width = 976, .height = 460};
  }
  return std::nullopt;  // a number that is no view
}

// The views, in the order of the enumeration (which counts from 0 up).
inline constexpr size_t kViewCount = [] {
  size_t count = 0;
  while (RowOf(View(count))) ++count;
  return count;
}();
inline constexpr std::array<ViewRow, kViewCount> kViews = [] {
  std::array<ViewRow, kViewCount> rows{};
  for (size_t v = 0; v < kViewCount; ++v) rows[v] = *RowOf(View(v));
  return rows;
}();

constexpr const ViewRow& Row(View view) { return kViews[size_t(view)]; }

// The view whose key the others' keys go back to, whose saved files' names
// end without its name.
inline constexpr View kHomeView = View::Program;

// The picture's size for `view`.
constexpr int PictureWidth(View view) { return Row(view).width; }
constexpr int PictureHeight(View view) { return Row(view).height; }
inline constexpr int kPictureHeight = 200;  // a frame's

// The columns the pixel described lies in: the picture's, or in the all
// view a frame's (its tiles show the same pixels).
int PixelColumns(View view);

// The view's name, as --view spells it and the links and saved files say it.
inline const char* ViewName(View view) { return Row(view).name; }

// What a saved file's name says of the view before ".png": "-NAME", or
// nothing for the home view.
std::string ViewSuffix(View view);

// True when the view draws the exact trace (and so needs it traced).
constexpr bool DrawsExact(View view) { return Row(view).needsExact; }

// The column of the picture where its frame of the exact trace begins; none
// when it has none (or shows it only on a tile).
std::optional<int> ExactColumn(View view);

// --view's words ("program exact heat split all") and its help: each word,
// what it shows, the default said.
const std::string& ViewWords();
const std::string& ViewOptionHelp();
// The saved names' suffixes of the framed views other than the home view,
// as a sentence lists them: "-exact, -heat or -split".
std::string ViewSuffixList();

// The view called `name`; none when no view is.
std::optional<View> ViewNamed(std::string_view name);

}  // namespace explore
