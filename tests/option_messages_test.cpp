// What each program's command line says to a bad option, word for word, and
// what it makes of the good ones: one table a program, so that a change to
// how the options are read changes none of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/options.h"
#include "explore/programs.h"
#include "render/recipe.h"
#include "apps/screensaver_options.h"
#include "tools/compare/options.h"
#if TUNNEL_EXPLORER
#include "tools/explore/options.h"
#endif

namespace {

// One row of a message table: what is typed after the program name, and the first line the parser
// should answer with. Argv turns a row into an argument vector, and Check parses that and compares
// the text. The pointers refer to string literals, which outlive the test, so the rows can be
// copied freely.
struct Case {
  std::vector<const char*> args;
  std::string message;  // its first line (a recipe's goes on to list the words); empty: taken
};

// argv[0], then the case's arguments.
std::vector<const char*> Argv(const Case& c) {
  // Parsers skip argv[0], so a placeholder name stands there; without it the case's first argument
  // would be taken for the program name. No null pointer follows the last argument, so a parser
  // run on this vector has to go by the count it is given.
  std::vector<const char*> argv = {"program"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  return argv;
}

// Options appears in no parameter, so the caller has to name it, as in Check<demo::Options>; Parse
// is deduced from the lambda. That lets one loop serve parsers whose option structs have nothing
// in common.
template <typename Options, typename Parse>
void Check(const std::vector<Case>& cases, Parse parse) {
  // Options and message are made anew for each row, so a value or complaint left by one command
  // line can't colour the next, and rows may be added or reordered freely.
  for (const Case& c : cases) {
    const std::vector<const char*> argv = Argv(c);
    Options options;
    std::string message;
    // Judged by the text alone: the lambdas drop the command that ParseOptions returns, and an
    // empty message stands for a command line that was taken. The returned commands are checked in
    // the OptionValues tests.
    parse(int(argv.size()), argv.data(), &options, &message);
    std::string line;
    // Joins the arguments with spaces to label a failure: {"--zoom", "-h"} becomes "--zoom -h". An
    // empty argument shows as a trailing space, as in "-cycle ".
    for (const char* arg : c.args) line += std::string(line.empty() ? "" : " ") + arg;
    // With no newline, find gives npos and substr keeps the whole message; an empty message stays
    // empty. A longer answer is cut at its first newline, so the list of words after a recipe
    // complaint can change without touching these rows.
    EXPECT_EQ(message.substr(0, message.find('\n')), c.message) << line;
  }
}

// Order counts: --zoom before -h is an error, while -h before --zoom is taken because help is
// settled first. 18446744073709551616 is 2^64, one more than 64 bits hold, and must be refused
// rather than wrap to 0. Recording from frame 3 fails with --frames=2 but passes with --frames=3,
// so the last frame itself may be the first one recorded.
TEST(OptionMessages, Programs) {
  Check<demo::Options>(
      {
          {{"foo"}, "unknown option 'foo'"},
          {{"--frame=10"}, "unknown option '--frame=10'; did you mean --frames?"},
          {{"--help=x"}, "unknown option '--help=x'"},
          {{"--version=1"}, "unknown option '--version=1'"},
          {{"--zoom", "-h"}, "unknown option '--zoom'"},
          {{"-h", "--zoom"}, ""},
          {{"--display"}, "option --display needs a value (--display=...)"},
          {{"--display="}, "option --display needs a value (--display=...)"},
#if !defined(_WIN32)  // no terminal display
#if !defined(_WIN32)  // no terminal display
          {{"--display=windw"}, "--display must be auto, window, none or terminal, not 'windw'; did you mean window?"},
#endif
          {{"--display=tty"}, "--display must be auto, window, none or terminal, not 'tty'"},
#endif
          {{"--frames=0"}, "--frames must be a whole number of at least 1, not '0'"},
          {{"--frames=x"}, "--frames must be a whole number of at least 1, not 'x'"},
          {{"--frames=+3"}, "--frames must be a whole number of at least 1, not '+3'"},
          {{"--frames=18446744073709551616"}, "--frames must be a whole number of at least 1, not '18446744073709551616'"},
#if !defined(_WIN32)  // no terminal display
          {{"--terminal-graphics=sixl"}, "--terminal-graphics must be auto, kitty, sixel or blocks, not 'sixl'; did you mean sixel?"},
#endif
          {{"--screenshot"}, "option --screenshot needs a value (--screenshot=...)"},
          {{"--texture="}, "option --texture needs a value (--texture=...)"},
          {{"--record=a.avi"}, "--record writes a GIF, an MP4 or a WebM video: the file name must end in .gif, .mp4 or .webm, not 'a.avi'"},
          {{"--record-from=0"}, "--record-from must be a frame number of at least 1, not '0'"},
          {{"--record-scale=5"}, "--record-scale must be 1, 2, 3 or 4, not '5'"},
          {{"--record-scale=0"}, "--record-scale must be 1, 2, 3 or 4, not '0'"},
          {{"--record-from=3"}, "--record-from and --record-scale shape a recording: give --record=FILE too"},
          {{"--record-scale=2"}, "--record-from and --record-scale shape a recording: give --record=FILE too"},
          {{"--record=a.gif", "--frames=2", "--record-from=3"}, "--record-from=3 is after the last frame (--frames=2): nothing would be recorded"},
          {{"--record=a.gif", "--frames=3", "--record-from=3", "--record-scale=2"}, ""},
      },
      [](int argc, const char* const* argv, demo::Options* options, std::string* message) {
        // A lambda rather than the function itself: the parsers share a name across namespaces but
        // take different option types, and Check needs just the message they fill in.
        demo::ParseOptions(argc, argv, options, message);
      });
}

// This parser takes one dash or two, but not three, and a value either after = or as the next
// argument. A missing value and an empty one differ: -cycle alone "needs a value", while -cycle
// followed by "" is a bad number. 0 and 86401 lie one step outside the range 1 to 86400.
TEST(OptionMessages, Screensaver) {
  Check<screensaver::Options>(
      {
          {{"-fsp"}, "unknown option '-fsp'; did you mean -fps?"},
          {{"foo"}, "unknown option 'foo'"},
          {{"--help=x"}, "unknown option '--help=x'; did you mean --help?"},
          {{"-help"}, "unknown option '-help'; did you mean --help?"},
          {{"--root", "--fps"}, ""},
          {{"---root"}, "unknown option '---root'; did you mean -root?"},
          {{"-root=1"}, "option -root takes no value"},
          {{"-cycle"}, "option -cycle needs a value (-cycle SECONDS)"},
          {{"-cycle", "0"}, "-cycle must be a whole number of seconds from 1 to 86400, not '0'"},
          {{"-cycle", "86401"}, "-cycle must be a whole number of seconds from 1 to 86400, not '86401'"},
          {{"-cycle=abc"}, "-cycle must be a whole number of seconds from 1 to 86400, not 'abc'"},
          {{"-cycle", ""}, "-cycle must be a whole number of seconds from 1 to 86400, not ''"},
          {{"-camera=ow"}, "-camera must be swing or own, not 'ow'; did you mean own?"},
          {{"-camera", "swng"}, "-camera must be swing or own, not 'swng'; did you mean swing?"},
          {{"-window-id", "0"}, "-window-id must be an X window id (decimal, or hexadecimal after 0x), not '0'"},
          {{"-window-id", "0xZZ"}, "-window-id must be an X window id (decimal, or hexadecimal after 0x), not '0xZZ'"},
          {{"-texture", ""}, "-texture needs a file name"},
          {{"-texture="}, "-texture needs a file name"},
          {{"-exact=yes"}, "option -exact takes no value"},
          {{"--window-id=7"}, ""},
      },
      [](int argc, const char* const* argv, screensaver::Options* options, std::string* message) {
        screensaver::ParseOptions(argc, argv, options, message);
      });
}

// Repeated recipes are reported by their four words, not as typed: tunnel1 given twice is named
// coarse,cast,grow,separate. A range must have both ends in rising order, so 5..2, 5 and ..5 are
// all refused. --frame and --frames are each valid alone and clash only together.
TEST(OptionMessages, Compare) {
  Check<compare::Options>(
      {
          {{"--frame=0"}, "--frame must be a whole number from 1 to 100000000, not '0'"},
          {{"--frame=100000001"}, "--frame must be a whole number from 1 to 100000000, not '100000001'"},
          {{"--frames=5..2"}, "--frames must be A..B with A <= B, each a whole number from 1 to 100000000, not '5..2'"},
          {{"--frames=5"}, "--frames must be A..B with A <= B, each a whole number from 1 to 100000000, not '5'"},
          {{"--frames=..5"}, "--frames must be A..B with A <= B, each a whole number from 1 to 100000000, not '..5'"},
          {{"--video=a.gif"}, "--video writes an MP4 or a WebM video: the name must end in .mp4 or .webm, not 'a.gif'"},
          {{"--recipe=coarse,cast,grow"}, "--recipe: recipe 'coarse,cast,grow' has 3 words, not 4."},
          {{"--recipe=tunnel1", "--recipe=tunnel1"}, "--recipe: coarse,cast,grow,separate is given twice"},
          {{"--gif=1"}, "option --gif takes no value"},
          {{"--help=x"}, "unknown option '--help=x'"},
          {{"--version=x"}, "unknown option '--version=x'"},
          {{"--frame=1", "--frames=1..2"}, "--frame and --frames cannot be used together"},
          {{"--out="}, "option --out needs a value (--out=...)"},
          {{"--out"}, "option --out needs a value (--out=...)"},
          {{"x"}, "unexpected argument 'x'"},
          {{"--fram=3"}, "unknown option '--fram=3'; did you mean --frame?"},
      },
      [](int argc, const char* const* argv, compare::Options* options, std::string* message) {
        compare::ParseOptions(argc, argv, options, message);
      });
}

#if TUNNEL_EXPLORER
// A program number may have a leading zero (03) but no sign (+3). A spelling hint is given for a
// lone overlay word, gird, but not when the same slip sits inside a list, grid,gird. The recipe
// with swing and grow has the right number of words, yet is refused because both set the camera.
TEST(OptionMessages, Explorer) {
  Check<tools_explore::Options>(
      {
          {{"--help=x"}, "unknown option '--help=x'"},
          {{"--version=x"}, "unknown option '--version=x'"},
          {{"--prog=1"}, "unknown option '--prog=1'; did you mean --program?"},
          {{"--program=6"}, "--program must be 1, 2, 3, 4 or 5, not '6'"},
          {{"--program=03"}, ""},
          {{"--program=+3"}, "--program must be 1, 2, 3, 4 or 5, not '+3'"},
          {{"--recipe=fine,cast,swing,grow"}, "--recipe: recipe 'fine,cast,swing,grow' gives CAMERA twice (swing and grow)."},
          {{"--recipe=tunnel2", "--program=1"}, "--program and --recipe cannot be used together (--recipe=tunnelP is --program=P)"},
          {{"--frame=0"}, "--frame must be a frame number from 1 to 100000000, not '0'"},
          {{"--view=hea"}, "--view must be program, exact, heat, split or all, not 'hea'; did you mean heat?"},
          {{"--exact-size=9000x10"}, "--exact-size must be display, picture or a size WxH up to 7680x4320, not '9000x10'"},
          {{"--camera=swng"}, "--camera must be grow or swing, not 'swng'; did you mean swing?"},
          {{"--overlay=gird"}, "--overlay must be grid, blocks, both comma-separated (grid,blocks) or none, not 'gird'; did you mean grid?"},
          {{"--overlay=grid,gird"}, "--overlay must be grid, blocks, both comma-separated (grid,blocks) or none, not 'grid,gird'"},
#if !defined(_WIN32)  // no terminal display
          {{"--display=windw"}, "--display must be auto, window, none or terminal, not 'windw'; did you mean window?"},
#endif
          {{"--frames=0"}, "--frames must be a whole number of at least 1, not '0'"},
          {{"--record=a.avi"}, "--record must be a name ending in .gif, .mp4 or .webm, not 'a.avi'"},
          {{"--paused=yes"}, "option --paused takes no value"},
          {{"--texture="}, "option --texture needs a value (--texture=...)"},
          {{"--screenshot"}, "option --screenshot needs a value (--screenshot=...)"},
          {{"tunnel3"}, "unexpected argument 'tunnel3'"},
      },
      [](int argc, const char* const* argv, tools_explore::Options* options, std::string* message) {
        tools_explore::ParseOptions(argc, argv, options, message);
      });
}
#endif

// Every option the table offers lands where it belongs.
TEST(OptionValues, Programs) {
  // The recording options need --record, and the first recorded frame, 2, must not lie past the
  // limit of 7, so these values have to stay consistent if one is changed.
  const char* argv[] = {"tunnel1", "--display=none", "--frames=7", "--screenshot=s.png", "--texture=t.png",
                        "--record=r.mp4", "--record-from=2", "--record-scale=3"};
  demo::Options options;
  std::string message;
  // The count includes the program name. ASSERT stops here on a refusal, since the fields below
  // would mean nothing after a failed parse; the message is printed to say why.
  ASSERT_EQ(demo::ParseOptions(std::size(argv), argv, &options, &message), demo::Command::Fly) << message;
  EXPECT_EQ(options.display, platform::DisplayChoice::None);
  EXPECT_EQ(options.frameLimit, 7u);
  EXPECT_EQ(options.screenshot, "s.png");
  EXPECT_EQ(options.texture, "t.png");
  EXPECT_EQ(options.recording.path, "r.mp4");
  EXPECT_EQ(options.recording.firstFrame, 2u);
  EXPECT_EQ(options.recording.scale, 3);
  // The largest 64-bit value, 2^64 - 1, is still taken; the message table refuses the number one
  // above it. Together they pin the exact edge.
  const char* longest[] = {"tunnel1", "--frames=18446744073709551615"};
  // The same options object is used again, so just the field this command line names is checked
  // afterwards.
  ASSERT_EQ(demo::ParseOptions(2, longest, &options, &message), demo::Command::Fly) << message;
  EXPECT_EQ(options.frameLimit, UINT64_MAX);
#if !defined(_WIN32)
  const char* graphics[] = {"tunnel1", "--terminal-graphics=sixel"};
  ASSERT_EQ(demo::ParseOptions(2, graphics, &options, &message), demo::Command::Fly) << message;
  EXPECT_EQ(options.terminalGraphics, platform::TerminalGraphics::Sixel);
#endif
  // Help and version win over the unknown --zoom that follows them, and a valid option ahead of
  // them doesn't get in the way.
  for (const char* command : {"--help", "-h", "--version"}) {
    const char* asked[] = {"tunnel1", "--frames=2", command, "--zoom"};
    // The 4 is the length of asked and must follow it if an argument is added. Building a
    // std::string makes the comparison go by text; two const char pointers would be compared by
    // address.
    EXPECT_EQ(demo::ParseOptions(4, asked, &options, &message),
              command == std::string("--version") ? demo::Command::Version : demo::Command::Help);
  }
}

TEST(OptionValues, Screensaver) {
  // Mixes the spellings on purpose: a flag with one dash, a two-dash option with its value as the
  // next argument, and a one-dash option with its value after =.
  const char* argv[] = {"tunnel-screensaver", "-exact", "--texture", "t.pcx", "-cycle=5"};
  screensaver::Options options;
  std::string message;
  ASSERT_EQ(screensaver::ParseOptions(std::size(argv), argv, &options, &message), screensaver::Command::Run)
      << message;
  EXPECT_TRUE(options.exact);
  EXPECT_EQ(options.texture, "t.pcx");
  EXPECT_EQ(options.cycleSeconds, 5);
}

TEST(OptionValues, Compare) {
  // The two recipes must differ, since naming one twice is refused.
  const char* argv[] = {"tunnel-compare", "--frames=3..9", "--texture=t.png", "--out=o", "--gif",
                        "--video=v.webm", "--recipe=tunnel2", "--recipe=tunnel5"};
  compare::Options options;
  std::string message;
  ASSERT_EQ(compare::ParseOptions(std::size(argv), argv, &options, &message), compare::Command::Compare)
      << message;
  EXPECT_EQ(options.firstFrame, 3);
  EXPECT_EQ(options.lastFrame, 9);
  EXPECT_EQ(options.texture, "t.png");
  EXPECT_EQ(options.out, "o");
  EXPECT_TRUE(options.gif);
  EXPECT_EQ(options.video, "v.webm");
  // ASSERT, not EXPECT: with fewer than two recipes the indexing below would read past the end of
  // the vector.
  ASSERT_EQ(options.recipes.size(), 2u);
  // The table counts from 0 and the names from 1, so tunnel2 is entry 1 and tunnel5 is entry 4.
  // The recipes are expected in the order given on the command line.
  EXPECT_EQ(options.recipes[0], render::kProgramRecipes[1].recipe);
  EXPECT_EQ(options.recipes[1], render::kProgramRecipes[4].recipe);
  const char* one[] = {"tunnel-compare", "--frame=42"};
  ASSERT_EQ(compare::ParseOptions(2, one, &options, &message), compare::Command::Compare) << message;
  // A single frame is held as a range whose two ends are equal, 42 to 42, so both have to be set;
  // the earlier parse left 3 and 9 here.
  EXPECT_EQ(options.firstFrame, 42);
  EXPECT_EQ(options.lastFrame, 42);
}

#if TUNNEL_EXPLORER
TEST(OptionValues, Explorer) {
  // --camera stands before --program on purpose: choosing the program afterwards must not put that
  // program's own camera back.
  const char* argv[] = {"tunnel-explore", "--camera=grow", "--program=3", "--frame=9", "--paused",
                        "--view=heat", "--exact-size=640x480", "--overlay=grid,blocks", "--texture=t.png",
                        "--display=none", "--frames=4", "--screenshot=s.png", "--record=r.gif"};
  tools_explore::Options options;
  std::string message;
  ASSERT_EQ(tools_explore::ParseOptions(std::size(argv), argv, &options, &message),
            tools_explore::Command::Explore)
      << message;
  const explore::State& state = options.state;
  // The expected recipe is program 3's, entry 2 of the table, with just its camera word replaced.
  render::Recipe recipe = render::kProgramRecipes[2].recipe;
  recipe.camera = render::kProgramRecipes[0].recipe.camera;  // grow, tunnel1's: also on a program given after it
  EXPECT_EQ(state.recipe, recipe);
  EXPECT_EQ(state.frame, 9);
  EXPECT_TRUE(state.paused);
  EXPECT_EQ(state.view, explore::View::Heat);
  // A size written as WxH sets the kind as well as the two numbers; display and picture are the
  // other values the option takes.
  EXPECT_EQ(state.exactSize.kind, explore::ExactSize::Kind::Given);
  EXPECT_EQ(state.exactSize.width, 640);
  EXPECT_EQ(state.exactSize.height, 480);
  // One option sets two independent flags, which is why the list names both.
  EXPECT_TRUE(state.grid);
  EXPECT_TRUE(state.blocks);
  EXPECT_EQ(options.texture, "t.png");
  EXPECT_EQ(options.display, platform::DisplayChoice::None);
  EXPECT_EQ(options.frames, 4);
  EXPECT_EQ(options.screenshot, "s.png");
  EXPECT_EQ(options.record, "r.gif");

  // A repeated --overlay replaces the earlier one rather than adding to it, so none after grid
  // leaves both flags off.
  const char* again[] = {"tunnel-explore", "--overlay=grid", "--overlay=none", "--recipe=fine,cast,swing,bytes",
                         "--exact-size=picture"};
  // A fresh object, because the first parse left both overlay flags on and the checks below should
  // rest on this command line alone.
  tools_explore::Options other;
  ASSERT_EQ(tools_explore::ParseOptions(std::size(again), again, &other, &message), tools_explore::Command::Explore)
      << message;
  EXPECT_FALSE(other.state.grid);
  EXPECT_FALSE(other.state.blocks);
  // Turns the parsed recipe back into words, so reading and formatting are checked against each
  // other, including the order of the four words.
  EXPECT_EQ(render::FormatRecipe(other.state.recipe), "fine,cast,swing,bytes");
  EXPECT_EQ(other.state.exactSize.kind, explore::ExactSize::Kind::Picture);
}
#endif

}  // namespace
