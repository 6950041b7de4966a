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

#include "timing/rate.h"
#include "compare/figures.h"
#include "compare/heat.h"
#include "explore/all_view.h"
#include "explore/compose.h"
#include "explore/pixel_loops.h"
#include "explore/programs.h"
#include "explore/shown.h"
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
  // The seed is fixed and the standard defines this generator's output, so a failing pixel fails
  // again on the next run.
  std::mt19937 random(22);
  for (int p = 0; p < 64000; ++p) {
    (*drawn)[p] = uint16_t(random());
    // The low byte moves by -2 to 2 and the high byte by 0 to 2, with a carry between them when
    // the low byte passes its end. Every 97th pixel instead has the top bit of both bytes flipped:
    // 128 away in each direction, a squared distance of 128² + 128² = 32768, which needs an
    // unsigned 16-bit value.
    const uint16_t near = uint16_t((*drawn)[p] + random() % 5 - 2 + (random() % 3 << 8));
    (*exact)[p] = p % 97 == 0 ? uint16_t((*drawn)[p] ^ 0x8080) : near;
    a[p] = uint8_t(random());
    // Two pixels in three have the same index in both frames and so add no colour error; the rest
    // are drawn afresh, so the sum mixes zero and non-zero terms.
    b[p] = p % 3 ? a[p] : uint8_t(random());
  }
  std::array<uint32_t, 256> colours;
  // A colour is packed into the low 24 bits, component k at bit 8k, and the mask keeps the top
  // byte zero.
  for (uint32_t& c : colours) c = random() & 0xFFFFFF;
  std::array<uint32_t, kHeatLevels> heat;
  for (uint32_t& c : heat) c = random() & 0xFFFFFF;

  // The colour sum needs 64 bits: 64000 pixels with three components, each up to 255² = 65025 off,
  // can reach about 12.5 thousand million.
  uint64_t distances = 0, colourErrors = 0;
  std::vector<uint8_t> plainHeat(3 * 64000);
  for (int p = 0; p < 64000; ++p) {
    const double distance = compare::TexelDistance((*drawn)[p], (*exact)[p]);
    // Squaring the distance and rounding gives back the whole number under the root: for steps of
    // 1 and 2 the distance is 2.236…, and its square rounds to 5.
    const int s = int(std::lround(distance * distance));
    // Each distance is cut to a whole number of units before it is added. The loops must match
    // this sum exactly, so they too must cut per pixel and not once at the end, and take the root
    // in single precision or with a result that cuts to the same number.
    distances += uint64_t(std::sqrt(float(s)) * float(kDistanceUnit));
    for (int k = 0; k < 3; ++k) {
      // Squared distances past the last heat level share its colour, so the index stays inside the
      // table. Byte k of a pixel is bits 8k and up of the packed colour, lowest first.
      plainHeat[3 * p + k] = uint8_t(heat[std::min(s, kHeatLevels - 1)] >> 8 * k);
      // Both components become signed before the subtraction, as either may be the larger one.
      const int d = int(colours[a[p]] >> 8 * k & 255) - int(colours[b[p]] >> 8 * k & 255);
      colourErrors += uint64_t(d * d);
    }
  }
  // With an empty list the loop below would check nothing and the test would still pass.
  ASSERT_FALSE(PixelLoopsHere().empty());
  for (const PixelLoops& loops : PixelLoopsHere()) {
    SCOPED_TRACE(loops.name);
    // One map per build: sumDistances fills it, and drawHeat below reads it, so the sum has to run
    // first and a wrong map is reported before the picture drawn from it.
    auto squared = std::make_unique<SquaredDistances>();
    EXPECT_EQ(loops.sumDistances(*drawn, *exact, *squared), distances);
    int wrong = 0;
    for (int p = 0; p < 64000; ++p) {
      const double distance = compare::TexelDistance((*drawn)[p], (*exact)[p]);
      wrong += (*squared)[p] != uint16_t(std::lround(distance * distance));
    }
    EXPECT_EQ(wrong, 0);
    // Into a picture wider than the map: the bytes beside each row never written.
    for (const size_t rowBytes : {size_t(3 * 320), size_t(3 * 320 + 7)}) {
      // The buffer is filled with a known byte and is one byte longer than the picture. With rows
      // of exactly 960 bytes there is no gap beside them, and that last byte alone shows a write
      // past the end of row 199.
      std::vector<uint8_t> rgb(200 * rowBytes + 1, 0xA5);
      loops.drawHeat(*squared, heat, rgb.data(), rowBytes);
      int wrong = 0, beside = 0;
      for (size_t y = 0; y < 200; ++y) {
        wrong += !std::equal(&plainHeat[3 * 320 * y], &plainHeat[3 * 320 * (y + 1)], &rgb[rowBytes * y]);
        // Counts the bytes beside the row that still hold the fill: with rows of 967 bytes that is
        // 7 a row and 1400 in all, with rows of 960 bytes none.
        beside += int(std::count(&rgb[rowBytes * y + 3 * 320], &rgb[rowBytes * (y + 1)], uint8_t(0xA5)));
      }
      EXPECT_EQ(wrong, 0) << rowBytes;
      EXPECT_EQ(beside, int(200 * (rowBytes - 3 * 320))) << rowBytes;
      EXPECT_EQ(rgb.back(), 0xA5) << rowBytes;
    }
    EXPECT_EQ(loops.sumColourErrors(a.data(), b.data(), colours), colourErrors);
    {
      const size_t rowBytes = 3 * 320 + 5;
      // The expected picture starts as a copy of the filled one, so comparing the whole buffers
      // also checks the 5 bytes beside each row and the one after the last.
      std::vector<uint8_t> picture(200 * rowBytes + 1, 0xA5), expected = picture;
      for (int p = 0; p < 64000; ++p) {
        // Pixel 321 is row 1, column 1: with rows of 965 bytes its first component goes to byte
        // 965 + 3 = 968.
        for (int k = 0; k < 3; ++k) expected[p / 320 * rowBytes + 3 * (p % 320) + k] = uint8_t(colours[a[p]] >> 8 * k);
      }
      loops.drawIndices(a.data(), colours, picture.data(), rowBytes);
      EXPECT_TRUE(picture == expected);
    }
    for (const int blockSize : {8, 4}) {
      const size_t rowBytes = 3 * 320 + 7;
      std::vector<uint8_t> picture(200 * rowBytes), expected;
      // Random bytes under the grid, since the edges are mixed into what is already there and a
      // flat picture would hide a read from the wrong place.
      for (uint8_t& byte : picture) byte = uint8_t(random());
      const uint32_t edge = random() & 0xFFFFFF;
      expected = picture;
      for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
          // A pixel is on an edge when its row or its column is a multiple of the block size. A
          // corner is both, yet it is mixed once, so a build that draws rows and columns in
          // separate passes must not mix it twice.
          if (y % blockSize != 0 && x % blockSize != 0) continue;
          for (int k = 0; k < 3; ++k) {
            uint8_t& byte = expected[y * rowBytes + 3 * x + k];
            // The mean of the two, halves rounded up: 10 and 13 give (10 + 13 + 1) >> 1 = 12. A
            // mean that rounds down differs whenever the sum is odd.
            byte = uint8_t((byte + (edge >> 8 * k & 255) + 1) >> 1);
          }
        }
      }
      loops.mixBlockEdges(picture.data(), rowBytes, blockSize, edge);
      EXPECT_TRUE(picture == expected) << blockSize;
    }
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
  // The last two numbers of a place are the detail's size. On 3840 × 2160 a 4:3 picture is limited
  // by the height: 2160 · 4/3 = 2880 wide. The split picture is 8:3 and limited by the width: 3840
  // · 3/8 = 1440 high, its right half 1920 wide. A display 1080 wide gives 1080 · 3/4 = 810. No
  // place at all means there is no separate detail to draw.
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

