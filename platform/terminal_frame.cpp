/*
 * Turns the virtual display into terminal escapes, two picture pixels to a character cell: the
 * half block's foreground paints the upper one, its background the lower. Encode refreshes the
 * colour table when the display's colour version changes, lays the picture out again when the
 * terminal size does, averages the display pixels under each half cell into a colour key, and
 * writes only the cells whose keys differ from those last sent. The stored cells and pen mirror
 * the terminal, so they hold only if each output reaches it whole and in order.
 */
#include "platform/terminal_frame.h"

#include <algorithm>
#include <charconv>

namespace platform {
namespace {

// Synchronized output: a terminal that supports mode 2026 shows the frame at the end mark, not
// half drawn; others ignore it.
constexpr char kBeginUpdate[] = "\x1b[?2026h";
constexpr char kEndUpdate[] = "\x1b[?2026l";
constexpr char kClearScreen[] = "\x1b[0m\x1b[2J";  // default pen, then clear with it
constexpr char kUpperHalfBlock[] = "\xe2\x96\x80";   // U+2580 in UTF-8

// The 6 × 6 × 6 cube's component levels (entries 16 to 231) and the grey
// ramp's (entries 232 to 255: 8, 18, ..., 238).
constexpr uint8_t kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

// The cuts lie midway between levels: 47 goes to 0 and 48 to 95, 114 to 95 and 115 to 135. From
// there levels are 40 apart, so 155 gives (155 - 35) / 40 = 3, level 175.
int NearestCubeLevel(int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; }

int Square(int v) { return v * v; }

void AppendNumber(int value, std::string* out) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out->append(digits, end);
}

}  // namespace

PictureArea FitPicture(TerminalSize size) {
  const int columns = std::max(size.columns, 1);
  const int rows = std::max(size.rows, 1);
  PictureArea area;
  // 4:3 with two pixel rows a cell: columns / (2 × rows) = 4 / 3, rounded.
  if (3 * columns >= 8 * rows) {
    // A wide terminal limits by height: 80 × 24 gives (8 × 24 + 1) / 3 = 64 columns, with 8 left
    // over on each side.
    area.rows = rows;
    area.columns = std::min(columns, (8 * rows + 1) / 3);
  } else {
    area.columns = columns;
    // A narrow one limits by width: 40 × 24 gives (120 + 4) / 8 = 15 rows. The lower bound keeps a
    // row when the division yields 0.
    area.rows = std::clamp((3 * columns + 4) / 8, 1, rows);
  }
  area.left = (columns - area.columns) / 2;
  area.top = (rows - area.rows) / 2;
  return area;
}

// Compares the best cube entry with the best grey by squared distance; a tie goes to the cube. For
// (100, 100, 100) the cube offers 95s at distance 75, the ramp 98s at distance 12, so the result
// is 232 + 9 = 241.
uint8_t NearestPaletteColour(uint8_t red, uint8_t green, uint8_t blue) {
  const int r = NearestCubeLevel(red), g = NearestCubeLevel(green), b = NearestCubeLevel(blue);
  const int cubeDistance = Square(kCubeLevels[r] - red) + Square(kCubeLevels[g] - green) +
                           Square(kCubeLevels[b] - blue);
  const int mean = (red + green + blue) / 3;
  const int grey = std::clamp((mean - 3) / 10, 0, 23);
  const int level = 8 + 10 * grey;
  const int greyDistance = Square(level - red) + Square(level - green) + Square(level - blue);
  if (greyDistance < cubeDistance) return uint8_t(232 + grey);
  return uint8_t(16 + 36 * r + 6 * g + b);
}

void TerminalFrameEncoder::Layout(TerminalSize size) {
  size_ = size;
  area_ = FitPicture(size);
  const int width = area_.columns, height = 2 * area_.rows;
  // One entry more than there are pixels, so that pixel x covers the display columns from
  // columnStart_[x] up to, not including, columnStart_[x + 1].
  columnStart_.resize(width + 1);
  for (int x = 0; x <= width; ++x) columnStart_[x] = uint16_t(x * kScreenWidth / width);
  rowStart_.resize(height + 1);
  for (int y = 0; y <= height; ++y) rowStart_[y] = uint16_t(y * kScreenHeight / height);
  cells_.assign(size_t(width) * area_.rows * 2, kUnknown);
}

void TerminalFrameEncoder::RebuildLookup(const VirtualDisplay& display) {
  for (int i = 0; i < 256; ++i) {
    const Rgb6 c = display.colours[i];
    lookup_[i] = uint32_t(Expand6(c.r)) << 16 | uint32_t(Expand6(c.g)) << 8 | Expand6(c.b);
  }
  lookupVersion_ = display.colourVersion;
  lookupBuilt_ = true;
}

