// tunnel-explore run as a user runs it, headless: its frame N is tunnelN's
// N-th frame byte for byte, however it is reached; its exact and heat views
// are tunnel-compare's pictures; its overlays lie where the program's rays
// and blocks do; bad input is refused before any display opens; a break or
// a signal leaves nothing behind.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <thread>
#include <vector>

#include "draw/fit_picture.h"
#include "encode/png.h"
#include "explore/all_view.h"
#include "explore/compose.h"
#include "explore/programs.h"
#include "explore/timeline.h"
#include "explore/views.h"
#include "pcx/pcx.h"
#include "render/recipe.h"
#include "render/shades.h"
#include "tests/png_file.h"
#include "tests/reference_ray.h"
#include "tests/texture_test_support.h"

namespace {

using namespace texture_test;
using testing_support::Png;

ProcessResult Explore(const std::vector<std::string>& args, const fs::path& dir) {
  return RunIn(ToolPath("tunnel-explore"), args, dir);
}

// tunnelN's screenshot after `frames` frames in `dir`.
Bytes ProgramShot(int n, int64_t frames, const fs::path& dir) {
  const auto result = RunIn(testing_support::ProgramPath(n),
                          {"--display=none", "--frames=" + std::to_string(frames), "--screenshot=p.png"}, dir);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return ReadBytes(dir / "p.png");
}

// tunnel-explore's --screenshot with `args` in `dir`.
Bytes ExploreShot(const std::vector<std::string>& args, const fs::path& dir) {
  std::vector<std::string> all{"--display=none", "--screenshot=e.png"};
  all.insert(all.end(), args.begin(), args.end());
  const auto result = Explore(all, dir);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
  return ReadBytes(dir / "e.png");
}

Png ReadPicture(const fs::path& path) {
  Png png;
  EXPECT_TRUE(testing_support::ReadPng(path.string(), &png)) << path;
  return png;
}

// Frame N as the explorer starts on it, and as it reaches it playing.
TEST(ExploreProgram, FrameNIsTheProgramsNthFrame) {
  Scratch scratch;
  WriteTexture(scratch.dir / "texmap.pcx");
  for (int n = 1; n <= explore::kProgramCount; ++n) {
    for (int64_t frame : {1, 97}) {
      const Bytes program = ProgramShot(n, frame, scratch.dir);
      const std::string p = "--program=" + std::to_string(n);
      EXPECT_TRUE(ExploreShot({p, "--frame=" + std::to_string(frame), "--frames=1"}, scratch.dir) ==
                  program) << "tunnel" << n << " frame " << frame;
      if (frame > 1) {
        EXPECT_TRUE(ExploreShot({p, "--frame=" + std::to_string(frame - 40), "--frames=41"},
                                scratch.dir) == program)
            << "tunnel" << n << " played to frame " << frame;
      }
    }
  }
}

// Frame N reached backwards, from beyond a checkpoint and after the other
// programs drew into the same buffers, is the program's N-th frame.
TEST(ExploreProgram, FrameNReachedBackwardsIsTheProgramsNthFrame) {
  Scratch scratch;
  WriteTexture(scratch.dir / "texmap.pcx");
  std::array<uint8_t, kSegBytes> texture{};
  ASSERT_FALSE(pcx::LoadPcx((scratch.dir / "texmap.pcx").string(), SegBuffer{texture.data()}));
  render::BuildShades(pcx::Palette);
  encode::ColourTable colours;
  for (int i = 0; i < 256; ++i) {
    const PaletteEntry c = pcx::Palette[i];
    colours[i] = {uint8_t(c.red & 63), uint8_t(c.green & 63), uint8_t(c.blue & 63)};
  }
  constexpr int64_t kFrame = 120;
  auto traces = std::make_unique<explore::FrameTraces>();
  for (int n = 1; n <= explore::kProgramCount; ++n) {
    for (int64_t f = kFrame + 4106; f >= kFrame; f -= 97) {
      explore::TraceProgram(explore::TimeOfFrame(f), render::TracerFor(explore::Program(n % explore::kProgramCount + 1).recipe),
                            SegBuffer{texture.data()}, *traces);
    }
    for (int64_t f = kFrame + 3; f >= kFrame; --f) {
      explore::TraceProgram(explore::TimeOfFrame(f), render::TracerFor(explore::Program(n).recipe),
                            SegBuffer{texture.data()}, *traces);
    }
    EXPECT_TRUE(encode::EncodePng(traces->frame.data(), colours) == ProgramShot(n, kFrame, scratch.dir))
        << "tunnel" << n;
  }
}

// --recipe draws what tunnel-compare --recipe draws, byte for byte, in the
// program view and the exact one: a program's recipe, by its name or its
// words, the program's own frames; any other, at either block size, the
// comparison's R.png and exact-R.png.
TEST(ExploreProgram, RecipesAreTheComparisonsFrames) {
  Scratch scratch;
  WriteTexture(scratch.dir / "texmap.pcx");
  const std::vector<std::string> recipes = {"coarse,cast,grow,bytes", "fine,normalised,swing,packed-borrow",
                                            "fine,cast,grow,separate", "coarse,cast,swing,packed-angle-low"};
  std::vector<std::string> args = {"--frame=211", "--out=cmp"};
  for (const std::string& r : recipes) args.push_back("--recipe=" + r);
  const auto compared = RunIn(ToolPath("tunnel-compare"), args, scratch.dir);
  ASSERT_EQ(compared.exitCode, 0) << compared.err;
  for (const std::string& r : recipes) {
    EXPECT_TRUE(ExploreShot({"--recipe=" + r, "--frame=211", "--frames=1"}, scratch.dir) ==
                ReadBytes(scratch.dir / "cmp" / (r + ".png"))) << r;
    EXPECT_TRUE(ExploreShot({"--recipe=" + r, "--frame=211", "--frames=1", "--view=exact"}, scratch.dir) ==
                ReadBytes(scratch.dir / "cmp" / ("exact-" + r + ".png"))) << r;
  }
  const Bytes tunnel4 = ProgramShot(4, 211, scratch.dir);
  for (const char* r : {"tunnel4", "grow,packed-depth-low,coarse,normalised"}) {
    EXPECT_TRUE(ExploreShot({std::string("--recipe=") + r, "--frame=211", "--frames=1"}, scratch.dir) ==
                tunnel4) << r;
  }
}

// The exact view is tunnel-compare's exact-tunnelN.png, byte for byte; the
// heat view is the heat map on its sheet; split is the two frames side by side.
TEST(ExploreProgram, ViewsAreTheComparisonToolsPictures) {
  Scratch scratch;
  WriteTexture(scratch.dir / "texmap.pcx");
  const auto compared = RunIn(ToolPath("tunnel-compare"), {"--frame=173", "--out=cmp"}, scratch.dir);
  ASSERT_EQ(compared.exitCode, 0) << compared.err;
  const Png sheet = ReadPicture(scratch.dir / "cmp" / "compare.png");
  for (int n = 1; n <= explore::kProgramCount; ++n) {
    SCOPED_TRACE("tunnel" + std::to_string(n));
    const std::vector<std::string> at = {"--program=" + std::to_string(n), "--frame=173", "--frames=1"};
    auto with = [&](const std::string& view) {
      std::vector<std::string> args = at;
      args.push_back("--view=" + view);
      return args;
    };
    EXPECT_TRUE(ExploreShot(with("exact"), scratch.dir) ==
                ReadBytes(scratch.dir / "cmp" / ("exact-tunnel" + std::to_string(n) + ".png")));

    ExploreShot(with("heat"), scratch.dir);
    const Png heat = ReadPicture(scratch.dir / "e.png");
    ASSERT_EQ(heat.colourType, PNG_COLOR_TYPE_RGB);
    ASSERT_EQ(heat.width, 320u);
    ASSERT_EQ(heat.height, 200u);
    // The sheet's rows: 44 pixels of title, then per program 20 of label,
    // the 200 of its pictures and 8 of gap; the heat map is the third
    // picture, 8 + 2 × (320 + 8) pixels in.
    const int top = 44 + (n - 1) * 228 + 20, left = 8 + 2 * 328;
    int differing = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 960; ++x) {
        differing += heat.pixels[y * 960 + x] != sheet.pixels[(top + y) * sheet.width * 3 + left * 3 + x];
      }
    }
    EXPECT_EQ(differing, 0);