// The figures are worked out twice: by Measure from the explorer's traces, and by the comparison
// classes from texels drawn again into buffers of their own, so an error in one route does not
// hide in the other.
TEST(Measure, FiguresAreTheComparisonToolsFigures) {
  std::vector<uint8_t> texture = testing_support::CheckerTexture();
  PaletteTable palette{};
  // Components stay within the 0 to 63 of a VGA palette: entry 31 is (62, 1, 31). One rises while
  // another falls, so neighbouring entries differ in every component.
  for (int i = 0; i < 32; ++i) palette[i] = PaletteEntry{uint8_t(2 * i), uint8_t(63 - 2 * i), uint8_t(i)};
  render::BuildShades(palette);
  auto traces = std::make_unique<FrameTraces>();
  auto errors = std::make_unique<compare::ErrorMap>();
  for (int n = 1; n <= kProgramCount; ++n) {
    const double t = TimeOfFrame(1234);
    const render::TracerConfig config = render::TracerFor(Program(n).recipe);
    TraceProgram(t, config, SegBuffer{texture.data()}, *traces);
    TraceExact(t, config, SegBuffer{texture.data()}, *traces);
    const FrameFigures figures = Measure(*traces, palette);

    // Scratch buffers for the second drawing, kept apart from the traces so that the frames
    // measured above are still there for AddFrame.
    auto grid = std::make_unique<std::array<uint8_t, kSegBytes>>();
    auto frame = std::make_unique<std::array<uint8_t, kSegBytes>>();
    auto drawn = std::make_unique<render::TexelOffsets>();
    render::DrawnTexelOffsets(t, config, SegBuffer{grid->data()}, SegBuffer{frame->data()}, *drawn);
    // Checked before the figures, so that a difference in the drawn texels is told apart from a
    // difference in the measuring.
    EXPECT_TRUE(*drawn == traces->drawn) << n;
    compare::MapErrors(*drawn, traces->exact, *errors);
    compare::Figures expected;
    expected.AddFrame(traces->frame.data(), traces->exactFrame.data(), palette, *errors);
    // The comparison below means something only when there is a PSNR to compare with, so the test
    // stops here without one.
    ASSERT_TRUE(expected.PsnrDb().has_value()) << n;
    EXPECT_EQ(figures.psnrDb, expected.PsnrDb()) << n;
    // Cutting a distance to the fixed point loses less than one unit, 1 / kDistanceUnit, and so
    // the mean over the pixels loses less than one unit as well.
    EXPECT_NEAR(figures.meanTexelError, expected.MeanTexelError(), 1.0 / kDistanceUnit) << n;
    // Two means of zero would also agree; this makes sure there was an error to measure.
    EXPECT_GT(figures.meanTexelError, 0) << n;
  }
}

