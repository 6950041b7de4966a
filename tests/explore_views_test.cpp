// The explorer's views as their rows make them: each view's key shows it
// and shows the home view again, each picture has its view's size, and the
// manual page names every view where it lists them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "explore/actions.h"
#include "explore/compose.h"
#include "explore/keys.h"
#include "explore/trace_cache.h"
#include "explore/views.h"
#include "render/shades.h"
#include "tests/checker_texture.h"

namespace explore {
namespace {

TEST(Views, EachKeyShowsItsViewAndThenTheHomeViewAgain) {
  for (const ViewRow& row : kViews) {
    SCOPED_TRACE(row.name);
    // Only the home view may go without a key: there is nothing to press for it, and the other
    // views' keys lead back to it.
    if (!row.key) {
      EXPECT_EQ(row.view, kHomeView);
      continue;
    }
    const std::optional<Action> action = ActionFor(input::KeyEvent(row.key), State{});
    ASSERT_TRUE(action);
    EXPECT_EQ(*action, (Action{Verb::View, int64_t(row.view)}));
    const State shown = Apply(State{}, *action);
    EXPECT_EQ(shown.view, row.view);
    // The same action is applied a second time, now to the state that already shows the view, so
    // it has to act as a toggle and not just set the view.
    EXPECT_EQ(Apply(shown, *action).view, kHomeView);
    // Every other view's key goes from this view to that one (the heat map's
    // in the all view lays it on the tiles instead, and stays).
    for (const ViewRow& other : kViews) {
      // The view's own key is left out because it leads home, as checked above, and a row without
      // a key has no press to try.
      if (!other.key || other.view == row.view) continue;
      const State next = Apply(shown, Action{Verb::View, int64_t(other.view)});
      if (row.view == View::All && other.view == View::Heat) {
        EXPECT_EQ(next.view, View::All);
        EXPECT_TRUE(next.heatTiles);
      } else {
        EXPECT_EQ(next.view, other.view) << other.name;
      }
    }
  }
}

TEST(Views, EachPictureHasItsViewsSizeAndTracesWhatItShows) {
  PaletteTable palette{};
  // Each component stays within 0 to 63: entry 200 becomes 8, 55, 50.
  for (int i = 0; i < 256; ++i) palette[i] = PaletteEntry{uint8_t(i % 64), uint8_t(63 - i % 64), uint8_t(i / 4)};
  render::BuildShades(palette);
  std::vector<uint8_t> texture = testing_support::CheckerTexture();
  for (const ViewRow& row : kViews) {
    SCOPED_TRACE(row.name);
    State state;
    state.view = row.view;
    // The on-screen display can need the exact trace too, so it is off here and the view alone
    // decides what NeedsExact says.
    state.osd = false;
    // A new cache for each view, since a cache keeps its exact trace when a state stops needing
    // it, and figures left from an earlier view would spoil the check below.
    TraceCache cache;
    cache.BringExact(state, SegBuffer{texture.data()}, palette);
    Picture picture;
    ComposeShown(state, cache, palette, &picture);
    EXPECT_EQ(picture.width, PictureWidth(row.view));
    EXPECT_EQ(picture.height, PictureHeight(row.view));
    EXPECT_EQ(picture.rgb.size(), size_t(picture.width) * size_t(picture.height) * 3);
    EXPECT_EQ(NeedsExact(state), DrawsExact(row.view));
    if (row.layout == Layout::Frames) {
      EXPECT_EQ(cache.Figures().has_value(), DrawsExact(row.view));
    }
    // The exact trace at a display's size goes where the view shows the exact trace.
    state.exactSize = {ExactSize::Kind::Given, 1920, 1080};
    // The display's size is passed as 0 by 0: a given size comes from the state and must not
    // depend on it.
    const std::optional<DetailPlace> detail = DetailFor(state, 0, 0);
    EXPECT_EQ(detail.has_value(), ExactColumn(row.view).has_value());
    if (detail) {
      EXPECT_EQ(detail->x, *ExactColumn(row.view));
    }
  }
}

TEST(Views, WordsAndHelpNameEveryViewOnce) {
  std::string words;
  for (const ViewRow& row : kViews) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ViewNamed(row.name), row.view);
    (words += words.empty() ? "" : " ") += row.name;
    EXPECT_NE(ViewOptionHelp().find(row.name), std::string::npos);
    if (row.view != kHomeView && row.layout == Layout::Frames) {
      // The heat view, for example, has the suffix "-heat", which ends up in saved names such as
      // tunnel2-451-heat.png.
      EXPECT_EQ(ViewSuffix(row.view), std::string("-") + row.name);
      EXPECT_NE(ViewSuffixList().find(ViewSuffix(row.view)), std::string::npos);
    }
  }
  EXPECT_EQ(ViewWords(), words);
  EXPECT_EQ(ViewSuffix(kHomeView), "");
  EXPECT_FALSE(ViewNamed("hot"));
}

// Roff's spelling of a word: its hyphens as minus signs.
std::string Roff(const std::string& word) {
  // The suffix "-heat" comes out as "\-heat"; other characters pass through unchanged.
  std::string out;
  for (const char c : word) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

TEST(Views, ManualPageNamesEveryView) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "node's file system does not reach the source tree; the native builds check the page";
#endif
  // A page that can't be opened leaves the text empty, so the synopsis check fails instead of
  // passing unseen.
  std::ifstream file(std::filesystem::path(TUNNEL_SOURCE_DIR) / "man" / "tunnel-explore.1");
  std::stringstream page;
  page << file.rdbuf();
  const std::string text = page.str();
  std::string synopsis = ".RB [ \\-\\-view=";
  for (const ViewRow& row : kViews) synopsis += (row.view == kViews[0].view ? "" : " | ") + Roff(row.name);
  EXPECT_NE(text.find(synopsis + " ]\n"), std::string::npos) << "the synopsis should say " << synopsis << " ]";
  // This has to be an assertion that stops the test, because substr below throws when it starts at
  // npos.
  const size_t option = text.find(".BI \\-\\-view= VIEW\n");
  ASSERT_NE(option, std::string::npos);
  // The paragraph ends at the next .TP; if none follows, the length is larger than what remains
  // and substr stops at the end of the page.
  const std::string paragraph = text.substr(option, text.find(".TP\n", option) - option);
  const size_t files = text.find(".SH FILES\n");
  ASSERT_NE(files, std::string::npos);
  // The search starts one character on, or it would find the FILES heading itself and give an
  // empty section.
  const std::string filesSection = text.substr(files, text.find(".SH ", files + 1) - files);
  for (const ViewRow& row : kViews) {
    SCOPED_TRACE(row.name);
    // Matching the whole line, newline included, keeps a longer name that starts with this one
    // from counting.
    EXPECT_NE(paragraph.find(".B " + Roff(row.name) + "\n"), std::string::npos) << paragraph;
    if (row.view != kHomeView && row.layout == Layout::Frames) {
      EXPECT_NE(filesSection.find(Roff(ViewSuffix(row.view)) + " ."), std::string::npos)
          << "FILES should name " << ViewSuffix(row.view) << ".png";
    }
  }
}

}  // namespace
}  // namespace explore