    ExploreShot(with("split"), scratch.dir);
    const Png split = ReadPicture(scratch.dir / "e.png");
    ASSERT_EQ(split.width, 640u);
    const Png frame = ReadPicture(scratch.dir / "cmp" / ("tunnel" + std::to_string(n) + ".png"));
    const Png exact = ReadPicture(scratch.dir / "cmp" / ("exact-tunnel" + std::to_string(n) + ".png"));
    differing = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 640; ++x) {
        const Png& half = x < 320 ? frame : exact;
        const png_color c = half.palette[half.pixels[y * 320 + x % 320]];
        const uint8_t* got = &split.pixels[3 * (y * 640 + x)];
        differing += got[0] != c.red || got[1] != c.green || got[2] != c.blue;
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

// The exact view at a given size, headless: a picture of that size, black
// bars around the 4:3 trace, and in it every pixel the texel its own ray
// hits (every pixel of the smaller sizes, a sample of the larger).
TEST(ExploreProgram, TheExactViewAtAGivenSizeIsEachPixelsOwnRay) {
  Scratch scratch;
  WriteTexture(scratch.dir / "texmap.pcx");
  const struct {
    int program;
    int64_t frame;
    int width, height;
  } cases[] = {{1, 640, 1920, 1080}, {2, 77, 400, 300}, {3, 5000, 333, 500}, {4, 1, 1024, 768},
               {5, 123457, 2560, 1080}, {3, 9999999, 720, 576}};
  for (const auto& c : cases) {
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    SCOPED_TRACE("tunnel" + std::to_string(c.program) + " frame " + std::to_string(c.frame) + " " + size);
    const std::vector<std::string> at = {"--program=" + std::to_string(c.program),
                                         "--frame=" + std::to_string(c.frame), "--frames=1", "--paused",
                                         "--view=exact"};
    std::vector<std::string> args = at;
    ExploreShot(args, scratch.dir);
    const Png picture = ReadPicture(scratch.dir / "e.png");  // its palette: the display's colours
    args.push_back("--exact-size=" + size);
    ExploreShot(args, scratch.dir);
    const Png shot = ReadPicture(scratch.dir / "e.png");
    ASSERT_EQ(shot.colourType, PNG_COLOR_TYPE_RGB);
    ASSERT_EQ(int(shot.width), c.width);
    ASSERT_EQ(int(shot.height), c.height);
    const draw::Rect trace = draw::FitPicture(320, 200, c.width, c.height);
    const render::TracerConfig config = render::TracerFor(explore::Program(c.program).recipe);
    const render::Camera camera = render::MakeCamera(config.angleBase, explore::TimeOfFrame(c.frame));
    const auto expectPixel = [&](int x, int y) {
      const uint8_t* got = &shot.pixels[3 * (size_t(y) * c.width + x)];
      png_color want{0, 0, 0};
      if (x >= trace.x && x < trace.x + trace.width && y >= trace.y && y < trace.y + trace.height) {
        const uint16_t texel =
            render::ReferencePixelTexel(config, camera, trace.width, trace.height, x - trace.x, y - trace.y);
        want = picture.palette[MixedTexel(texel >> 8, texel & 255)];
      }
      return got[0] == want.red && got[1] == want.green && got[2] == want.blue;
    };
    int wrong = 0;
    if (int64_t(c.width) * c.height <= 400 * 500) {
      for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) wrong += !expectPixel(x, y);
      }
    } else {
      for (int k = 0; k < 20000; ++k) wrong += !expectPixel(int(k * 7919 % c.width), int(k * 104729 % c.height));
      for (int y = 0; y < c.height; y += c.height - 1) {
        for (int x = 0; x < c.width; ++x) wrong += !expectPixel(x, y);
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// Whether the 320 × 200 frame `frame` (indexed) lies in the RGB picture
// `picture` with its top-left corner at (left, top), pixel for pixel.
bool HoldsFrame(const Png& picture, const Png& frame, int left, int top) {
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const png_color c = frame.palette[frame.pixels[y * 320 + x]];
      const uint8_t* got = &picture.pixels[3 * ((top + y) * picture.width + left + x)];
      if (got[0] != c.red || got[1] != c.green || got[2] != c.blue) return false;
    }
  }
  return true;
}

// The all view: each program's frame through the camera chosen (its recipe
// with that camera, as --recipe draws it) and the coarse grid's exact trace
// through it, each whole in its tile of the saved picture.
TEST(ExploreProgram, TheAllViewShowsEachRecipesFrameThroughOneCamera) {
  Scratch scratch;
  WriteTexture(scratch.dir / "texmap.pcx");
  for (const std::string camera : {"grow", "swing"}) {
    for (const int frame : {2, 930}) {
      SCOPED_TRACE("camera " + camera + " frame " + std::to_string(frame));
      const std::string at = "--frame=" + std::to_string(frame);
      ExploreShot({"--view=all", "--camera=" + camera, at, "--frames=1"}, scratch.dir);
      const Png all = ReadPicture(scratch.dir / "e.png");
      ASSERT_EQ(all.colourType, PNG_COLOR_TYPE_RGB);
      ASSERT_EQ(all.width, unsigned(explore::kAllWidth));
      ASSERT_EQ(all.height, unsigned(explore::kAllHeight));
      for (int tile = 0; tile < explore::kTileCount; ++tile) {
        const bool exact = tile == explore::kExactTile;
        render::Recipe recipe = render::kPrograms[size_t(exact ? 0 : tile)].recipe;
        recipe.camera = camera == "grow" ? render::AngleBase::kGrow : render::AngleBase::kSwing;
        ExploreShot({"--recipe=" + render::FormatRecipe(recipe), at, "--frames=1",
                     exact ? "--view=exact" : "--view=program"}, scratch.dir);
        EXPECT_TRUE(HoldsFrame(all, ReadPicture(scratch.dir / "e.png"), explore::TileLeft(tile),
                               explore::TileTop(tile))) << "tile " << tile;
      }
    }
  }
  // Without --camera, tunnel3's: the swinging one.
  ExploreShot({"--view=all", "--frame=930", "--frames=1"}, scratch.dir);
  const Bytes plain = ReadBytes(scratch.dir / "e.png");
  EXPECT_TRUE(ExploreShot({"--view=all", "--camera=swing", "--frame=930", "--frames=1"}, scratch.dir) == plain);
}

// The grid's dots lie on the program's grid points, the block edges on its
// blocks' edges, and nothing else of the frame changes.
TEST(ExploreProgram, OverlaysLieOnTheProgramsRaysAndBlocks) {
  Scratch scratch;
  WriteTexture(scratch.dir / "texmap.pcx");
  for (int n : {1, 2}) {
    SCOPED_TRACE("tunnel" + std::to_string(n));
    const int block = n == 2 ? 4 : 8;
    const std::vector<std::string> at = {"--program=" + std::to_string(n), "--frame=99", "--frames=1"};
    ExploreShot(at, scratch.dir);
    const Png plain = ReadPicture(scratch.dir / "e.png");
    std::vector<std::string> args = at;
    args.push_back("--overlay=grid");
    ExploreShot(args, scratch.dir);
    const Png grid = ReadPicture(scratch.dir / "e.png");
    args.back() = "--overlay=blocks";
    ExploreShot(args, scratch.dir);
    const Png blocks = ReadPicture(scratch.dir / "e.png");
    ASSERT_EQ(grid.colourType, PNG_COLOR_TYPE_RGB);
    ASSERT_EQ(blocks.colourType, PNG_COLOR_TYPE_RGB);
    int wrong = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        const png_color c = plain.palette[plain.pixels[y * 320 + x]];
        const uint8_t* g = &grid.pixels[3 * (y * 320 + x)];
        const uint8_t* b = &blocks.pixels[3 * (y * 320 + x)];
        const bool unchanged = g[0] == c.red && g[1] == c.green && g[2] == c.blue;
        const bool dot = g[0] == 255 && g[1] == 224 && g[2] == 0;
        if (x % block == 0 && y % block == 0) wrong += !dot;
        else if (x % block != 0 && y % block != 0) wrong += !unchanged;
        const bool edge = x % block == 0 || y % block == 0;
        const bool tinted = b[0] == (c.red + 1) / 2 && b[1] == (c.green + 191) / 2 && b[2] == (c.blue + 256) / 2;
        const bool same = b[0] == c.red && b[1] == c.green && b[2] == c.blue;
        wrong += edge ? !tinted : !same;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

// "program, exact, … or all": the views' names as a message lists them.
std::string ViewChoices() {
  std::string choices;
  for (size_t v = 0; v < explore::kViewCount; ++v) {
    if (v) choices += v + 1 == explore::kViewCount ? " or " : ", ";
    choices += explore::kViews[v].name;
  }
  return choices;
}

TEST(ExploreProgram, BadInputIsRefusedBeforeAnyDisplayOpens) {
  Scratch scratch;
  Bytes broken(10, 0xAB);
  broken[0] = 10;  // a PCX file by its first byte, cut short in its header
  WriteBytes(scratch.dir / "broken.pcx", broken);
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--program=6"}, "--program must be 1, 2, 3, 4 or 5, not '6'"},
      {{"--program=0"}, "--program must be"},
      {{"--frame=0"}, "--frame must be a frame number from 1 to 100000000, not '0'"},
      {{"--frame=100000001"}, "--frame must be"},
      {{"--frame=12x"}, "--frame must be"},
      {{"--exact-size=huge"}, "--exact-size must be display, picture or a size WxH up to 7680x4320, not 'huge'"},
      {{"--exact-size=7681x100"}, "--exact-size must be"},
      {{"--exact-size=100x4321"}, "--exact-size must be"},
      {{"--exact-size=0x10"}, "--exact-size must be"},
      {{"--exact-size=640x"}, "--exact-size must be"},
      {{"--exact-size=x480"}, "--exact-size must be"},
      {{"--view=bogus"}, "--view must be " + ViewChoices() + ", not 'bogus'"},
      {{"--camera=turn"}, "--camera must be grow or swing, not 'turn'"},
      {{"--overlay=grid,dots"}, "--overlay must be"},
      {{"--overlay=grid,"}, "--overlay must be"},
#if defined(_WIN32)  // no terminal display
      {{"--display=tv"}, "--display must be auto, window or none, not 'tv'"},
      {{"--terminal-graphics=ascii"}, "unknown option '--terminal-graphics=ascii'"},
#else
      {{"--display=tv"}, "--display must be auto, window, none or terminal, not 'tv'"},
      {{"--terminal-graphics=ascii"}, "--terminal-graphics must be"},
#endif
      {{"--frames=0"}, "--frames must be a whole number of at least 1"},
      {{"--frames"}, "option --frames needs a value"},
      {{"--paused=yes"}, "option --paused takes no value"},
      {{"--speed=2"}, "unknown option '--speed=2'"},
      {{"tunnel3"}, "unexpected argument 'tunnel3'"},
      {{"--texture=missing.pcx"}, "--texture: cannot read missing.pcx"},
      {{"--texture=broken.pcx"}, "broken.pcx"},
      {{"--screenshot=no/such/dir/x.png"}, "cannot write the screenshot no/such/dir/x.png"},
      {{"--recipe=coarse,cast,grow"}, "--recipe: recipe 'coarse,cast,grow' has 3 words, not 4"},
      {{"--recipe=coarse,cast,grow,blocky"}, "--recipe: unknown word 'blocky'"},
      {{"--recipe=fine,cast,swing,grow"}, "--recipe: recipe 'fine,cast,swing,grow' gives CAMERA twice"},
      {{"--recipe="}, "option --recipe needs a value"},
      {{"--program=2", "--recipe=tunnel3"}, "--program and --recipe cannot be used together"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("--display=window");  // refused before it would be opened
    const auto result = Explore(args, scratch.dir);
    EXPECT_EQ(result.exitCode, 2) << c.args[0] << ": " << result.err;
    EXPECT_EQ(result.out, "") << c.args[0];
    EXPECT_NE(result.err.find("tunnel-explore: " + c.message), std::string::npos)
        << c.args[0] << ": " << result.err;
    if (c.message.starts_with("--recipe: ")) {  // the message names the words
      for (const char* word : {"GRID", "coarse", "fine", "normalised", "swing", "packed-borrow"}) {
        EXPECT_NE(result.err.find(word), std::string::npos) << c.args[0] << ": " << result.err;
      }
    }
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.dir), fs::directory_iterator()), 1);
}

TEST(ExploreProgram, AnUnknownSimdCapIsRefusedBeforeAnyDisplayOpens) {
  ProcessOptions options;
  options.environment = {"TUNNEL_SIMD=avx3"};
  const auto result = RunProcess({ToolPath("tunnel-explore"), "--display=window"}, options);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_NE(result.err.find("TUNNEL_SIMD=avx3"), std::string::npos) << result.err;
}

// Every instruction set the pixel loops are built for draws the same views.
TEST(ExploreProgram, EveryCapDrawsTheSameViews) {
  Scratch scratch;
  WriteTexture(scratch.dir / "texmap.pcx");
  for (const char* view : {"heat", "split"}) {
    Bytes first;
    for (const char* cap : {"avx512", "avx2", "sse2", "none"}) {
      ProcessOptions options;
      options.workingDirectory = scratch.dir.string();
      options.environment = {std::string("TUNNEL_SIMD=") + cap};
      const auto result = RunProcess({ToolPath("tunnel-explore"), "--display=none", "--frame=321",
                                      "--frames=1", std::string("--view=") + view,
                                      "--overlay=grid,blocks", "--screenshot=e.png"},
                                     options);
      ASSERT_EQ(result.exitCode, 0) << cap << ": " << result.err;
      const Bytes shot = ReadBytes(scratch.dir / "e.png");
      if (first.empty()) first = shot;
      EXPECT_TRUE(shot == first) << view << " under TUNNEL_SIMD=" << cap;
    }
  }
}

TEST(ExploreProgram, HelpListsEveryKeyAndOption) {
  Scratch scratch;
  const auto result = Explore({"--help"}, scratch.dir);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "");
  for (const char* text : {"--program=P", "--frame=N", "--paused", "--view=VIEW", "--overlay=LIST",
                           "--texture=FILE", "--display=MODE",
#if !defined(_WIN32)  // no terminal display
                           "--terminal-graphics=MODE",
#endif
                           "--frames=K", "--screenshot=FILE", "Space, p", "Backspace", "1 to 5",
                           "?, F1", "wheel up", "q, Esc"}) {
    EXPECT_NE(result.out.find(text), std::string::npos) << text;
  }
  size_t start = 0;
  for (size_t end; (end = result.out.find('\n', start)) != std::string::npos; start = end + 1) {
    EXPECT_LE(end - start, 80u) << result.out.substr(start, end - start);
  }
}

