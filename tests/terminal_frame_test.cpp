// The terminal picture: fitting, averaging, colours and the bytes of a frame,
// checked by playing the frames on a small model of a terminal that knows
// only the escapes a frame may use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "encode/terminal_cells.h"
#include "platform/display.h"

namespace platform {
namespace {

using namespace encode;

constexpr uint32_t kDefault = 0xFF000000;  // the terminal's default colour

struct Cell {
  bool block = false;  // U+2580 written here (else a blank)
  uint32_t upper = kDefault, lower = kDefault;
  bool operator==(const Cell&) const = default;
};

// A terminal screen: cursor positioning (CUP, CUF), SGR 0 / 38 / 48 in either
// colour form, erase display, mode 2026 and U+2580. Anything else fails.
class ModelTerminal {
 public:
  ModelTerminal(int columns, int rows) : columns_(columns), rows_(rows), cells_(columns * rows) {}

  void FillWithJunk() {
    for (Cell& cell : cells_) cell = Cell{true, 0x123456, 0x654321};
  }

  void Play(std::string_view bytes) {
    for (size_t i = 0; i < bytes.size();) {
      if (bytes.compare(i, 3, "\xe2\x96\x80") == 0) {
        ASSERT_TRUE(row_ >= 0 && row_ < rows_ && column_ >= 0 && column_ < columns_)
            << "block written outside the screen at " << row_ << "," << column_;
        cells_[row_ * columns_ + column_] = Cell{true, fg_, bg_};
        ++column_;
        i += 3;
        continue;
      }
      ASSERT_EQ(bytes.compare(i, 2, "\x1b["), 0) << "unexpected byte at " << i;
      i += 2;
      const bool privateMode = bytes[i] == '?';
      if (privateMode) ++i;
      std::vector<int> params{0};
      bool given = false;
      for (; i < bytes.size() && (isdigit(bytes[i]) || bytes[i] == ';'); ++i) {
        if (bytes[i] == ';') params.push_back(0);
        else params.back() = params.back() * 10 + (bytes[i] - '0'), given = true;
      }
      ASSERT_LT(i, bytes.size()) << "escape cut short";
      Control(bytes[i++], privateMode, params, given);
    }
  }

  const Cell& At(int row, int column) const { return cells_[row * columns_ + column]; }
  int colourEscapes = 0;
  int updatesBegun = 0, updatesEnded = 0;

 private:
  void Control(char final, bool privateMode, const std::vector<int>& p, bool given) {
    if (privateMode) {
      ASSERT_EQ(p, std::vector<int>{2026});
      ASSERT_TRUE(final == 'h' || final == 'l');
      (final == 'h' ? updatesBegun : updatesEnded)++;
      return;
    }
    switch (final) {
      case 'H':
        row_ = (p[0] ? p[0] : 1) - 1;
        column_ = (p.size() > 1 && p[1] ? p[1] : 1) - 1;
        return;
      case 'C':
        column_ += given ? p[0] : 1;
        return;
      case 'J':
        ASSERT_EQ(p[0], 2);
        for (Cell& cell : cells_) cell = Cell{false, bg_, bg_};
        return;
      case 'm':
        ++colourEscapes;
        for (size_t k = 0; k < p.size();) {
          if (p[k] == 0) {
            fg_ = bg_ = kDefault;
            ++k;
            continue;
          }
          ASSERT_TRUE(p[k] == 38 || p[k] == 48) << "SGR " << p[k];
          uint32_t& pen = p[k] == 38 ? fg_ : bg_;
          ASSERT_LT(k + 2, p.size());
          if (p[k + 1] == 5) {
            pen = uint32_t(p[k + 2]);
            k += 3;
          } else {
            ASSERT_EQ(p[k + 1], 2);
            ASSERT_LT(k + 4, p.size());
            pen = uint32_t(p[k + 2] << 16 | p[k + 3] << 8 | p[k + 4]);
            k += 5;
          }
        }
        return;
      default:
        FAIL() << "unexpected control " << final;
    }
  }