TEST(Text, StatusAndInspector) {
  std::vector<uint8_t> texture = testing_support::CheckerTexture();
  auto traces = std::make_unique<FrameTraces>();
  // Two steps from zero, to go with the frame number 2 set in the state below.
  const double t = timing::AdvanceTime(timing::AdvanceTime(0));
  TraceProgram(t, render::TracerFor(Program(2).recipe), SegBuffer{texture.data()}, *traces);
  TraceExact(t, render::TracerFor(Program(2).recipe), SegBuffer{texture.data()}, *traces);
  // The high byte is the angle and the low byte the depth: 0x1020 is angle 16, depth 32, and
  // 0x1122 is angle 17, depth 34. They are 1 and 2 apart, and √5 = 2.236 is printed as 2.24.
  traces->drawn[321] = 0x1020;  // frame pixel (1, 1), shown at (321, 1) in the split picture
  traces->exact[321] = 0x1122;
  State state;
  // This table counts from 0 while Program() counts from 1, so index 1 here and Program(2) above
  // name the same program, tunnel2.
  state.recipe = render::kPrograms[1].recipe;
  state.frame = 2;
  state.paused = true;
  state.speed = 0.5;
  state.view = View::Split;
  state.blocks = true;
  state.pinned = Pixel{321, 1};
  Readings readings;
  // While paused this rate is not shown and the word "paused" stands in its place; once flying
  // again it is rounded to 70.
  readings.framesShown = 69.6;
  readings.renderUs = 41.4;
  // Set by hand and not measured from the traces, so the expected text has known digits: two
  // decimals for the PSNR and three for the mean error.
  readings.figures = FrameFigures{31.25, 0.5};
  readings.texture = "./texmap.pcx is missing: flying /x/texmap.pcx";
  const std::vector<std::string> lines = StatusLines(state, readings, *traces);
  const std::vector<std::string> expected = {
      "tunnel2 = fine,cast,grow,bytes",
      std::string(Program(2).trade) + ", camera grow",
      "frame 2  speed 0.50×  paused  render 41 µs",
      "against the exact trace: PSNR 31.25 dB, mean texel error 0.500",
      "view split, block edges",
      "./texmap.pcx is missing: flying /x/texmap.pcx",
      "pinned x 1 y 1  block 0,0  grid cell 0,0-1,1  program angle 16 depth 32  exact angle 17 "
      "depth 34  distance 2.24 texels",
  };
  EXPECT_EQ(lines, expected);

  // The timing line is the third, index 2; the checks below look at that line alone.
  state.paused = false;
  EXPECT_EQ(StatusLines(state, readings, *traces)[2], "frame 2  speed 0.50×  70 pictures/s  render 41 µs");
  // Measured with a coarse clock (the page's), the cost is given to that clock's truth.
  readings.renderFloorUs = 100;
  // A cost under the floor of 100 µs is given as a bound, even a cost of 0. The floor itself is
  // already a figure, 0.1 ms, and 1234 µs is rounded to 1.2 ms.
  for (const auto& [us, figure] : std::vector<std::pair<double, std::string>>{
           {0, "render < 0.1 ms"}, {41.4, "render < 0.1 ms"}, {100, "render 0.1 ms"}, {1234, "render 1.2 ms"}}) {
    readings.renderUs = us;
    EXPECT_EQ(StatusLines(state, readings, *traces)[2], "frame 2  speed 0.50×  70 pictures/s  " + figure);
  }
  // With the status text off and nothing pinned the note is the one line left, although the
  // readings still hold figures and a message about the texture.
  state.osd = false;
  state.note = "? for keys";
  state.pinned.reset();
  EXPECT_EQ(StatusLines(state, readings, *traces), std::vector<std::string>{"? for keys"});
}

}  // namespace
}  // namespace explore

