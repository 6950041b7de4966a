// The explorer's pure room: Apply on a table of cases, the key table as the
// key handling reads it, the help and manual page made from it, the names
// of saved files, and frame times reached forwards and backwards.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <fstream>
#include <set>
#include <sstream>

#include "timing/rate.h"
#include "explore/actions.h"
#include "explore/all_view.h"
#include "explore/keys.h"
#include "explore/pace.h"
#include "explore/programs.h"
#include "explore/text.h"
#include "explore/timeline.h"

namespace explore {
namespace {

using input::Event;
using input::KeyEvent;
namespace k = input::keys;

// The state differs from the default in its frame alone, so the rows built on it start unpaused at
// speed 1. The frame is taken as given; keeping it between 1 and kLastFrame is what Apply is
// tested for.
State At(int64_t frame) {
  State s;
  s.frame = frame;
  return s;
}

// Each row's start state is copied, the copy is edited into the expected state, and Apply's result
// is compared with it. A field that the row does not mention is thereby expected to stay as it
// was, so a side effect on another field that State's == compares fails the row.
TEST(Apply, Table) {
  State slow;
  // Halved, this would be 0.0055, but the row "slowest" expects kSlowest. The start has to stay
  // below twice that limit, or the clamp is not reached.
  slow.speed = 0.011;
  State fast;
  // Doubled, this would be 128, and the row "fastest" expects kFastest in its place. The row
  // "speed 1" starts here too, to show a return from far off.
  fast.speed = 64;
  State paused;
  paused.paused = true;
  State exact;
  exact.view = View::Exact;
  State givenSize;
  givenSize.exactSize = {ExactSize::Kind::Given, 1920, 1080};
  State split;
  split.view = View::Split;
  // In the split view x runs on across two frames of 320 pixels, so both pixels here lie in the
  // right half. Leaving the view takes 320 off: 500 becomes 180 and 330 becomes 10, with y
  // untouched. With x below 320 the row would not test this.
  split.pinned = Pixel{500, 20};
  split.probe = Pixel{330, 199};
  State noted;
  noted.note = "saved tunnel3-1.png";
  State inspecting;
  inspecting.inspector = true;
  // The bottom left corner: a move by -1, 1 would leave the frame on both axes, so one row checks
  // the clamp at x 0 and at y 199.
  inspecting.probe = Pixel{0, 199};
  State lastFill;
  // Taken from the end of the list rather than by name, so that the row for wrapping round still
  // starts at the last fill when one is appended.
  lastFill.recipe.fill = render::kFills.back().fill;
  State helping;
  helping.help = true;
  // A page with neighbours on both sides, so turning on gives 3 and turning back gives 1 without
  // meeting an end. Hiding the help has to reset it to 0.
  helping.helpPage = 2;
  State all;
  all.view = View::All;
  // Copied after `all` has its view set; the other way round this would be the default view. The
  // probe at x 318 can take one step to 319, the frame's last column, because the probe is kept in
  // a frame's pixels and not in those of the tiled picture.
  State inspectingAll = all;
  inspectingAll.inspector = true;
  inspectingAll.probe = Pixel{318, 100};

  struct Case {
    const char* what;
    State from;
    Action action;
    // It gets a copy of `from`, so a row's lambda states just the difference, and an empty lambda
    // states that nothing may change.
    std::function<void(State&)> expect;  // changes `from` into the expected state
  };
  // The action's values are the verb, an amount, then x and y, which is why pointer rows carry a 0
  // in the middle. Program numbers count from 1 (5 selects kPrograms[4]) while ingredients count
  // from 0. Seeks clamp: 100 - 350 would be -250 and gives 1. The seek by INT64_MAX from frame 100
  // would overflow a plain addition, so the limit has to be applied before or without that sum. A
  // view asked for twice goes back to View::Program.
  const Case cases[] = {
      {"pause", State{}, {Verb::Pause}, [](State& s) { s.paused = true; }},
      {"play", paused, {Verb::Pause}, [](State& s) { s.paused = false; }},
      {"step forward pauses", At(10), {Verb::StepForward}, [](State& s) { s.frame = 11; s.paused = true; }},
      {"step back pauses", At(10), {Verb::StepBack}, [](State& s) { s.frame = 9; s.paused = true; }},
      {"never below frame 1", At(1), {Verb::StepBack}, [](State& s) { s.paused = true; }},
      {"never past the last", At(kLastFrame), {Verb::StepForward}, [](State& s) { s.paused = true; }},
      {"seek back clamps", At(100), {Verb::Seek, -350}, [](State& s) { s.frame = 1; }},
      {"seek forward", At(100), {Verb::Seek, 4200}, [](State& s) { s.frame = 4300; }},
      {"seek far clamps", At(100), {Verb::Seek, INT64_MAX}, [](State& s) { s.frame = kLastFrame; }},
      {"seek far back clamps", At(100), {Verb::Seek, INT64_MIN}, [](State& s) { s.frame = 1; }},
      {"home", At(5000), {Verb::FirstFrame}, [](State& s) { s.frame = 1; }},
      {"slower", State{}, {Verb::Slower}, [](State& s) { s.speed = 1 / 1.1; }},
      {"faster", State{}, {Verb::Faster}, [](State& s) { s.speed = 1.1; }},
      {"half", State{}, {Verb::HalfSpeed}, [](State& s) { s.speed = 0.5; }},
      {"double", State{}, {Verb::DoubleSpeed}, [](State& s) { s.speed = 2; }},
      {"slowest", slow, {Verb::HalfSpeed}, [](State& s) { s.speed = kSlowest; }},
      {"fastest", fast, {Verb::DoubleSpeed}, [](State& s) { s.speed = kFastest; }},
      {"speed 1", fast, {Verb::NormalSpeed}, [](State& s) { s.speed = 1; }},
      {"program keeps the frame", At(777), {Verb::Program, 5},
       [](State& s) { s.recipe = render::kPrograms[4].recipe; }},
      {"the other grid", At(777), {Verb::Ingredient, 0},
       [](State& s) { s.recipe.grid = render::GridSize::kFine; s.note = "grid fine: 81 × 51 rays, 4 × 4 blocks"; }},
      {"the other rays, which change no wall point", State{}, {Verb::Ingredient, 1},
       [](State& s) {
         // An ingredient's change touches one part of the recipe and sets the note; grid, camera
         // and fill must come through unchanged. The note is compared word for word, so rewording
         // it means changing this row.
         s.recipe.rays = render::RayKind::kCast;
         s.note = "rays cast: as the grid casts them";
       }},
      {"the other camera", State{}, {Verb::Ingredient, 2},
       [](State& s) { s.recipe.camera = render::AngleBase::kGrow; s.note = "camera grow: angles that grow with time"; }},
      {"the next fill", State{}, {Verb::Ingredient, 3},
       [](State& s) {
         // The next fill is the next in the order of render::kFills, and after the last comes the
         // first. Reordering that list changes what this row and the wrapping row must expect.
         s.recipe.fill = render::BlockFill::kPackedDepthLow;
         s.note = "fill packed-depth-low: one packed 32-bit addition a pixel, the depth in the low half";
       }},
      {"the fill after the last is the first", lastFill, {Verb::Ingredient, 3},
       [](State& s) { s.recipe.fill = render::BlockFill::kSeparate; s.note = "fill separate: two 16-bit 8.8 accumulators"; }},
      {"all", State{}, {Verb::View, int64_t(View::All)}, [](State& s) { s.view = View::All; }},
      {"all again: back", all, {Verb::View, int64_t(View::All)}, [](State& s) { s.view = View::Program; }},
      {"heat in all: on every tile", all, {Verb::View, int64_t(View::Heat)}, [](State& s) { s.heatTiles = true; }},
      {"a program from all: alone", all, {Verb::Program, 2},
       [](State& s) { s.view = View::Program; s.recipe = render::kPrograms[1].recipe; }},
      {"point in all: the tile's frame pixel", all, {Verb::Point, 0, TileLeft(4) + 7, TileTop(4) + 9},
       [](State& s) { s.probe = Pixel{7, 9}; }},
      {"point between the tiles: none", all, {Verb::Point, 0, 1, 1}, [](State&) {}},
      {"pin in all", all, {Verb::Pin, 0, TileLeft(5) + 319, TileTop(5)}, [](State& s) { s.pinned = Pixel{319, 0}; }},
      {"the probe in all moves within the frame", inspectingAll, {Verb::MoveProbe, 0, 1, 0},
       [](State& s) { s.probe = Pixel{319, 100}; }},
      {"the inspector off: its pixels go", inspecting, {Verb::Inspector},
       [](State& s) { s.inspector = false; s.probe.reset(); }},
      {"exact", State{}, {Verb::View, int64_t(View::Exact)}, [](State& s) { s.view = View::Exact; }},
      {"exact again: back", exact, {Verb::View, int64_t(View::Exact)}, [](State& s) { s.view = View::Program; }},
      {"heat from exact", exact, {Verb::View, int64_t(View::Heat)}, [](State& s) { s.view = View::Heat; }},
      {"split", State{}, {Verb::View, int64_t(View::Split)}, [](State& s) { s.view = View::Split; }},
      {"out of split: the right half's pixels are the frame's", split, {Verb::View, int64_t(View::Split)},
       [](State& s) { s.view = View::Program; s.pinned = Pixel{180, 20}; s.probe = Pixel{10, 199}; }},
      {"the exact trace at the display's size", State{}, {Verb::ExactSize},
       [](State& s) { s.exactSize = {ExactSize::Kind::Display}; }},
      {"a given size: back to the picture's", givenSize, {Verb::ExactSize}, [](State& s) { s.exactSize = {}; }},
      {"grid", State{}, {Verb::Grid}, [](State& s) { s.grid = true; }},
      {"blocks", State{}, {Verb::Blocks}, [](State& s) { s.blocks = true; }},
      {"osd off", State{}, {Verb::Osd}, [](State& s) { s.osd = false; }},
      {"help", State{}, {Verb::Help}, [](State& s) { s.help = true; }},
      {"help's next page", helping, {Verb::HelpPage, 1}, [](State& s) { s.helpPage = 3; }},
      {"help's page before", helping, {Verb::HelpPage, -1}, [](State& s) { s.helpPage = 1; }},
      {"help hidden forgets its page", helping, {Verb::Help},
       [](State& s) { s.help = false; s.helpPage = 0; }},
      {"inspector starts in the middle", State{}, {Verb::Inspector},
       [](State& s) { s.inspector = true; s.probe = Pixel{160, 100}; }},
      {"probe moves and stays inside", inspecting, {Verb::MoveProbe, 0, -1, 1},
       [](State& s) { s.probe = Pixel{0, 199}; }},
      {"point", State{}, {Verb::Point, 0, 12, 34}, [](State& s) { s.probe = Pixel{12, 34}; }},
      {"point clamps", State{}, {Verb::Point, 0, 400, -3}, [](State& s) { s.probe = Pixel{319, 0}; }},
      {"leave forgets the probe", inspecting, {Verb::Leave}, [](State&) {}},
      {"pin", State{}, {Verb::Pin, 0, 5, 6}, [](State& s) { s.pinned = Pixel{5, 6}; }},
      {"pin again unpins", split, {Verb::Pin, 0, 500, 20}, [](State& s) { s.pinned.reset(); }},
      {"advance while playing", At(10), {Verb::Advance, 3}, [](State& s) { s.frame = 13; }},
      {"advance while paused: nothing", paused, {Verb::Advance, 3}, [](State&) {}},
      {"advance keeps the note", noted, {Verb::Advance, 1}, [](State& s) { s.frame = 2; }},
      {"a request clears the note", noted, {Verb::Grid}, [](State& s) { s.grid = true; s.note.clear(); }},
      {"save changes nothing", State{}, {Verb::Save}, [](State&) {}},
      {"quit changes nothing", State{}, {Verb::Quit}, [](State&) {}},
      {"unknown: where the keys are", State{}, {Verb::Unknown}, [](State& s) { s.note = "? for keys"; }},
  };
  for (const Case& c : cases) {
    State expected = c.from;
    c.expect(expected);
    // Apply returns the new state and leaves its argument alone, so the row's start state can
    // serve both here and for the expected copy.
    const State got = Apply(c.from, c.action);
    // Frame and speed are compared by themselves first because a failure then prints both numbers;
    // the comparison of whole states below can only say that they differ.
    EXPECT_EQ(got.frame, expected.frame) << c.what;
    // The comparison is exact, without a tolerance: slowing down from 1 has to give the very
    // double that 1 / 1.1 gives.
    EXPECT_EQ(got.speed, expected.speed) << c.what;
    EXPECT_TRUE(got == expected) << c.what;
  }
}

// Two kinds of "nothing" are kept apart here. An event that asks for nothing, such as a resize or
// a right click, gives no action at all, while a key without a meaning gives Verb::Unknown, which
// Apply answers with the note "? for keys".
TEST(Keys, EventsGiveTheirActions) {
  State inspecting;
  inspecting.inspector = true;
  State helping;
  helping.help = true;
  Event wheelUp, wheelDown, click, rightClick, move, close, resize;
  wheelUp.type = wheelDown.type = Event::Type::Wheel;
  wheelUp.wheel = 1;
  // Just the sign counts: a wheel value of -2 still gives one step back, not two.
  wheelDown.wheel = -2;
  click.type = rightClick.type = Event::Type::Click;
  click.button = 1;
  rightClick.button = 3;
  // Click and pointer move share the point 7, 8, so their rows differ in the verb alone: Pin for
  // the one, Point for the other.
  click.x = move.x = 7;
  click.y = move.y = 8;
  move.type = Event::Type::PointerMove;
  close.type = Event::Type::Close;
  resize.type = Event::Type::Resize;
  struct Case {
    const char* what;
    Event event;
    State state;
    std::optional<Action> action;
  };
  // The state decides for some keys: the left arrow seeks by -350, but with the inspector on it
  // moves the probe by -1, and PageDown means something only while the help is shown. Letter case
  // matters, as g is the grid overlay and G the grid ingredient. Ctrl and Alt turn a bound letter
  // into an unknown key, whereas Shift on an arrow is ignored. The row with '1' + kProgramCount
  // follows the number of programs: with five it tests '6'.
  const Case cases[] = {
      {"space", KeyEvent(' '), State{}, Action{Verb::Pause}},
      {"p", KeyEvent('p'), State{}, Action{Verb::Pause}},
      {".", KeyEvent('.'), State{}, Action{Verb::StepForward}},
      {",", KeyEvent(','), State{}, Action{Verb::StepBack}},
      {"[", KeyEvent('['), State{}, Action{Verb::Slower}},
      {"}", KeyEvent('}'), State{}, Action{Verb::DoubleSpeed}},
      {"backspace", KeyEvent(k::kBackspace), State{}, Action{Verb::NormalSpeed}},
      {"left", KeyEvent(k::kLeft), State{}, Action{Verb::Seek, -350}},
      {"right", KeyEvent(k::kRight), State{}, Action{Verb::Seek, 350}},
      {"up", KeyEvent(k::kUp), State{}, Action{Verb::Seek, 4200}},
      {"down", KeyEvent(k::kDown), State{}, Action{Verb::Seek, -4200}},
      {"shifted arrow still seeks", KeyEvent(k::kLeft, input::kShift), State{}, Action{Verb::Seek, -350}},
      {"home", KeyEvent(k::kHome), State{}, Action{Verb::FirstFrame}},
      {"1", KeyEvent('1'), State{}, Action{Verb::Program, 1}},
      {"4", KeyEvent('4'), State{}, Action{Verb::Program, 4}},
      {"5", KeyEvent('5'), State{}, Action{Verb::Program, 5}},
      {"G", KeyEvent('G'), State{}, Action{Verb::Ingredient, 0}},
      {"R", KeyEvent('R'), State{}, Action{Verb::Ingredient, 1}},
      {"C", KeyEvent('C'), State{}, Action{Verb::Ingredient, 2}},
      {"F", KeyEvent('F'), State{}, Action{Verb::Ingredient, 3}},
      {"lower-case f is no key of ours", KeyEvent('f'), State{}, Action{Verb::Unknown}},
      {"the key after the last program's is no program", KeyEvent(KeyCode('1' + kProgramCount)), State{},
       Action{Verb::Unknown}},
      {"x", KeyEvent('x'), State{}, Action{Verb::View, int64_t(View::Exact)}},
      {"e", KeyEvent('e'), State{}, Action{Verb::View, int64_t(View::Heat)}},
      {"v", KeyEvent('v'), State{}, Action{Verb::View, int64_t(View::Split)}},
      {"g", KeyEvent('g'), State{}, Action{Verb::Grid}},
      {"b", KeyEvent('b'), State{}, Action{Verb::Blocks}},
      {"o", KeyEvent('o'), State{}, Action{Verb::Osd}},
      {"?", KeyEvent('?'), State{}, Action{Verb::Help}},
      {"F1", KeyEvent(k::kF1), State{}, Action{Verb::Help}},
      {"helping: PageDown turns the page", KeyEvent(k::kPageDown), helping, Action{Verb::HelpPage, 1}},
      {"helping: PageUp turns it back", KeyEvent(k::kPageUp), helping, Action{Verb::HelpPage, -1}},
      {"PageDown without the help", KeyEvent(k::kPageDown), State{}, Action{Verb::Unknown}},
      {"i", KeyEvent('i'), State{}, Action{Verb::Inspector}},
      {"inspecting: left moves the pixel", KeyEvent(k::kLeft), inspecting, Action{Verb::MoveProbe, 0, -1, 0}},
      {"inspecting: down moves the pixel", KeyEvent(k::kDown), inspecting, Action{Verb::MoveProbe, 0, 0, 1}},
      {"inspecting: other keys as ever", KeyEvent('.'), inspecting, Action{Verb::StepForward}},
      {"s", KeyEvent('s'), State{}, Action{Verb::Save}},
      {"q", KeyEvent('q'), State{}, Action{Verb::Quit}},
      {"Esc", KeyEvent(k::kEscape), State{}, Action{Verb::Quit}},
      {"upper-case Q is no key of ours", KeyEvent('Q'), State{}, Action{Verb::Unknown}},
      {"Ctrl+s is not s", KeyEvent('s', input::kCtrl), State{}, Action{Verb::Unknown}},
      {"Alt+q is not q", KeyEvent('q', input::kAlt), State{}, Action{Verb::Unknown}},
      {"F2", KeyEvent(k::kF1 + 1), State{}, Action{Verb::Unknown}},
      {"wheel up", wheelUp, State{}, Action{Verb::StepForward}},
      {"wheel down", wheelDown, State{}, Action{Verb::StepBack}},
      {"click pins", click, State{}, Action{Verb::Pin, 0, 7, 8}},
      {"right click: nothing", rightClick, State{}, std::nullopt},
      {"pointer", move, State{}, Action{Verb::Point, 0, 7, 8}},
      {"close quits", close, State{}, Action{Verb::Quit}},
      {"resize asks nothing", resize, State{}, std::nullopt},
  };
  // The optionals are compared whole, so the amount and the coordinates count as well as the verb,
  // and an absent action does not equal Verb::Unknown.
  for (const Case& c : cases) EXPECT_EQ(ActionFor(c.event, c.state), c.action) << c.what;
}

// No row hides another: each code of each row gives that row's action in
// the state the row is for.
TEST(Keys, EveryBindingIsReachable) {
  for (const Binding& b : Bindings()) {
    State state;
    // A row's condition is turned into the state in which it holds. For a row bound to neither
    // mode both flags are false, so the rows for the inspector and the help cannot answer in its
    // place.
    state.inspector = b.when == When::Inspecting;
    state.help = b.when == When::Helping;
    for (KeyCode code : b.codes) {
      // A zero is an unfilled place in the row's codes. Codes from kWheelUp on are not sent as key
      // presses, so a KeyEvent cannot test them; the wheel's events have rows in the table above.
      if (!code || code >= kWheelUp) continue;
      const std::optional<Action> action = ActionFor(KeyEvent(code), state);
      // This must stop the test when there is no action, since the next line dereferences it.
      ASSERT_TRUE(action) << b.keys;
      // The verb is enough to tell which row answered in most tables of this kind; amounts and
      // directions are checked in the table of events.
      EXPECT_EQ(action->verb, b.verb) << b.keys;
    }
  }
}

TEST(Keys, HelpHasALineABindingInOneColumn) {
  const std::vector<std::string> lines = HelpLines();
  // Stops here on a mismatch, because the loop indexes Bindings() by line number.
  ASSERT_EQ(lines.size(), Bindings().size());
  // The first row's help text sets the column for all the others. If that text is reworded, find
  // gives npos and the comparisons below fail, so the words here have to follow the table.
  const size_t column = lines[0].find("pause or play");
  for (size_t i = 0; i < lines.size(); ++i) {
    // Calling rfind with position 0 lets a match begin nowhere but at the start, so a result of 0
    // means that the line starts with the row's keys.
    EXPECT_EQ(lines[i].rfind(Bindings()[i].keys, 0), 0u) << lines[i];
    EXPECT_EQ(lines[i].find(Bindings()[i].help), column) << lines[i];
  }
}

// The page's help lists what the page does: every row but quitting and the
// help's pages, which only the program of its own has.
TEST(Keys, PageHelpLeavesOutWhatOnlyTheProgramDoes) {
  // Collected in table order, since the page's lines are compared with it by index: leaving rows
  // out must not reorder the rest.
  std::vector<std::string> want;
  for (const Binding& b : Bindings()) {
    if (!b.nativeOnly) want.push_back(b.keys);
  }
  const std::vector<std::string> lines = HelpLines(Keyboard::Page);
  ASSERT_EQ(lines.size(), want.size());
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(want[i], 0), 0u) << lines[i];
  // This looks at the text and not at the flag, so a row that speaks of quitting is caught even if
  // its nativeOnly was not set.
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("quit"), std::string::npos) << line;
    EXPECT_EQ(line.find("PageDown"), std::string::npos) << line;
  }
  // The same rule asked by verb instead of by row; the two answers have to agree for the verbs
  // that the help leaves out.
  EXPECT_TRUE(NativeOnly(Verb::Quit));
  EXPECT_TRUE(NativeOnly(Verb::HelpPage));
  // Verbs of the page's rows, and those of no row (the pointer's, an unknown key's), are the page's.
  for (const Verb verb : {Verb::Pause, Verb::Save, Verb::Pin, Verb::Help, Verb::Point, Verb::Unknown}) {
    EXPECT_FALSE(NativeOnly(verb));
  }
}