// With no ./texmap.pcx it flies the installed texture, or in the build tree
// the bundled one, and says which.
TEST(ExploreProgram, WithoutTexmapItFliesTheBundledTextureAndSaysSo) {
  Scratch scratch;
  const auto result = Explore({"--display=none", "--frame=50", "--frames=1", "--screenshot=e.png"},
                              scratch.dir);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "");
  const fs::path bundled = fs::path(TUNNEL_SOURCE_DIR) / "assets" / "texmap.pcx";
  const bool installed = fs::is_regular_file(TUNNEL_INSTALLED_TEXTURE);
  const std::string flown = installed ? TUNNEL_INSTALLED_TEXTURE : bundled.generic_string();
  EXPECT_EQ(result.err, std::string("tunnel-explore: texmap.pcx not found in the current directory; using ") +
                            (installed ? "the installed texture " : "the bundled texture ") + flown +
                            "\n");
  const auto program = RunIn(testing_support::ProgramPath(3),
                           {"--display=none", "--frames=50", "--screenshot=" + (scratch.dir / "p.png").string(),
                            "--texture=" + flown}, scratch.dir);
  ASSERT_EQ(program.exitCode, 0) << program.err;
  EXPECT_TRUE(ReadBytes(scratch.dir / "e.png") == ReadBytes(scratch.dir / "p.png"));
}