namespace explore {
namespace {

// The texture and palette the tests below fly with, built once and shared by the traces of a test.
struct Flown {
  std::vector<uint8_t> texture = testing_support::CheckerTexture();
  PaletteTable palette{};
  Flown() {
    // A texel offset indexes the whole segment, so the texture is brought to that length before a
    // trace reads it.
    texture.resize(kSegBytes);
    for (int i = 0; i < 32; ++i) palette[i] = PaletteEntry{uint8_t(2 * i), uint8_t(63 - 2 * i), uint8_t(i)};
    render::BuildShades(palette);
  }
  // The buffer points into the vector: it holds as long as this object lives and its texture is
  // not resized.
  SegBuffer Texture() { return SegBuffer{texture.data()}; }
};

// The legend below a heat map: at the tick for k texels the bar has the
// heat map's colour for a distance of k texels (k² squared), and the map
// above it is untouched.
TEST(HeatLegend, ItsColoursAreTheHeatMapsColours) {
  Flown flown;
  auto traces = std::make_unique<FrameTraces>();
  const double t = TimeOfFrame(500);
  TraceProgram(t, render::TracerFor(Program(1).recipe), flown.Texture(), *traces);
  TraceExact(t, render::TracerFor(Program(1).recipe), flown.Texture(), *traces);
  // The figures themselves are not used here. The heat view is coloured from the traces' squared
  // distances, so the measuring comes before the composing.
  Measure(*traces, flown.palette);
  State state;
  state.view = View::Heat;
  Picture heat, shown;
  ComposePicture(state, *traces, flown.palette, &heat);
  // Overwrites the first nine squared distances with known ones, 0, 1, 4 … 64, after the measuring
  // and before the second composing, so that pixel k of the top row shows the colour for exactly k
  // texels.
  for (int k = 0; k <= 8; ++k) traces->squared[size_t(k)] = uint16_t(k * k);  // pixels (0 … 8, 0): k texels
  ComposePicture(state, *traces, flown.palette, &shown);
  // A copy from before the legend is added, as AddHeatLegend changes the picture in place: it
  // grows by kLegendHeight rows below the map, whose 200 rows must stay the first bytes.
  const std::vector<uint8_t> map = shown.rgb;
  AddHeatLegend(state, &shown);
  ASSERT_EQ(shown.height, 200 + kLegendHeight);
  EXPECT_TRUE(std::equal(map.begin(), map.end(), shown.rgb.begin()));
  for (const int k : {0, 1, 2, 3, 4, 6, 8}) {
    // Row 210 of the picture, ten rows into the legend, at the column the scale gives for k
    // texels.
    const uint8_t* bar = &shown.rgb[3 * (size_t(204 + 6) * 320 + size_t(compare::HeatScaleColumn(k)))];
    const uint8_t* mapped = &shown.rgb[3 * size_t(k)];
    EXPECT_TRUE(std::equal(bar, bar + 3, mapped)) << k << " texels";
  }
  state.view = View::Program;
  Picture program;
  ComposePicture(state, *traces, flown.palette, &program);
  AddHeatLegend(state, &program);
  EXPECT_EQ(program.height, 200);  // no heat map, no legend
}

// The all view's heat tiles: tunnel1's (whose rays the exact tile shows) and
// tunnel2's (on the fine grid, against the exact trace of its own rays) are
// the heat view of their recipe through that camera, and their figures that
// view's; every tile is marked at the inspected pixel, never on the pixel
// itself.
// The pinned pixel's mark on the exact trace drawn at the display's size: the
// block of detail pixels the frame pixel covers stays as it is, the gap
// around it too, and the arms are there, as thick as the block, whatever
// the scale.
TEST(MarkInspectedDetail, ArmsAroundTheBlockAtTheDetailsScale) {
  struct Case {
    int width, height;            // the detail's size
    int pinnedX;                  // on the picture (the split's right half from 320)
    int left, top, blockW, blockH;  // the block pixel (100, 50) covers
  };
  // The second detail is 3 × 3 the picture's size, so pixel (100, 50) covers columns 300 to 302
  // and rows 150 to 152. The third is a split picture scaled by 4 and 2: pinned column 420 is
  // column 100 of the right half, which begins at 400, and row 50 begins at 100.
  for (const Case& c : {Case{320, 200, 100, 100, 50, 1, 1}, Case{960, 600, 100, 300, 150, 3, 3},
                        Case{1280, 400, 420, 400, 100, 4, 2}}) {
    State state;
    state.view = c.pinnedX >= 320 ? View::Split : View::Exact;
    state.pinned = Pixel{c.pinnedX, 50};
    const DetailPlace place{c.pinnedX >= 320 ? 320 : 0, 320, c.width, c.height};
    Picture plain{c.width, c.height, std::vector<uint8_t>(size_t(c.width) * c.height * 3, 0)};
    Picture marked = plain;
    MarkInspectedDetail(state, place, &marked);
    // Compares with the unmarked copy, so a pixel counts as marked when any of its three
    // components differs.
    const auto changed = [&](int x, int y) {
      const size_t at = 3 * (size_t(y) * c.width + x);
      return !std::equal(&marked.rgb[at], &marked.rgb[at + 3], &plain.rgb[at]);
    };
    // Counted over the whole detail, so a stray mark far from the block is found too. With blocks
    // of 3 × 3 the four arms come to 4 · 3 · 9 = 108 pixels.
    int changes = 0;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) changes += changed(x, y);
    }
    EXPECT_EQ(changes, 2 * 3 * c.blockW * c.blockH * 2) << c.width;  // four arms, each three blocks
    // Across, at 3 × 3: the block is 300 to 302, the gap 297 to 299 and 303 to 305, the left arm
    // ends at 296 and the right one begins at 306.
    for (int y = c.top; y < c.top + c.blockH; ++y) {
      for (int x = c.left; x < c.left + c.blockW; ++x) EXPECT_FALSE(changed(x, y)) << c.width << " block " << x << "," << y;
      EXPECT_FALSE(changed(c.left - 1, y)) << c.width << " the gap";
      EXPECT_FALSE(changed(c.left + c.blockW, y)) << c.width << " the gap";
      EXPECT_TRUE(changed(c.left - c.blockW - 1, y)) << c.width << " the left arm";
      EXPECT_TRUE(changed(c.left + 2 * c.blockW, y)) << c.width << " the right arm";
    }
    // Down, at 3 × 3: the block is rows 150 to 152, the lower arm runs from 156 to 164, and row
    // 165 is the first one past it.
    for (int x = c.left; x < c.left + c.blockW; ++x) {
      EXPECT_TRUE(changed(x, c.top - c.blockH - 1)) << c.width << " the upper arm";
      EXPECT_TRUE(changed(x, c.top + 2 * c.blockH)) << c.width << " the lower arm";
      EXPECT_FALSE(changed(x, c.top + 5 * c.blockH)) << c.width << " past the lower arm";
    }
  }
}