// The manual page's KEYS section is the table's.
TEST(Keys, ManualPageListsTheTable) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "node's file system does not reach the source tree; the native builds check the page";
#endif
  std::ifstream file(std::filesystem::path(TUNNEL_SOURCE_DIR) / "man" / "tunnel-explore.1");
  std::stringstream page;
  // If the file cannot be opened nothing is copied and the text stays empty, so the search for the
  // heading below fails and the test stops there.
  page << file.rdbuf();
  const std::string text = page.str();
  const size_t section = text.find(".SH KEYS\n");
  ASSERT_NE(section, std::string::npos);
  // The comparison starts at the first entry, so introductory prose between the heading and that
  // entry may change freely.
  const size_t first = text.find(".TP\n", section);
  // The search begins one character past the heading, or it would find ".SH KEYS" itself. If KEYS
  // were the last section, end would be npos and the substring would run to the end of the page.
  const size_t end = text.find(".SH ", section + 1);
  EXPECT_EQ(text.substr(first, end - first), ManualKeys())
      << "man/tunnel-explore.1 differs from the key table: its KEYS section should end with\n"
      << ManualKeys();
}

// The display's first line names the recipe, with the program it is (and
// then its trade on the next line) or the one it is one ingredient away from.
TEST(StatusLines, NameTheRecipeAndTheProgram) {
  const auto traces = std::make_unique<FrameTraces>();
  // Builds the display's lines for a recipe given as text, with the rest of the state at its
  // default; that is why lines without a trade are expected to go on with "frame 1".
  const auto lines = [&](const char* text) {
    State state;
    std::string message;
    // The parsed recipe is dereferenced at once, so each text in the table has to be a valid
    // recipe or program name.
    state.recipe = *render::ParseRecipe(text, &message);
    return StatusLines(state, Readings{}, *traces);
  };
  struct Case {
    const char* recipe;
    std::string first, second;  // second: the start of the next line
  };
  // Where two programs are one ingredient away, the lower number is named. coarse,cast,grow,bytes
  // differs from tunnel1 in its fill and from tunnel2 (fine,cast,grow,bytes) in its grid, and the
  // row expects tunnel1. The same tie decides fine,cast,grow,separate. A recipe that is itself a
  // program shows its trade next, which pushes the frame's line down.
  const Case cases[] = {
      {"tunnel2", "tunnel2 = fine,cast,grow,bytes", std::string(Program(2).trade)},
      {"coarse,normalised,swing,packed-borrow", "tunnel5 = coarse,normalised,swing,packed-borrow",
       std::string(Program(5).trade)},
      {"fine,cast,grow,separate", "fine,cast,grow,separate = tunnel1 with grid fine", "frame 1"},
      {"coarse,cast,grow,bytes", "coarse,cast,grow,bytes = tunnel1 with fill bytes", "frame 1"},
      {"fine,normalised,grow,bytes", "fine,normalised,grow,bytes = tunnel2 with rays normalised",
       "frame 1"},
      {"fine,cast,swing,packed-borrow", "fine,cast,swing,packed-borrow", "frame 1"},  // two away
  };
  for (const Case& c : cases) {
    const std::vector<std::string> got = lines(c.recipe);
    // Both of the first two lines are read below, so a shorter result has to end the test here.
    ASSERT_GE(got.size(), 2u) << c.recipe;
    EXPECT_EQ(got[0], c.first) << c.recipe;
    EXPECT_EQ(got[1].rfind(c.second, 0), 0u) << c.recipe << ": " << got[1];
  }
}