// The colour key of picture pixel (column, pixelRow): the rounded mean of the
// display pixels it covers (at least one, when the picture is the larger).
uint32_t TerminalFrameEncoder::PixelKey(const VirtualDisplay& display, int column,
                                        int pixelRow) const {
  // When the picture is larger than the display, neighbouring starts can be equal; without the + 1
  // the count below would be 0 and the division would fail.
  const int x0 = columnStart_[column], x1 = std::max<int>(columnStart_[column + 1], x0 + 1);
  const int y0 = rowStart_[pixelRow], y1 = std::max<int>(rowStart_[pixelRow + 1], y0 + 1);
  uint32_t red = 0, green = 0, blue = 0;
  for (int y = y0; y < y1; ++y) {
    const uint8_t* line = display.memory.data() + y * kScreenWidth;
    for (int x = x0; x < x1; ++x) {
      const uint32_t rgb = lookup_[line[x]];
      red += rgb >> 16;
      green += (rgb >> 8) & 0xFF;
      blue += rgb & 0xFF;
    }
  }
  const uint32_t count = uint32_t((x1 - x0) * (y1 - y0));
  // Adding half the count rounds to nearest: a sum of 7 over 4 pixels gives (7 + 2) / 4 = 2.
  red = (red + count / 2) / count;
  green = (green + count / 2) / count;
  blue = (blue + count / 2) / count;
  if (colours_ == TerminalColours::Palette256) {
    // In palette mode the key is the palette index itself, so colours that round to the same entry
    // cause no redraw.
    return NearestPaletteColour(uint8_t(red), uint8_t(green), uint8_t(blue));
  }
  return red << 16 | green << 8 | blue;
}

// Sets the pen to `foreground` on `background`, in one escape, writing only
// what changes.
void TerminalFrameEncoder::WriteColours(uint32_t foreground, uint32_t background,
                                        std::string* out) {
  const bool newForeground = foreground != fg_, newBackground = background != bg_;
  if (!newForeground && !newBackground) return;
  // Key 0xFF8000 as a direct-colour foreground becomes 38;2;255;128;0; palette key 196 becomes
  // 38;5;196.
  auto colour = [&](int layer, uint32_t key) {  // layer 38 foreground, 48 background
    AppendNumber(layer, out);
    if (colours_ == TerminalColours::Palette256) {
      out->append(";5;");
      AppendNumber(int(key), out);
    } else {
      out->append(";2;");
      AppendNumber(int(key >> 16), out);
      out->push_back(';');
      AppendNumber(int((key >> 8) & 0xFF), out);
      out->push_back(';');
      AppendNumber(int(key & 0xFF), out);
    }
  };
  out->append("\x1b[");
  if (newForeground) colour(38, foreground);
  if (newForeground && newBackground) out->push_back(';');
  if (newBackground) colour(48, background);
  out->push_back('m');
  fg_ = foreground;
  bg_ = background;
}

void TerminalFrameEncoder::Encode(const VirtualDisplay& display, TerminalSize size,
                                  std::string* out) {
  out->clear();
  if (!lookupBuilt_ || display.colourVersion != lookupVersion_) RebuildLookup(display);
  const bool resized = size.columns != size_.columns || size.rows != size_.rows;
  if (resized) Layout(size);
  out->append(kBeginUpdate);
  if (resized || !known_) {
    out->append(kClearScreen);
    // The clear reset the pen and emptied the screen, so the remembered pen and cells are dropped;
    // otherwise unchanged cells would be skipped and stay blank.
    fg_ = bg_ = kUnknown;
    std::fill(cells_.begin(), cells_.end(), kUnknown);
  }
  int cursorRow = -1, cursorColumn = -1;  // 0-based; unknown at the start of a frame
  for (int r = 0; r < area_.rows; ++r) {
    for (int c = 0; c < area_.columns; ++c) {
      const uint32_t upper = PixelKey(display, c, 2 * r);
      const uint32_t lower = PixelKey(display, c, 2 * r + 1);
      uint32_t* cell = &cells_[(size_t(r) * area_.columns + c) * 2];
      if (cell[0] == upper && cell[1] == lower) continue;
      const int row = area_.top + r, column = area_.left + c;
      // Within a row a short relative move is enough: from column 5 to 8 it is ESC[3C, and a step
      // of 1 leaves the number out. A new row takes an absolute, 1-based position, which also
      // settles a cursor left at the right edge.
      if (row == cursorRow && column > cursorColumn) {
        out->append("\x1b[");
        if (column - cursorColumn > 1) AppendNumber(column - cursorColumn, out);
        out->push_back('C');
      } else if (row != cursorRow || column != cursorColumn) {
        out->append("\x1b[");
        AppendNumber(row + 1, out);
        out->push_back(';');
        AppendNumber(column + 1, out);
        out->push_back('H');
      }
      WriteColours(upper, lower, out);
      out->append(kUpperHalfBlock);
      cursorRow = row;
      // The half block is one column wide, so the next cell along needs no move.
      cursorColumn = column + 1;
      cell[0] = upper;
      cell[1] = lower;
    }
  }
  out->append(kEndUpdate);
  known_ = true;
}

}  // namespace platform