// Ctrl+C ends it with 255 and its screenshot; SIGTERM ends it as SIGTERM
// does, with no file half-written or left under a temporary name.
TEST(ExploreProgram, BreakAndTerminate) {
  Scratch scratch;
  WriteTexture(scratch.dir / "texmap.pcx");
  std::vector<int> endings = {SIGINT};
#if !defined(_WIN32)  // Windows has no SIGTERM to send; it ends a console program through events
  endings.push_back(SIGTERM);
#endif
  for (int sig : endings) {
    ProcessOptions options;
    options.workingDirectory = scratch.dir.string();
    options.whileRunning = [sig](int pid) {
      testing_support::AwaitHandler(pid, sig);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      testing_support::SendSignal(pid, sig);
    };
    const auto result = RunProcess({ToolPath("tunnel-explore"), "--display=none", "--view=split",
                                    "--screenshot=shot.png"}, options);
    EXPECT_EQ(result.out, "");
    if (sig == SIGINT) {
      EXPECT_EQ(result.exitCode, 255) << result.err;
      const Png shot = ReadPicture(scratch.dir / "shot.png");
      EXPECT_EQ(shot.width, 640u);
      fs::remove(scratch.dir / "shot.png");
    } else {
      EXPECT_EQ(result.signal, SIGTERM);
    }
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.dir), fs::directory_iterator()), 1);
}

}  // namespace