// Every tile of the all view, its figures and the texels the inspector
// reads, against each recipe traced and composed alone as the single views
// do: a texture of noise (every texel off shows), frames of both cameras'
// flights, the heat view and the frames, with and without the overlays.
TEST(AllView, EveryTileIsItsRecipeComposedAlone) {
  std::vector<uint8_t> texture(kSegBytes);
  std::mt19937 random(37);
  for (uint8_t& texel : texture) texel = uint8_t(random());
  const SegBuffer bytes{texture.data()};
  PaletteTable palette{};
  // Each component is kept within 0 to 63: entry 10 is (10, 70 & 63 = 6, 130 & 63 = 2). The odd
  // factors spread nearby entries over different colours.
  for (int i = 0; i < 256; ++i) palette[i] = PaletteEntry{uint8_t(i & 63), uint8_t((i * 7) & 63), uint8_t((i * 13) & 63)};
  auto all = std::make_unique<AllTraces>();
  auto shared = std::make_unique<FrameTraces>();
  auto single = std::make_unique<FrameTraces>();
  for (const int frame : {1, 930, 2417}) {
    for (const render::AngleBase camera : {render::AngleBase::kGrow, render::AngleBase::kSwing}) {
      SCOPED_TRACE("frame " + std::to_string(frame) + " camera " + CameraWord(camera));
      const double t = TimeOfFrame(frame);
      // The programs are traced first, then the exact traces; the second call also takes the
      // palette, and all->figures is read after it with no separate measuring.
      TraceAllPrograms(t, camera, bytes, *all);
      TraceAllExact(t, camera, bytes, palette, *all);
      // One exact trace serves each recipe on this recipe's grid as well as the exact tile. A
      // recipe on another grid casts other rays and is measured against an exact trace of its own.
      const render::TracerConfig sharedConfig = render::TracerFor(SharedExactRecipe(camera));
      TraceProgram(t, sharedConfig, bytes, *shared);
      TraceExact(t, sharedConfig, bytes, *shared);
      EXPECT_TRUE(all->programs[0]->exact == shared->exact);
      for (const bool heat : {true, false}) {
        for (const bool overlays : {true, false}) {
          SCOPED_TRACE(std::string(heat ? "heat" : "frames") + (overlays ? ", overlays" : ""));
          State state;
          state.view = View::All;
          state.recipe.camera = camera;
          state.heatTiles = heat;
          state.grid = state.blocks = overlays;
          Picture picture;
          ComposeAll(state, *all, palette, &picture);
          // The rows below are found by offsets into this buffer, so a wrong size stops the test
          // before anything is read.
          ASSERT_EQ(picture.rgb.size(), size_t(kAllWidth) * kAllHeight * 3);
          for (int tile = 0; tile < kTileCount; ++tile) {
            SCOPED_TRACE("tile " + std::to_string(tile));
            State alone = state;
            Picture expected;
            if (tile == kExactTile) {
              alone.view = View::Exact;
              // The overlays are turned off here because the exact tile stays plain even when the
              // state asks for the grid and the blocks.
              alone.grid = alone.blocks = false;
              ComposePicture(alone, *shared, palette, &expected);
            } else {
              // Tiles count from 0 and recipes from 1.
              const render::Recipe recipe = TileRecipe(tile + 1, camera);
              TraceProgram(t, render::TracerFor(recipe), bytes, *single);
              // The same test picks the trace here and the form of Measure below, and the two must
              // agree: on the shared grid single gets no exact trace of its own, so the figures
              // have to be taken against shared.
              if (recipe.grid == SharedExactRecipe(camera).grid) {
                TraceTexels(render::TracerFor(recipe), *single);
              } else {
                TraceExact(t, render::TracerFor(recipe), bytes, *single);
              }
              const FrameFigures figures = recipe.grid == SharedExactRecipe(camera).grid
                                               ? Measure(*single, *shared, palette)
                                               : Measure(*single, palette);
              EXPECT_EQ(all->figures[size_t(tile)].psnrDb, figures.psnrDb);
              EXPECT_EQ(all->figures[size_t(tile)].meanTexelError, figures.meanTexelError);
              EXPECT_TRUE(all->programs[size_t(tile)]->drawn == single->drawn);
              alone.view = heat ? View::Heat : View::Program;
              // The state's own recipe has just its camera set; the single view needs the tile's
              // whole recipe. The overlays are kept as they came from the state, so they are
              // compared too.
              alone.recipe = recipe;
              ComposePicture(alone, *single, palette, &expected);
            }
            int differing = 0;
            for (int y = 0; y < 200; ++y) {
              // Row y of the tile begins TileTop + y rows down and TileLeft pixels along in the
              // wide picture, while the picture composed alone has rows of 320. Counting rows
              // gives one failure a tile, not one a pixel.
              differing += !std::equal(
                  &expected.rgb[3 * size_t(y) * 320], &expected.rgb[3 * size_t(y + 1) * 320],
                  &picture.rgb[3 * (size_t(TileTop(tile) + y) * kAllWidth + size_t(TileLeft(tile)))]);
            }
            EXPECT_EQ(differing, 0) << "rows differ";
          }
        }
      }
    }
  }
}