TEST(SaveName, NamesTheViewAndNeverOverwrites) {
  State heat;
  heat.recipe = render::kPrograms[1].recipe;
  heat.frame = 173;
  heat.view = View::Heat;
  State split = heat;
  split.view = View::Split;
  State exact = heat;
  exact.view = View::Exact;
  State program = heat;
  program.view = View::Program;
  // An overlay is not part of a file's name: with the grid on, the row still expects plain
  // tunnel2-173.png.
  program.grid = true;
  State hybrid = heat;
  // Changing the fill makes tunnel2's recipe one that is no program, so the name starts with the
  // four ingredients instead, even though a program is one step away.
  hybrid.recipe.fill = render::BlockFill::kSeparate;
  State all = hybrid;  // whatever the recipe: the five
  all.view = View::All;
  State allHeat = all;
  // In the view of all programs the "-heat" in the name comes from this flag, not from View::Heat.
  allHeat.heatTiles = true;
  struct Case {
    State state;
    std::set<std::string> taken;
    std::string name;
  };
  // The first choice has no number; after that come -1, -2 and so on until one is free. Names are
  // compared whole, so a taken tunnel2-173-heat.png does not push tunnel2-173.png to a number.
  const Case cases[] = {
      {program, {}, "tunnel2-173.png"},
      {exact, {}, "tunnel2-173-exact.png"},
      {heat, {}, "tunnel2-173-heat.png"},
      {split, {}, "tunnel2-173-split.png"},
      {heat, {"tunnel2-173-heat.png"}, "tunnel2-173-heat-1.png"},
      {heat, {"tunnel2-173-heat.png", "tunnel2-173-heat-1.png"}, "tunnel2-173-heat-2.png"},
      {program, {"tunnel2-173-heat.png"}, "tunnel2-173.png"},
      {hybrid, {}, "fine,cast,grow,separate-173-heat.png"},
      {all, {}, "all-173.png"},
      {allHeat, {"all-173-heat.png"}, "all-173-heat-1.png"},
  };
  for (const Case& c : cases) {
    // SaveName learns what is taken through this callback, so the test needs no files, and each
    // candidate name can be asked about in turn.
    EXPECT_EQ(SaveName(c.state, [&](const std::string& f) { return c.taken.count(f) > 0; }), c.name);
  }
}

