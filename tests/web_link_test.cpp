// The page's links to the explorer: what a fragment opens, what is said of
// its wrong words, and the fragment written back for a state.
#include "web/link.h"

#include <gtest/gtest.h>

#include "explore/programs.h"
#include "explore/views.h"
#include "render/recipe.h"

#include <string>
#include <vector>

namespace {

using explore::View;

// One fragment and the state it must open. The rows are filled by position, so the order of the
// fields matters. Two tests walk them: one checks the reading, the other writes each state back
// and reads it again, so a new row has to pass both.
struct Case {
  const char* fragment;
  int program;  // 0: a recipe that is none of the five's
  int64_t frame;
  View view;
  bool grid, blocks, paused;
  std::vector<std::string> said;  // pieces each line said must hold, in order; none: nothing said
};

// What a fragment leaves out falls back to program 3, frame 1, the program view, no overlays and
// not paused. A wrong word costs only itself: “program=9&frame=40&view=heat” keeps program 3 yet
// opens frame 40 in heat. A frame out of range is moved to the nearest end, 0 to 1 and
// 123456789012 to the last frame. Of two overlay words the later wins.
const Case kCases[] = {
    {"explore&program=3&frame=173&view=heat&overlay=grid,blocks&paused", 3, 173, View::Heat, true, true, true, {}},
    {"", 3, 1, View::Program, false, false, false, {}},
    {"explore", 3, 1, View::Program, false, false, false, {}},
    {"program=2", 2, 1, View::Program, false, false, false, {}},
    {"explore&view=split&program=5", 5, 1, View::Split, false, false, false, {}},
    {"explore&overlay=grid%2Cblocks&view=exact", 3, 1, View::Exact, true, true, false, {}},
    {"explore&overlay=blocks&overlay=none", 3, 1, View::Program, false, false, false, {}},
    {"explore&program=9&frame=40&view=heat", 3, 40, View::Heat, false, false, false,
     {"“program=9”", "1, 2, 3, 4 or 5"}},
    {"explore&frame=0", 3, 1, View::Program, false, false, false, {"frame 0 is out of range", "showing frame 1"}},
    {"explore&frame=123456789012&paused", 3, explore::kLastFrame, View::Program, false, false, true,
     {"out of range", "showing frame 100000000"}},
    {"explore&frame=-5", 3, 1, View::Program, false, false, false, {"out of range"}},
    {"explore&frame=ten&program=4", 4, 1, View::Program, false, false, false, {"“frame=ten”", "not 'ten'"}},
    {"explore&view=hot&overlay=dots&program=2", 2, 1, View::Program, false, false, false,
     {"“view=hot”", "“overlay=dots”"}},
    {"explore&colour=red&frame=7", 3, 7, View::Program, false, false, false, {"“colour=red” means nothing"}},
    {"explore&paused=yes", 3, 1, View::Program, false, false, false, {"“paused=yes”", "takes no value"}},
    {"explore&view=", 3, 1, View::Program, false, false, false, {"“view=”", "needs a value"}},
    {"explore&recipe=coarse,normalised,grow,packed-depth-low", 4, 1, View::Program, false, false,
     false, {}},
    {"explore&recipe=fine,cast,grow,separate&frame=12", 0, 12, View::Program, false, false, false, {}},
    {"explore&recipe=fine,cast&program=2", 2, 1, View::Program, false, false, false,
     {"“recipe=fine,cast”", "has 2 words, not 4"}},
    {"explore&view=all&frame=930", 3, 930, View::All, false, false, false, {}},
    {"explore&view=all&camera=grow&program=5", 0 /* tunnel5 through grow: no program */, 1, View::All, false, false,
     false, {}},
    {"explore&camera=turn", 3, 1, View::Program, false, false, false, {"“camera=turn”", "grow or swing"}},
};

// Splits at newlines. A newline at the very end adds no empty line, so "a\nb" and "a\nb\n" both
// give two lines, and empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    // Without a further newline `end` is npos; the count is then still larger than what remains,
    // and substr stops at the end of the text.
    lines.push_back(text.substr(at, end - at));
    // npos + 1 would wrap to 0 and start the text over without end, hence the separate case for
    // the last line.
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

TEST(WebLinkTest, AFragmentOpensItsStateAndSaysWhatWasLeftOut) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.fragment);
    const web::LinkReading reading = web::ReadLink(c.fragment);
    EXPECT_EQ(explore::ProgramNumber(reading.state.recipe), c.program);
    EXPECT_EQ(reading.state.frame, c.frame);
    EXPECT_EQ(reading.state.view, c.view);
    EXPECT_EQ(reading.state.grid, c.grid);
    EXPECT_EQ(reading.state.blocks, c.blocks);
    EXPECT_EQ(reading.state.paused, c.paused);
    // One sentence a wrong word, the pieces in them in order.
    if (c.said.empty()) {
      EXPECT_EQ(reading.said, "");
    } else {
      const std::vector<std::string> lines = Lines(reading.said);
      size_t line = 0, at = 0;
      for (const std::string& piece : c.said) {
        size_t found = std::string::npos;
        while (line < lines.size() && (found = lines[line].find(piece, at)) == std::string::npos) {
          ++line;
          at = 0;
        }
        // Has to be fatal: with no line left `found` is no position, and the cursor could not be
        // set from it.
        ASSERT_LT(line, lines.size()) << "“" << piece << "” in " << reading.said;
        at = found + piece.size();
      }
      for (const std::string& sentence : lines) {
        EXPECT_TRUE(sentence.starts_with("The link's ")) << sentence;
        EXPECT_TRUE(sentence.ends_with(".")) << sentence;
      }
    }
  }
}