  int columns_, rows_;
  std::vector<Cell> cells_;
  int row_ = -1, column_ = -1;
  uint32_t fg_ = kDefault, bg_ = kDefault;
};

VirtualDisplay DisplayWith(std::initializer_list<std::pair<uint8_t, Rgb6>> colours) {
  VirtualDisplay display;
  display.mode = VideoMode::Graphics;
  for (auto [index, colour] : colours) display.colours[index] = colour;
  display.colourVersion = 1;
  return display;
}

void Paint(VirtualDisplay& display, uint8_t (*colourAt)(int x, int y)) {
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) display.memory[y * kScreenWidth + x] = colourAt(x, y);
  }
}

// Plays one frame on a model terminal and checks it is one synchronised update.
void PlayFrame(ModelTerminal& terminal, std::string_view frame) {
  const int begun = terminal.updatesBegun, ended = terminal.updatesEnded;
  EXPECT_EQ(frame.rfind("\x1b[?2026h", 0), 0u) << "the frame does not begin the update";
  EXPECT_TRUE(frame.ends_with("\x1b[?2026l")) << "the frame does not end the update";
  terminal.Play(frame);
  EXPECT_EQ(terminal.updatesBegun - begun, 1);
  EXPECT_EQ(terminal.updatesEnded - ended, 1);
}

const Rgb6 kRed{63, 0, 0}, kBlue{0, 0, 63}, kOrange{63, 32, 0};

TEST(TerminalFrame, PictureIsTheLargestCentredFourByThree) {
  struct Case {
    TerminalSize size;
    PictureArea expected;
  } cases[] = {
      {{160, 60}, {0, 0, 160, 60}},   // exactly 4:3
      {{160, 50}, {13, 0, 133, 50}},  // wide: full height, centred across
      {{80, 24}, {8, 0, 64, 24}},
      {{80, 50}, {0, 10, 80, 30}},    // tall: full width, centred down
      {{1, 1}, {0, 0, 1, 1}},         // never empty
      {{0, 0}, {0, 0, 1, 1}},
      {{65535, 65535}, {32127, 32527, 1280, 480}},  // no larger than the largest picture
  };
  for (const Case& c : cases) {
    const PictureArea area = FitPicture(c.size);
    EXPECT_EQ(area.left, c.expected.left) << c.size.columns << "x" << c.size.rows;
    EXPECT_EQ(area.top, c.expected.top) << c.size.columns << "x" << c.size.rows;
    EXPECT_EQ(area.columns, c.expected.columns) << c.size.columns << "x" << c.size.rows;
    EXPECT_EQ(area.rows, c.expected.rows) << c.size.columns << "x" << c.size.rows;
  }
}

// Two frames side by side are shown at 8:3.
TEST(TerminalFrame, PictureOfAnySizeKeepsItsAspect) {
  struct Case {
    TerminalSize size;
    int width, height;
    PictureArea expected;
  } cases[] = {
      {{160, 60}, 640, 200, {0, 15, 160, 30}},  // tall for 8:3: full width
      {{80, 24}, 640, 200, {0, 4, 80, 15}},
      {{200, 30}, 640, 200, {20, 0, 160, 30}},  // exactly 8:3 over 160 columns
      {{80, 24}, 320, 200, {8, 0, 64, 24}},     // the frame, as above
  };
  for (const Case& c : cases) {
    const PictureArea area = FitPicture(c.size, c.width, c.height);
    EXPECT_EQ(std::vector<int>({area.left, area.top, area.columns, area.rows}),
              std::vector<int>({c.expected.left, c.expected.top, c.expected.columns,
                                c.expected.rows}))
        << c.width << "x" << c.height << " on " << c.size.columns << "x" << c.size.rows;
  }
}

