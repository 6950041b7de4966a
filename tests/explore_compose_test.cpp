// The explorer's pictures and figures on buffers: every build of the
// pixel loops against plain arithmetic, a frame's figures against the
// comparison tool's, and the text laid over the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "apps/rate.h"
#include "compare/figures.h"
#include "explore/compose.h"
#include "explore/pixel_loops.h"
#include "explore/programs.h"
#include "explore/text.h"
#include "explore/timeline.h"
#include "render/shades.h"
#include "tests/checker_texture.h"

namespace explore {
namespace {

// Every build of the pixel loops against plain arithmetic: texels mostly
// near (as a frame's are) and now and then across the texture, colours
// that differ in every component.
TEST(PixelLoops, EveryBuildGivesThePlainResult) {
  auto drawn = std::make_unique<render::TexelOffsets>();
  auto exact = std::make_unique<render::TexelOffsets>();
  std::vector<uint8_t> a(64000), b(64000);
  std::mt19937 random(22);
  for (int p = 0; p < 64000; ++p) {
    (*drawn)[p] = uint16_t(random());
    const uint16_t near = uint16_t((*drawn)[p] + random() % 5 - 2 + (random() % 3 << 8));
    (*exact)[p] = p % 97 == 0 ? uint16_t((*drawn)[p] ^ 0x8080) : near;
    a[p] = uint8_t(random());
    b[p] = p % 3 ? a[p] : uint8_t(random());
  }
  std::array<uint32_t, 256> colours;
  for (uint32_t& c : colours) c = random() & 0xFFFFFF;
  std::array<uint32_t, kHeatLevels> heat;
  for (uint32_t& c : heat) c = random() & 0xFFFFFF;

  uint64_t distances = 0, colourErrors = 0;
  std::vector<uint8_t> plainHeat(3 * 64000);
  for (int p = 0; p < 64000; ++p) {
    const double distance = compare::TexelDistance((*drawn)[p], (*exact)[p]);
    const int s = int(std::lround(distance * distance));
    distances += uint64_t(std::sqrt(float(s)) * float(kDistanceUnit));
    for (int k = 0; k < 3; ++k) {
      plainHeat[3 * p + k] = uint8_t(heat[std::min(s, kHeatLevels - 1)] >> 8 * k);
      const int d = int(colours[a[p]] >> 8 * k & 255) - int(colours[b[p]] >> 8 * k & 255);
      colourErrors += uint64_t(d * d);
    }
  }
  ASSERT_FALSE(PixelLoopsHere().empty());
  for (const PixelLoops& loops : PixelLoopsHere()) {
    SCOPED_TRACE(loops.name);
    auto squared = std::make_unique<SquaredDistances>();
    EXPECT_EQ(loops.sumDistances(*drawn, *exact, *squared), distances);
    int wrong = 0;
    for (int p = 0; p < 64000; ++p) {
      const double distance = compare::TexelDistance((*drawn)[p], (*exact)[p]);
      wrong += (*squared)[p] != uint16_t(std::lround(distance * distance));
    }
    EXPECT_EQ(wrong, 0);
    std::vector<uint8_t> rgb(3 * 64000 + 1, 0xA5);  // one byte past the picture: never written
    loops.drawHeat(*squared, heat, rgb.data());
    EXPECT_EQ(rgb.back(), 0xA5);
    rgb.pop_back();
    EXPECT_TRUE(rgb == plainHeat);
    EXPECT_EQ(loops.sumColourErrors(a.data(), b.data(), colours), colourErrors);
  }
}

// A traced frame of each program: its PSNR is the comparison tool's to the
// bit, its mean texel error within the distances' fixed point.
// Where the exact trace at its own size goes: the picture's part it covers
// at the size of the display pixels under that part.
TEST(DetailFor, ThePartOfThePictureAndItsDisplayPixels) {
  const auto at = [](View view, ExactSize size, bool grid = false) {
    State s;
    s.view = view;
    s.exactSize = size;
    s.grid = grid;
    return s;
  };
  const ExactSize display{ExactSize::Kind::Display};
  const struct {
    const char* what;
    State state;
    int width, height;
    std::optional<DetailPlace> place;
  } cases[] = {
      {"4K, the exact view: 4:3 in the middle", at(View::Exact, display), 3840, 2160, DetailPlace{0, 320, 2880, 2160}},
      {"4K, split: the right half of 8:3", at(View::Split, display), 3840, 2160, DetailPlace{320, 320, 1920, 1440}},
      {"a tall display", at(View::Exact, display), 1080, 1920, DetailPlace{0, 320, 1080, 810}},
      {"a given size, whatever the display", at(View::Exact, {ExactSize::Kind::Given, 1920, 1080}), 0, 0,
       DetailPlace{0, 320, 1440, 1080}},
      {"the largest given size", at(View::Exact, {ExactSize::Kind::Given, 7680, 4320}), 0, 0,
       DetailPlace{0, 320, 5760, 4320}},
      {"no display size", at(View::Exact, display), 0, 0, std::nullopt},
      {"the picture's size", at(View::Exact, {}), 3840, 2160, std::nullopt},
      {"the program view", at(View::Program, display), 3840, 2160, std::nullopt},
      {"the heat map", at(View::Heat, display), 3840, 2160, std::nullopt},
      {"the ray grid laid over it", at(View::Exact, display, true), 3840, 2160, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DetailFor(c.state, c.width, c.height), c.place) << c.what;
}

TEST(Measure, FiguresAreTheComparisonToolsFigures) {
  std::vector<uint8_t> texture = testing_support::CheckerTexture();
  PaletteTable palette{};
  for (int i = 0; i < 32; ++i) palette[i] = PaletteEntry{uint8_t(2 * i), uint8_t(63 - 2 * i), uint8_t(i)};
  render::BuildShades(palette);
  auto traces = std::make_unique<FrameTraces>();
  auto errors = std::make_unique<compare::ErrorMap>();
  for (int n = 1; n <= kProgramCount; ++n) {
    const double t = TimeOfFrame(1234);
    const render::TracerConfig& config = *Program(n).tracer;
    TraceProgram(t, config, SegBuffer{texture.data()}, *traces);
    TraceExact(t, config, SegBuffer{texture.data()}, *traces);
    const FrameFigures figures = Measure(*traces, palette);

    auto grid = std::make_unique<std::array<uint8_t, kSegBytes>>();
    auto frame = std::make_unique<std::array<uint8_t, kSegBytes>>();
    auto drawn = std::make_unique<render::TexelOffsets>();
    render::DrawnTexelOffsets(t, config, SegBuffer{grid->data()}, SegBuffer{frame->data()}, *drawn);
    EXPECT_TRUE(*drawn == traces->drawn) << n;
    compare::MapErrors(*drawn, traces->exact, *errors);
    compare::Figures expected;
    expected.AddFrame(traces->frame.data(), traces->exactFrame.data(), palette, *errors);
    ASSERT_TRUE(expected.PsnrDb().has_value()) << n;
    EXPECT_EQ(figures.psnrDb, expected.PsnrDb()) << n;
    EXPECT_NEAR(figures.meanTexelError, expected.MeanTexelError(), 1.0 / kDistanceUnit) << n;
    EXPECT_GT(figures.meanTexelError, 0) << n;
  }
}

TEST(Text, StatusAndInspector) {
  std::vector<uint8_t> texture = testing_support::CheckerTexture();
  auto traces = std::make_unique<FrameTraces>();
  const double t = demo::AdvanceTime(demo::AdvanceTime(0));
  TraceProgram(t, *Program(2).tracer, SegBuffer{texture.data()}, *traces);
  TraceExact(t, *Program(2).tracer, SegBuffer{texture.data()}, *traces);
  traces->drawn[321] = 0x1020;  // frame pixel (1, 1), shown at (321, 1) in the split picture
  traces->exact[321] = 0x1122;
  State state;
  state.recipe = render::kProgramRecipes[1].recipe;
  state.frame = 2;
  state.paused = true;
  state.speed = 0.5;
  state.view = View::Split;
  state.blocks = true;
  state.pinned = Pixel{321, 1};
  Readings readings;
  readings.framesShown = 69.6;
  readings.renderUs = 41.4;
  readings.figures = FrameFigures{31.25, 0.5};
  readings.texture = "./texmap.pcx is missing: flying /x/texmap.pcx";
  const std::vector<std::string> lines = StatusLines(state, readings, *traces);
  const std::vector<std::string> expected = {
      "tunnel2 = fine,cast,grow,bytes",
      Program(2).trade,
      "frame 2  speed 0.50×  paused  render 41 µs",
      "against the exact trace: PSNR 31.25 dB, mean texel error 0.500",
      "view split, block edges",
      "./texmap.pcx is missing: flying /x/texmap.pcx",
      "pinned x 1 y 1  block 0,0  grid cell 0,0-1,1  program angle 16 depth 32  exact angle 17 "
      "depth 34  distance 2.24 texels",
  };
  EXPECT_EQ(lines, expected);

  state.paused = false;
  EXPECT_EQ(StatusLines(state, readings, *traces)[2], "frame 2  speed 0.50×  70 pictures/s  render 41 µs");
  // Measured with a coarse clock (the page's), the cost is given to that clock's truth.
  readings.renderFloorUs = 100;
  for (const auto& [us, figure] : std::vector<std::pair<double, std::string>>{
           {0, "render < 0.1 ms"}, {41.4, "render < 0.1 ms"}, {100, "render 0.1 ms"}, {1234, "render 1.2 ms"}}) {
    readings.renderUs = us;
    EXPECT_EQ(StatusLines(state, readings, *traces)[2], "frame 2  speed 0.50×  70 pictures/s  " + figure);
  }
  state.osd = false;
  state.note = "? for keys";
  state.pinned.reset();
  EXPECT_EQ(StatusLines(state, readings, *traces), std::vector<std::string>{"? for keys"});
}

}  // namespace
}  // namespace explore