// Walks the explorer's own table, so a view added there is tested without a change here.
TEST(WebLinkTest, EveryViewHasItsWordInTheLink) {
  for (const explore::ViewRow& row : explore::kViews) {
    SCOPED_TRACE(row.name);
    explore::State state = web::ReadLink("explore").state;
    state.view = row.view;
    const std::string link = web::LinkOf(state);
    EXPECT_NE(link.find(std::string("&view=") + row.name), std::string::npos) << link;
    const web::LinkReading again = web::ReadLink(link);
    EXPECT_EQ(again.said, "");
    EXPECT_EQ(again.state, state);
  }
}

// The state must survive, not the wording: an empty fragment comes back as a full link. Wrong
// words were dropped at the first reading, so the second has nothing to say even for rows that
// expect complaints.
TEST(WebLinkTest, TheFragmentWrittenForAStateOpensThatState) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.fragment);
    const explore::State state = web::ReadLink(c.fragment).state;
    const std::string link = web::LinkOf(state);
    EXPECT_TRUE(link.starts_with(c.program ? "explore&program=" : "explore&recipe=")) << link;
    const web::LinkReading again = web::ReadLink(link);
    EXPECT_EQ(again.said, "");
    EXPECT_EQ(again.state, state);
  }
  explore::State state;
  // Counted from zero, so entry 3 is program 4.
  state.recipe = render::kPrograms[3].recipe;
  state.frame = 99;
  state.blocks = true;
  EXPECT_EQ(web::LinkOf(state), "explore&program=4&frame=99&view=program&overlay=blocks");
  // The same state is carried on, so each expected link also holds the earlier changes. Grid is
  // written before blocks although blocks was set first.
  state.grid = true;
  state.paused = true;
  state.view = View::Split;
  EXPECT_EQ(web::LinkOf(state), "explore&program=4&frame=99&view=split&overlay=grid,blocks&paused");
  // One changed choice takes the recipe out of the five programs, so the link spells out its four
  // words in place of a number.
  state.recipe.grid = render::GridSize::kFine;
  EXPECT_EQ(web::LinkOf(state),
            "explore&recipe=fine,normalised,grow,packed-depth-low&frame=99&view=split&overlay=grid,"
            "blocks&paused");
}

}  // namespace