// On cells of another shape the picture is still 4:3 in the terminal's
// pixels: a cell 6 × 13 pixels takes more columns, a square one fewer.
TEST(TerminalFrame, PictureIsFourByThreeOnTheCellsShape) {
  struct Case {
    TerminalSize size;
    CellShape cell;
    PictureArea expected;
  } cases[] = {
      {{80, 24}, {1, 2}, {8, 0, 64, 24}},
      {{80, 24}, {10, 20}, {8, 0, 64, 24}},
      {{80, 24}, {6, 13}, {5, 0, 69, 24}},
      {{80, 24}, {10, 10}, {24, 0, 32, 24}},
      {{80, 60}, {10, 10}, {0, 0, 80, 60}},
      {{80, 24}, {0, -5}, {24, 0, 32, 24}},  // no shape a terminal has: clamped to 1 × 1
  };
  for (const Case& c : cases) {
    const PictureArea area = FitPicture(c.size, c.cell);
    EXPECT_EQ(std::vector<int>({area.left, area.top, area.columns, area.rows}),
              std::vector<int>({c.expected.left, c.expected.top, c.expected.columns, c.expected.rows}))
        << c.cell.width << "x" << c.cell.height;
  }
}

// The 16 and 8 basic colours: each cell the nearest, written as SGR 30–37
// and 90–97 (40–47, 100–107 behind); in ASCII spaces on their background,
// one picture row a cell, and no byte beyond ASCII.
TEST(TerminalFrame, BasicColoursAndSpaces) {
  VirtualDisplay display = DisplayWith({{7, Rgb6{63, 63, 63}}});
  display.memory.fill(7);
  struct Case {
    TerminalColours colours;
    CellCharacter character;
    const char* pen;
  } cases[] = {
      {TerminalColours::Basic16, CellCharacter::HalfBlock, "\x1b[97;107m"},
      {TerminalColours::Basic8, CellCharacter::HalfBlock, "\x1b[37;47m"},
      {TerminalColours::Basic16, CellCharacter::Space, "\x1b[107m"},
      {TerminalColours::Palette256, CellCharacter::Space, "\x1b[48;5;231m"},
  };
  for (const Case& c : cases) {
    TerminalFrameEncoder encoder(c.colours, c.character);
    const std::string frame(encoder.Encode(display.memory.data(), display.colours, {80, 24}));
    EXPECT_NE(frame.find(c.pen), std::string::npos) << frame.substr(0, 80);
    const bool spaces = c.character == CellCharacter::Space;
    EXPECT_EQ(frame.find("\xe2\x96\x80") == std::string::npos, spaces);
    if (spaces) {
      EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [](char b) { return (unsigned char)b < 0x80; }));
      EXPECT_EQ(std::count(frame.begin(), frame.end(), ' '), 64 * 24);
    }
  }
  EXPECT_EQ(NearestBasicColour(0, 0, 250, 8), 4);
  EXPECT_EQ(NearestBasicColour(255, 10, 10, 16), 9);
  EXPECT_EQ(NearestBasicColour(255, 10, 10, 8), 1);
  EXPECT_EQ(NearestBasicColour(120, 120, 120, 16), 8);
}

