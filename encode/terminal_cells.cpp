#include "encode/terminal_cells.h"

#include <algorithm>
#include <cstring>

#include "encode/decimal.h"

namespace encode {
namespace {

constexpr char kBeginUpdate[] = "\x1b[?2026h";
constexpr char kEndUpdate[] = "\x1b[?2026l";
constexpr char kClearScreen[] = "\x1b[0m\x1b[2J";  // default pen, then clear with it
constexpr char kUpperHalfBlock[] = "\xe2\x96\x80";   // U+2580 in UTF-8
// The most one cell can take: a cursor move, both colours in 24-bit form and
// the block. The frame's fixed parts fit in one more.
constexpr size_t kMaxCellBytes = 64;

// The 6 × 6 × 6 cube's component levels (entries 16 to 231) and the grey
// ramp's (entries 232 to 255: 8, 18, ..., 238).
constexpr uint8_t kCubeLevels[6] = {0, 95, 135, 175, 215, 255};

constexpr int NearestCubeLevel(int v) { return v < 48 ? 0 : v < 115 ? 1 : (v - 35) / 40; }

// NearestCubeLevel of every component value, and the grey ramp step of every
// component sum: tables, since a frame asks them for thousands of cells.
constexpr auto kCubeLevelOf = [] {
  std::array<uint8_t, 256> table{};
  for (int v = 0; v < 256; ++v) table[v] = uint8_t(NearestCubeLevel(v));
  return table;
}();
constexpr auto kGreyOfSum = [] {
  std::array<uint8_t, 766> table{};
  for (int sum = 0; sum < 766; ++sum) table[sum] = uint8_t(std::clamp((sum / 3 - 3) / 10, 0, 23));
  return table;
}();

int Square(int v) { return v * v; }

// xterm's default basic colours: the eight, then the eight bright.
constexpr uint8_t kBasicColours[16][3] = {
    {0, 0, 0},       {205, 0, 0},   {0, 205, 0},   {205, 205, 0},
    {0, 0, 238},     {205, 0, 205}, {0, 205, 205}, {229, 229, 229},
    {127, 127, 127}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
    {92, 92, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

CellShape Clamped(CellShape cell) {
  return CellShape{std::clamp(cell.width, 1, kLargestCellSide), std::clamp(cell.height, 1, kLargestCellSide)};
}

template <size_t N>
char* Put(const char (&text)[N], char* out) {
  std::memcpy(out, text, N - 1);
  return out + N - 1;
}

}  // namespace

PictureArea FitPicture(TerminalSize size, CellShape cell) {
  return FitPicture(size, kFrameWidth, kFrameHeight, cell);
}

PictureArea FitPicture(TerminalSize size, int pictureWidth, int pictureHeight, CellShape cell) {
  const int columns = std::clamp(size.columns, 1, kMaxPictureColumns);
  const int rows = std::clamp(size.rows, 1, kMaxPictureRows);
  const CellShape shape = Clamped(cell);
  // The shown picture's aspect, across : down (4 : 3 for the frame).
  const int64_t across = int64_t(std::max(pictureWidth, 1)) * 5;
  const int64_t down = int64_t(std::max(pictureHeight, 1)) * 6;
  // A cell's width and height weigh the two sides: the picture's columns ×
  // width / (rows × height) = across / down, rounded.
  const int64_t wideDown = down * shape.width, tallAcross = across * shape.height;
  PictureArea area;
  if (columns * wideDown >= rows * tallAcross) {
    area.rows = rows;
    area.columns = int(std::clamp<int64_t>((rows * tallAcross + wideDown / 2) / wideDown, 1, columns));
  } else {
    area.columns = columns;
    area.rows = int(std::clamp<int64_t>((columns * wideDown + tallAcross / 2) / tallAcross, 1, rows));
  }
  area.left = (std::max(size.columns, 1) - area.columns) / 2;
  area.top = (std::max(size.rows, 1) - area.rows) / 2;
  return area;
}

uint8_t NearestPaletteColour(uint8_t red, uint8_t green, uint8_t blue) {
  const int r = kCubeLevelOf[red], g = kCubeLevelOf[green], b = kCubeLevelOf[blue];
  const int cubeDistance = Square(kCubeLevels[r] - red) + Square(kCubeLevels[g] - green) +
                           Square(kCubeLevels[b] - blue);
  const int grey = kGreyOfSum[red + green + blue];
  const int level = 8 + 10 * grey;
  const int greyDistance = Square(level - red) + Square(level - green) + Square(level - blue);
  if (greyDistance < cubeDistance) return uint8_t(232 + grey);
  return uint8_t(16 + 36 * r + 6 * g + b);
}

uint8_t NearestBasicColour(uint8_t red, uint8_t green, uint8_t blue, int count) {
  int best = 0, bestDistance = 1 << 30;
  for (int i = 0; i < std::clamp(count, 1, 16); ++i) {
    const int distance = Square(kBasicColours[i][0] - red) + Square(kBasicColours[i][1] - green) +
                         Square(kBasicColours[i][2] - blue);
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return uint8_t(best);
}

void TerminalFrameEncoder::SetCellShape(CellShape cell) {
  const CellShape shape = Clamped(cell);
  if (shape.width == cell_.width && shape.height == cell_.height) return;
  cell_ = shape;
  layoutWanted_ = true;
}

// Picture column x covers display columns [columnStart_[x], columnStart_[x + 1])
// and pixel row y display rows [rowStart_[y], rowStart_[y + 1]); at least one
// of each when the picture is the larger.
void TerminalFrameEncoder::Layout(TerminalSize size) {
  size_ = size;
  layoutWanted_ = false;
  area_ = FitPicture(size, sourceWidth_, sourceHeight_, cell_);
  const int width = area_.columns, height = RowsPerCell() * area_.rows;
  columnStart_.resize(width + 1);
  for (int x = 0; x <= width; ++x) columnStart_[x] = uint16_t(x * sourceWidth_ / width);
  rowStart_.resize(height + 1);
  for (int y = 0; y <= height; ++y) rowStart_[y] = uint16_t(y * sourceHeight_ / height);
  minHeight_ = std::max(sourceHeight_ / height, 1);
  // A mean is (sum + count / 2) × ceil(2^40 / count) >> 40: exact for sums
  // below 2^24 and counts up to 2^16 (at most 255 × 64000 and 64000 for the
  // frame; a larger picture on a terminal of a few cells may be a level off).
  reciprocals_.resize(2 * size_t(width));
  for (int extra = 0; extra < 2; ++extra) {
    for (int x = 0; x < width; ++x) {
      const uint64_t count =
          uint64_t(std::max(columnStart_[x + 1] - columnStart_[x], 1)) * (minHeight_ + extra);
      reciprocals_[extra * width + x] = ((uint64_t(1) << 40) + count - 1) / count;
    }
  }
  cells_.assign(size_t(width) * area_.rows * 2, kUnknown);
  upper_.resize(width);
  lower_.resize(width);
  bytes_.resize((size_t(width) * area_.rows + 1) * kMaxCellBytes);
}

void TerminalFrameEncoder::RebuildLookup(const ColourTable& colours) {
  for (int i = 0; i < 256; ++i) {
    const Rgb6 c = colours[i];
    lookup_[i] = uint32_t(Expand6(c.r)) << 16 | uint32_t(Expand6(c.g)) << 8 | Expand6(c.b);
    paletteLookup_[i] = Nearest(Expand6(c.r), Expand6(c.g), Expand6(c.b));
  }
  lookupColours_ = colours;
  lookupBuilt_ = true;
}

uint8_t TerminalFrameEncoder::Nearest(uint8_t red, uint8_t green, uint8_t blue) const {
  switch (colours_) {
    case TerminalColours::Basic16: return NearestBasicColour(red, green, blue, 16);
    case TerminalColours::Basic8: return NearestBasicColour(red, green, blue, 8);
    default: return NearestPaletteColour(red, green, blue);
  }
}

// The colour keys of one picture pixel row: each the rounded mean of the
// display pixels it covers. In a palette, a picture pixel that covers one
// colour index only takes that index's palette colour from the lookup, which
// is the nearest to the mean too.
void TerminalFrameEncoder::PixelRowKeys(const uint8_t* pixels, int pixelRow,
                                        uint32_t* keys) const {
  const int y0 = rowStart_[pixelRow], y1 = std::max<int>(rowStart_[pixelRow + 1], y0 + 1);
  const uint64_t* reciprocal = &reciprocals_[size_t(y1 - y0 - minHeight_) * area_.columns];
  for (int column = 0; column < area_.columns; ++column) {
    const int x0 = columnStart_[column];
    const int x1 = std::max<int>(columnStart_[column + 1], x0 + 1);
    const uint8_t first = pixels[y0 * sourceWidth_ + x0];
    bool uniform = true;
    uint32_t red = 0, green = 0, blue = 0;
    for (int y = y0; y < y1; ++y) {
      const uint8_t* line = pixels + y * sourceWidth_;
      for (int x = x0; x < x1; ++x) {
        uniform &= line[x] == first;
        const uint32_t rgb = lookup_[line[x]];
        red += rgb >> 16;
        green += (rgb >> 8) & 0xFF;
        blue += rgb & 0xFF;
      }
    }
    if (colours_ != TerminalColours::Direct && uniform) {
      keys[column] = paletteLookup_[first];
      continue;
    }
    const uint32_t half = uint32_t((x1 - x0) * (y1 - y0)) / 2;
    const uint64_t scale = reciprocal[column];
    red = uint32_t(((red + half) * scale) >> 40);
    green = uint32_t(((green + half) * scale) >> 40);
    blue = uint32_t(((blue + half) * scale) >> 40);
    keys[column] = colours_ == TerminalColours::Direct
                       ? red << 16 | green << 8 | blue
                       : Nearest(uint8_t(red), uint8_t(green), uint8_t(blue));
  }
}

// Sets the pen to `foreground` on `background`, in one escape, writing only
// what changes.
char* TerminalFrameEncoder::WriteColours(uint32_t foreground, uint32_t background, char* out) {
  const bool newForeground = foreground != fg_, newBackground = background != bg_;
  if (!newForeground && !newBackground) return out;
  auto colour = [&](const char(&layer)[3], uint32_t key) {  // "38" foreground, "48" background
    if (colours_ == TerminalColours::Basic16 || colours_ == TerminalColours::Basic8) {
      // 30 + n or 40 + n; the bright ones 90 + n or 100 + n.
      const unsigned base = layer[0] == '3' ? 30 : 40;
      out = PutDecimal(key < 8 ? base + key : base + 60 + key - 8, out);
      return;
    }
    out = Put(layer, out);
    if (colours_ == TerminalColours::Palette256) {
      out = Put(";5;", out);
      out = PutDecimal(key, out);
    } else {
      out = Put(";2;", out);
      out = PutDecimal(key >> 16, out);
      *out++ = ';';
      out = PutDecimal((key >> 8) & 0xFF, out);
      *out++ = ';';
      out = PutDecimal(key & 0xFF, out);
    }
  };
  out = Put("\x1b[", out);
  if (newForeground) colour("38", foreground);
  if (newForeground && newBackground) *out++ = ';';
  if (newBackground) colour("48", background);
  *out++ = 'm';
  fg_ = foreground;
  bg_ = background;
  return out;
}

std::string_view TerminalFrameEncoder::Encode(const uint8_t* pixels, const ColourTable& colours,
                                              TerminalSize size) {
  return Encode(pixels, kFrameWidth, kFrameHeight, colours, size);
}

std::string_view TerminalFrameEncoder::Encode(const uint8_t* pixels, int width, int height,
                                              const ColourTable& colours, TerminalSize size) {
  if (!lookupBuilt_ || std::memcmp(colours.data(), lookupColours_.data(), sizeof colours) != 0) {
    RebuildLookup(colours);
  }
  const bool resized = size.columns != size_.columns || size.rows != size_.rows ||
                       width != sourceWidth_ || height != sourceHeight_ || layoutWanted_;
  sourceWidth_ = width;
  sourceHeight_ = height;
  if (resized) Layout(size);
  char* out = Put(kBeginUpdate, bytes_.data());
  if (resized || !known_) {
    out = Put(kClearScreen, out);
    fg_ = bg_ = kUnknown;
    std::fill(cells_.begin(), cells_.end(), kUnknown);
  }
  const bool blocks = character_ == CellCharacter::HalfBlock;
  int cursorRow = -1, cursorColumn = -1;  // 0-based; unknown at the start of a frame
  for (int r = 0; r < area_.rows; ++r) {
    PixelRowKeys(pixels, RowsPerCell() * r, upper_.data());
    if (blocks) PixelRowKeys(pixels, 2 * r + 1, lower_.data());
    const uint32_t* under = blocks ? lower_.data() : upper_.data();
    uint32_t* cell = &cells_[size_t(r) * area_.columns * 2];
    for (int c = 0; c < area_.columns; ++c, cell += 2) {
      const uint32_t upper = upper_[c], lower = under[c];
      if (cell[0] == upper && cell[1] == lower) continue;
      const int row = area_.top + r, column = area_.left + c;
      if (row == cursorRow && column > cursorColumn) {
        out = Put("\x1b[", out);
        if (column - cursorColumn > 1) out = PutDecimal(unsigned(column - cursorColumn), out);
        *out++ = 'C';
      } else if (row != cursorRow || column != cursorColumn) {
        out = Put("\x1b[", out);
        out = PutDecimal(unsigned(row + 1), out);
        *out++ = ';';
        out = PutDecimal(unsigned(column + 1), out);
        *out++ = 'H';
      }
      if (blocks) {
        out = WriteColours(upper, lower, out);
        out = Put(kUpperHalfBlock, out);
      } else {
        out = WriteColours(fg_, lower, out);  // the background alone
        *out++ = ' ';
      }
      cursorRow = row;
      cursorColumn = column + 1;
      cell[0] = upper;
      cell[1] = lower;
    }
  }
  out = Put(kEndUpdate, out);
  known_ = true;
  return std::string_view(bytes_.data(), size_t(out - bytes_.data()));
}

}  // namespace encode