// Frame N's time is N steps of the frame loop's sum, summed here over the
// first 2^23 frames (times up to 167772, binades up to 2^18): each of the
// first 5000, then a sample spread over every residue.
TEST(Timeline, EveryFrameOfAFlightHasTheSummedTime) {
  constexpr int64_t kFrames = int64_t(1) << 23;
  // Frame 0 is time 0, the start of the sum, although Apply keeps the shown frame at 1 or above.
  double t = 0;
  // The sum has to advance on each pass, compared or not, since t must be the result of exactly n
  // additions with their roundings.
  for (int64_t n = 0; n <= kFrames; ++n, t = timing::AdvanceTime(t)) {
    // The sample takes one frame in 9973, about 841 in all, and the last condition makes sure that
    // the end of the range is among them.
    if (n < 5000 || n % 9973 == 0 || n == kFrames) {
      // Equality is exact: a product of n and the step would miss the rounding that builds up in
      // the sum.
      ASSERT_EQ(TimeOfFrame(n), t) << n;
    }
  }
}

// The first frame of each binade of the time, 2^1 to 2^48 (frame 1.4e16),
// found by bisection: the frames about it are the steps of the sum from
// 100 frames before, and from 2^48 on the time stands still.
TEST(Timeline, TheTimeStepsAcrossEveryBinadeAsSummed) {
  // The loop cannot start at 2^0 with the margin used below. A step is about 0.02, so time 1 falls
  // near frame 50 and 100 frames before it would be negative; time 2 falls near frame 100.
  for (int e = 1; e <= 48; ++e) {
    const double edge = std::ldexp(1.0, e);
    // The upper bound must already be at or past the largest edge. It is, as frame 2^54 is
    // expected below to stand at 2^48, and 2^56 lies beyond that.
    int64_t lo = 0, hi = int64_t(1) << 56;  // TimeOfFrame(lo) < edge ≤ TimeOfFrame(hi)
    // When the two are neighbours, hi is the first frame whose time reaches the edge. This relies
    // on the time never falling as the frame grows.
    while (hi - lo > 1) {
      const int64_t mid = lo + (hi - lo) / 2;
      if (TimeOfFrame(mid) < edge) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    // Summing from 0 to the far binades would take too long, so the sum starts from TimeOfFrame
    // itself, and the 200 steps after it are checked across the edge.
    double t = TimeOfFrame(hi - 100);
    for (int64_t n = hi - 100; n <= hi + 100; ++n, t = timing::AdvanceTime(t)) {
      ASSERT_EQ(TimeOfFrame(n), t) << "frame " << n << " near 2^" << e;
    }
  }
  // Doubles from 2^48 on are 2^-4 = 0.0625 apart. A step of about 0.02 is less than half of that,
  // so the addition rounds back to the same number.
  EXPECT_EQ(timing::AdvanceTime(0x1p48), 0x1p48);
  // The second frame is 256 times the first, yet both must give the same time, so the calculation
  // has to hold up far past the point where the time stops.
  for (int64_t n : {int64_t(1) << 54, int64_t(1) << 62}) EXPECT_EQ(TimeOfFrame(n), 0x1p48) << n;
}

// Long flights: frames about 10^7, the 13.4 million where the depth first
// passes 2^31, 10^8 and 10^9, stepped on from there.
TEST(Timeline, FramesOfLongFlightsStepAsSummed) {
  // The last start, 10^12, is a time of about 2 × 10^10, where doubles are 2^-18 apart, so the
  // rounding of each step is already coarse.
  for (int64_t from : {int64_t(10'000'000), int64_t(13'421'773), int64_t(100'000'000),
                       int64_t(999'999'999), int64_t(1'000'000'000'000)}) {
    double t = TimeOfFrame(from);
    for (int64_t n = from; n <= from + 3000; ++n, t = timing::AdvanceTime(t)) {
      ASSERT_EQ(TimeOfFrame(n), t) << n;
    }
  }
}

// Playing moves the frame by the whole frames due at the state's speed and
// carries the rest; a pause drops what was carried.
TEST(Pace, CarriesThePartOfAFrameAndAPauseDropsIt) {
  struct Step {
    double frames;      // of play at speed 1
    bool paused;
    int64_t frame;      // then
    // The expected rests are sums of halves and quarters, which doubles hold exactly, so they can
    // be compared without a tolerance.
    double due;
  };
  // The steps of a row build on each other. At speed 4, 0.25 gives one frame (1 to 2) and 2.5
  // gives ten (2 to 12). In the paused row 0.75 is carried, the pause drops it, and the next 0.5
  // leaves the frame at 1; had the rest been kept, 1.25 would have moved it to 2.
  const struct {
    const char* what;
    double speed;
    std::vector<Step> steps;
  } cases[] = {
      {"halves at speed 1", 1, {{0.5, false, 1, 0.5}, {0.5, false, 2, 0}, {0.5, false, 2, 0.5}}},
      {"speed 4: a quarter is a frame", 4, {{0.25, false, 2, 0}, {2.5, false, 12, 0}}},
      {"a slow speed gathers frames", 0.25, {{3, false, 1, 0.75}, {1, false, 2, 0}}},
      {"paused: nothing, and the rest dropped", 1,
       {{0.75, false, 1, 0.75}, {5, true, 1, 0}, {0.5, false, 1, 0.5}}},
      {"time that runs back counts as none", 1, {{0.5, false, 1, 0.5}, {-3, false, 1, 0.5}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new Pace for each row, as it holds the carried part between calls and would pass it on to
    // the next row.
    Pace pace;
    State state;
    state.speed = c.speed;
    for (const Step& step : c.steps) {
      state.paused = step.paused;
      // Taken before the call because Play changes the frame in place; its return value must say
      // whether the frame really moved, not whether time was played.
      const int64_t before = state.frame;
      const bool moved = pace.Play(&state, step.frames);
      EXPECT_EQ(moved, state.frame != before);
      EXPECT_EQ(state.frame, step.frame);
      EXPECT_EQ(pace.Due(), step.due);
    }
  }
}

}  // namespace
}  // namespace explore