TEST(TerminalFrame, NearestPaletteColourPicksCubeOrGrey) {
  struct Case {
    uint8_t r, g, b, expected;
  } cases[] = {
      {0, 0, 0, 16},         {255, 255, 255, 231}, {255, 0, 0, 196},
      {255, 130, 0, 208},    // 130 → cube level 135
      {130, 130, 130, 244},  // grey ramp 128 is nearer than cube 135
      {95, 135, 175, 67},    // exact cube entry
      {8, 8, 8, 232},        {238, 238, 238, 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NearestPaletteColour(c.r, c.g, c.b), c.expected)
        << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
}

// Each picture pixel is the mean of the display pixels it covers. On a
// 160 × 60 terminal a cell is two display columns wide.
TEST(TerminalFrame, CellsAverageTheDisplayPixelsTheyCover) {
  struct Case {
    const char* name;
    uint8_t (*paint)(int x, int y);
    uint32_t (*expected)(int column, int pixelRow);
  } cases[] = {
      {"alternate columns", [](int x, int) { return uint8_t(1 + x % 2); },
       [](int, int) { return 0x800080u; }},  // (255 + 0) / 2 rounded, per component
      {"left and right halves", [](int x, int) { return uint8_t(x < 160 ? 1 : 2); },
       [](int column, int) { return column < 80 ? 0xFF0000u : 0x0000FFu; }},
      {"top and bottom halves", [](int, int y) { return uint8_t(y < 100 ? 1 : 2); },
       [](int, int pixelRow) { return pixelRow < 60 ? 0xFF0000u : 0x0000FFu; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualDisplay display = DisplayWith({{1, kRed}, {2, kBlue}});
    Paint(display, c.paint);
    TerminalFrameEncoder encoder(TerminalColours::Direct);
    const std::string frame(encoder.Encode(display.memory.data(), display.colours, {160, 60}));
    ModelTerminal terminal(160, 60);
    PlayFrame(terminal, frame);
    for (int r = 0; r < 60; ++r) {
      for (int col = 0; col < 160; ++col) {
        const Cell expected{true, c.expected(col, 2 * r), c.expected(col, 2 * r + 1)};
        ASSERT_EQ(terminal.At(r, col), expected)
            << "cell " << r << "," << col;
      }
    }
  }
}

// A uniform picture in either colour form: every picture cell shows the
// colour, the margins stay blank, and the pen is set once.
TEST(TerminalFrame, UniformPictureSetsThePenOnceAndLeavesTheMarginsBlank) {
  struct Case {
    TerminalColours colours;
    uint32_t key;
  } cases[] = {{TerminalColours::Direct, 0xFF8200}, {TerminalColours::Palette256, 208}};
  for (const Case& c : cases) {
    VirtualDisplay display = DisplayWith({{7, kOrange}});
    display.memory.fill(7);
    TerminalFrameEncoder encoder(c.colours);
    const std::string frame(encoder.Encode(display.memory.data(), display.colours, {160, 50}));
    ModelTerminal terminal(160, 50);
    terminal.FillWithJunk();
    PlayFrame(terminal, frame);
    EXPECT_EQ(terminal.colourEscapes, 2);  // the reset before clearing, then the one colour
    const PictureArea area = FitPicture({160, 50});
    for (int r = 0; r < 50; ++r) {
      for (int col = 0; col < 160; ++col) {
        const bool inside = col >= area.left && col < area.left + area.columns;
        ASSERT_EQ(terminal.At(r, col), (inside ? Cell{true, c.key, c.key} : Cell{}))
            << "cell " << r << "," << col;
      }
    }
  }
}

// Two colours side by side: the pen changes twice a row, never more.
TEST(TerminalFrame, ColourEscapeOnlyWhereTheColourChanges) {
  VirtualDisplay display = DisplayWith({{1, kRed}, {2, kBlue}});
  Paint(display, [](int x, int) { return uint8_t(x < 160 ? 1 : 2); });
  TerminalFrameEncoder encoder(TerminalColours::Direct);
  const std::string frame(encoder.Encode(display.memory.data(), display.colours, {160, 60}));
  ModelTerminal terminal(160, 60);
  PlayFrame(terminal, frame);
  EXPECT_EQ(terminal.colourEscapes, 1 + 2 * 60);
}

uint8_t Noise(int x, int y) { return uint8_t((x * 7919 + y * 104729) * 2654435761u >> 24); }

VirtualDisplay NoisyDisplay() {
  VirtualDisplay display;
  display.mode = VideoMode::Graphics;
  for (int i = 0; i < 256; ++i) {
    display.colours[i] = Rgb6{uint8_t(i & 63), uint8_t(i >> 2), uint8_t(63 - (i & 63))};
  }
  display.colourVersion = 1;
  Paint(display, Noise);
  return display;
}

// What the terminal shows after a frame and the next equals what a fresh
// terminal shows after the next frame drawn whole, in both colour forms.
TEST(TerminalFrame, LaterFramesWriteOnlyWhatChanged) {
  for (TerminalColours colours : {TerminalColours::Direct, TerminalColours::Palette256}) {
    VirtualDisplay display = NoisyDisplay();
    TerminalFrameEncoder encoder(colours);
    std::string first, second;
    first = encoder.Encode(display.memory.data(), display.colours, {160, 50});
    for (int y = 40; y < 90; ++y) {
      for (int x = 100; x < 180; ++x) display.memory[y * kScreenWidth + x] ^= 0x55;
    }
    second = encoder.Encode(display.memory.data(), display.colours, {160, 50});
    EXPECT_LT(second.size(), first.size() / 4);

    ModelTerminal incremental(160, 50), whole(160, 50);
    PlayFrame(incremental, first);
    PlayFrame(incremental, second);
    TerminalFrameEncoder fresh(colours);
    const std::string all(fresh.Encode(display.memory.data(), display.colours, {160, 50}));
    PlayFrame(whole, all);
    for (int r = 0; r < 50; ++r) {
      for (int col = 0; col < 160; ++col) {
        ASSERT_EQ(incremental.At(r, col), whole.At(r, col)) << "cell " << r << "," << col;
      }
    }
  }
}

TEST(TerminalFrame, AnUnchangedDisplayIsAnEmptyUpdate) {
  const VirtualDisplay display = NoisyDisplay();
  TerminalFrameEncoder encoder(TerminalColours::Direct);
  encoder.Encode(display.memory.data(), display.colours, {80, 24});
  EXPECT_EQ(encoder.Encode(display.memory.data(), display.colours, {80, 24}), "\x1b[?2026h\x1b[?2026l");
}

// After a new colour table every cell is written again; after a new size or
// an invalidation the screen is cleared first, whatever was on it.
TEST(TerminalFrame, RedrawsWholeWhenColoursSizeOrScreenChange) {
  struct Case {
    const char* name;
    bool screenUnknown;  // the screen may hold anything before the second frame
    void (*change)(VirtualDisplay&, TerminalFrameEncoder&, TerminalSize&);
  } cases[] = {
      {"colour table", false,
       [](VirtualDisplay& d, TerminalFrameEncoder&, TerminalSize&) {
         for (Rgb6& c : d.colours) c = Rgb6{uint8_t(63 - c.r), c.b, c.g};
         ++d.colourVersion;
       }},
      {"size", true,
       [](VirtualDisplay&, TerminalFrameEncoder&, TerminalSize& s) { s = {100, 30}; }},
      {"invalidated", true,
       [](VirtualDisplay&, TerminalFrameEncoder& e, TerminalSize&) { e.Invalidate(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualDisplay display = NoisyDisplay();
    TerminalSize size{80, 24};
    TerminalFrameEncoder encoder(TerminalColours::Direct);
    std::string first, second, expected;
    first = encoder.Encode(display.memory.data(), display.colours, size);
    c.change(display, encoder, size);
    second = encoder.Encode(display.memory.data(), display.colours, size);

    ModelTerminal shown(size.columns, size.rows), reference(size.columns, size.rows);
    if (c.screenUnknown) {
      shown.FillWithJunk();
    } else {
      PlayFrame(shown, first);
    }
    PlayFrame(shown, second);
    TerminalFrameEncoder fresh(TerminalColours::Direct);
    expected = fresh.Encode(display.memory.data(), display.colours, size);
    PlayFrame(reference, expected);
    for (int r = 0; r < size.rows; ++r) {
      for (int col = 0; col < size.columns; ++col) {
        ASSERT_EQ(shown.At(r, col), reference.At(r, col)) << "cell " << r << "," << col;
      }
    }
  }
}

}  // namespace
}  // namespace platform