TEST(AllView, HeatTilesFiguresAndMarks) {
  Flown flown;
  for (const render::AngleBase camera : {render::AngleBase::kGrow, render::AngleBase::kSwing}) {
    SCOPED_TRACE(int(camera));
    const double t = TimeOfFrame(700);
    auto all = std::make_unique<AllTraces>();
    TraceAllPrograms(t, camera, flown.Texture(), *all);
    TraceAllExact(t, camera, flown.Texture(), flown.palette, *all);
    State state;
    state.view = View::All;
    state.heatTiles = true;
    state.recipe.camera = camera;
    Picture picture;
    ComposeAll(state, *all, flown.palette, &picture);

    auto single = std::make_unique<FrameTraces>();
    for (const int tile : {0, 1}) {
      SCOPED_TRACE(tile);
      // Each tile is measured against the exact trace of its own recipe, with no shared trace
      // involved.
      const render::TracerConfig config = render::TracerFor(TileRecipe(tile + 1, camera));
      TraceProgram(t, config, flown.Texture(), *single);
      TraceExact(t, config, flown.Texture(), *single);
      const FrameFigures figures = Measure(*single, flown.palette);
      EXPECT_EQ(all->figures[size_t(tile)].psnrDb, figures.psnrDb);
      EXPECT_EQ(all->figures[size_t(tile)].meanTexelError, figures.meanTexelError);
      EXPECT_LT(figures.meanTexelError, 4.0);  // the program's error, not the other grid's wider view
      State heat;
      heat.view = View::Heat;
      Picture alone;
      ComposePicture(heat, *single, flown.palette, &alone);
      int differing = 0;
      for (int y = 0; y < 200; ++y) {
        differing += !std::equal(
            &alone.rgb[3 * size_t(y) * 320], &alone.rgb[3 * size_t(y + 1) * 320],
            &picture.rgb[3 * (size_t(TileTop(tile) + y) * kAllWidth + size_t(TileLeft(tile)))]);
      }
      EXPECT_EQ(differing, 0);
    }
    // The loop above left tunnel2's traces in single. The inspector's lines below read the traces
    // they are given, so tunnel1's are made again.
    const render::TracerConfig config = render::TracerFor(TileRecipe(1, camera));
    TraceProgram(t, config, flown.Texture(), *single);
    TraceExact(t, config, flown.Texture(), *single);

    state.pinned = Pixel{100, 50};
    // The marks go on a copy, so that the unmarked picture remains to compare with.
    Picture marked = picture;
    MarkInspected(state, &marked);
    for (int tile = 0; tile < kTileCount; ++tile) {
      // The pin is given within a tile, and the same place, 100 along and 50 down, is looked up in
      // each tile.
      const size_t at = 3 * (size_t(TileTop(tile) + 50) * kAllWidth + size_t(TileLeft(tile) + 100));
      EXPECT_TRUE(std::equal(&marked.rgb[at], &marked.rgb[at + 3], &picture.rgb[at])) << "the pixel itself, tile " << tile;
      const size_t arm = at + 3 * 3;  // three pixels right of it
      EXPECT_FALSE(std::equal(&marked.rgb[arm], &marked.rgb[arm + 3], &picture.rgb[arm])) << "its mark, tile " << tile;
    }
    const std::vector<std::string> lines = StatusLines(state, Readings{}, *single, all.get());
    // The inspector's lines are counted from the end, since the number of status lines above them
    // depends on the readings. With fewer than three lines the unsigned size() - 3 would wrap
    // round.
    ASSERT_GE(lines.size(), 3u);
    // rfind with position 0 looks at the start of the line alone, so this asks for a prefix;
    // tunnel5 below may stand anywhere in its line.
    EXPECT_EQ(lines[lines.size() - 3].rfind("pinned x 100 y 50  exact angle ", 0), 0u) << lines[lines.size() - 3];
    EXPECT_EQ(lines[lines.size() - 2].rfind("tunnel1 ", 0), 0u);
    EXPECT_NE(lines[lines.size() - 1].find("tunnel5 "), std::string::npos);
  }
}

}  // namespace
}  // namespace explore
