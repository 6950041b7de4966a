#include "draw/display_picture.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "draw/font.h"

namespace draw {
namespace {

// In font pixels (times the scale on the display).
constexpr int kMargin = 4;     // from the display's edge to the status backing
constexpr int kPadX = 4;       // from a backing's edge to its text, across
constexpr int kPadY = 3;       // … and down
constexpr int kLinePitch = kGlyphHeight + 2;  // from one line's top to the next
constexpr int kHelpPadX = 8, kHelpPadY = 6;
constexpr Rgb kInk{240, 240, 240};
constexpr Rgb kHelpBorder{150, 150, 160};
constexpr int kStatusShade = 2;  // the backing keeps a quarter of the picture's light (shift)
constexpr int kHelpShade = 3;    // … an eighth

int WidestLine(const std::vector<std::string>& lines, int scale) {
  int widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, TextWidth(line, scale));
  return widest;
}

// A block of lines on its backing, and where its text begins.
struct Block {
  Rect box;
  int textX = 0, textY = 0;
  int scale = 1;  // the font's
};

// The height of `lines` lines of text, from the first's top to the last's
// descenders, in font pixels.
int LinesHeight(const std::vector<std::string>& lines) {
  return int(lines.size()) * kLinePitch - (kLinePitch - kGlyphHeight);
}

Block StatusBlock(const std::vector<std::string>& lines, int scale) {
  Block b;
  b.scale = scale;
  b.box = Rect{kMargin * scale, kMargin * scale, WidestLine(lines, scale) + 2 * kPadX * scale,
               (LinesHeight(lines) + 2 * kPadY) * scale};
  b.textX = b.box.x + kPadX * scale;
  b.textY = b.box.y + kPadY * scale;
  return b;
}

// The characters across a status line at `scale` on a display `width`
// wide (1 at least).
int StatusColumns(int width, int scale) {
  return std::max((width / scale - 2 * kMargin - 2 * kPadX + kGlyphAdvance - kGlyphWidth) / kGlyphAdvance, 1);
}

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The characters across and lines down that a help box at `scale` holds
// in `room` (its padding inside it).
int HelpColumns(const Rect& room, int scale) {
  return (room.width / scale - 2 * kHelpPadX + kGlyphAdvance - kGlyphWidth) / kGlyphAdvance;
}
int HelpRows(const Rect& room, int scale) {
  return (room.height / scale - 2 * kHelpPadY + kLinePitch - kGlyphHeight) / kLinePitch;
}

// The help at `scale` laid out to fit `room`, its box centred there (its
// top left kept in `room` when it is larger).
Block HelpBlock(const std::vector<std::string>& lines, const HelpPaging& paging, int scale,
                const Rect& room, HelpPage* page) {
  *page = LayOutHelp(lines, HelpColumns(room, scale), HelpRows(room, scale), paging);
  Block b;
  b.scale = scale;
  b.box.width = ((page->width * kGlyphAdvance - (kGlyphAdvance - kGlyphWidth)) + 2 * kHelpPadX) * scale;
  b.box.height = (LinesHeight(page->rows) + 2 * kHelpPadY) * scale;
  b.box.x = room.x + std::max((room.width - b.box.width) / 2, 0);
  b.box.y = room.y + std::max((room.height - b.box.height) / 2, 0);
  b.textX = b.box.x + kHelpPadX * scale;
  b.textY = b.box.y + kHelpPadY * scale;
  return b;
}

// The part of `box` on the display.
Rect Clip(const Rect& box, const RgbView& display) {
  const int x0 = std::max(box.x, 0), y0 = std::max(box.y, 0);
  const int x1 = std::min(box.x + box.width, display.width);
  const int y1 = std::min(box.y + box.height, display.height);
  return Rect{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

void Shade(RgbView display, const Rect& box, int shift) {
  const Rect r = Clip(box, display);
  for (int y = r.y; y < r.y + r.height; ++y) {
    uint8_t* p = display.At(r.x, y);
    for (int i = 0; i < 3 * r.width; ++i) p[i] = uint8_t(p[i] >> shift);
  }
}

void Fill(RgbView display, const Rect& box, Rgb colour) {
  const Rect r = Clip(box, display);
  for (int y = r.y; y < r.y + r.height; ++y) {
    uint8_t* p = display.At(r.x, y);
    for (int x = 0; x < r.width; ++x, p += 3) p[0] = colour.r, p[1] = colour.g, p[2] = colour.b;
  }
}

void Frame(RgbView display, const Rect& box, int thickness, Rgb colour) {
  Fill(display, Rect{box.x, box.y, box.width, thickness}, colour);
  Fill(display, Rect{box.x, box.y + box.height - thickness, box.width, thickness}, colour);
  Fill(display, Rect{box.x, box.y, thickness, box.height}, colour);
  Fill(display, Rect{box.x + box.width - thickness, box.y, thickness, box.height}, colour);
}

void Lines(RgbView display, const Block& block, const std::vector<std::string>& lines) {
  const int scale = block.scale;
  for (size_t i = 0; i < lines.size(); ++i) {
    DrawText(display, block.textX, block.textY + int(i) * kLinePitch * scale, lines[i], kInk, scale);
  }
}

// The two blocks, as LayOutText lays them out, the status's rows and the
// help's page.
struct Blocks {
  Block status, help;
  std::vector<std::string> statusRows;
  HelpPage page;
};

bool Inside(const Rect& box, const Rect& room) {
  return box.x >= room.x && box.y >= room.y && box.x + box.width <= room.x + room.width &&
         box.y + box.height <= room.y + room.height;
}

// The help at `scale` in the first of these rooms where it is whole on one
// page (with `whole`) or, without, on the fewest pages, kMargin from the
// display's edges and clear of the `status` box (none: null): the whole
// display; below the status; right of it. False when it is in none of them
// (then below the status, and cut).
bool PlaceHelp(const std::vector<std::string>& lines, const HelpPaging& paging, int scale,
               const Rect* status, int width, int height, bool whole, Blocks* blocks) {
  const int gap = kMargin * scale;
  const Rect display{gap, gap, width - 2 * gap, height - 2 * gap};
  std::vector<Rect> rooms{display};
  Rect clear;
  if (status) {
    clear = Rect{status->x - gap, status->y - gap, status->width + 2 * gap, status->height + 2 * gap};
    const int below = status->y + status->height + gap, right = status->x + status->width + gap;
    rooms.push_back(Rect{gap, below, width - 2 * gap, height - gap - below});
    rooms.push_back(Rect{right, gap, width - gap - right, height - 2 * gap});
  }
  bool placed = false;
  for (const Rect& room : rooms) {
    if (HelpColumns(room, scale) < 1 || HelpRows(room, scale) < 1) continue;
    HelpPage page;
    const Block block = HelpBlock(lines, paging, scale, room, &page);
    if (!Inside(block.box, room) || (status && Overlap(block.box, clear))) continue;
    if (whole && page.pages > 1) continue;
    if (placed && page.pages >= blocks->page.pages) continue;
    blocks->help = block, blocks->page = page, placed = true;
    if (whole) break;
  }
  if (!placed) {
    blocks->help = HelpBlock(lines, paging, scale, rooms.size() > 1 ? rooms[1] : rooms[0], &blocks->page);
  }
  return placed;
}

Blocks LayBlocks(int width, int height, const std::vector<std::string>& status,
                 const std::vector<std::string>& help, const HelpPaging& paging) {
  Blocks blocks;
  const int scale = TextScale(width, height);
  if (!status.empty()) {
    // A line longer than the display holds at that scale goes on in rows.
    blocks.statusRows = StatusRows(status, StatusColumns(width, scale));
    blocks.status = StatusBlock(blocks.statusRows, scale);
  }
  if (!help.empty()) {
    // At the same scale: whole where it fits, else in pages.
    const Rect* beside = status.empty() ? nullptr : &blocks.status.box;
    if (!PlaceHelp(help, paging, scale, beside, width, height, true, &blocks)) {
      PlaceHelp(help, paging, scale, beside, width, height, false, &blocks);
    }
  }
  return blocks;
}

}  // namespace

int TextScale(int width, int height) {
  int scale = 1;
  while (StatusColumns(width, scale + 1) >= kTextColumns &&
         (kTextRows * kLinePitch + 2 * kMargin) * (scale + 1) <= height) {
    ++scale;
  }
  return scale;
}

std::vector<std::string> StatusRows(const std::vector<std::string>& lines, int columns) {
  std::vector<std::string> rows;
  for (const std::string& line : lines) {
    std::u32string rest = DecodeUtf8(line);
    const size_t first = rows.size();
    while (rest.size() > size_t(columns)) {
      size_t cut = rest.rfind(U"  ", size_t(columns));
      if (cut == std::u32string::npos || cut == 0) cut = rest.rfind(U' ', size_t(columns));
      if (cut == std::u32string::npos || cut == 0) cut = size_t(columns);
      std::u32string row = rest.substr(0, cut);
      row.erase(row.find_last_not_of(U' ') + 1);
      rows.push_back(EncodeUtf8(row));
      rest.erase(0, std::min(rest.find_first_not_of(U' ', cut), rest.size()));
    }
    if (!rest.empty() || rows.size() == first) rows.push_back(EncodeUtf8(rest));
  }
  return rows;
}

TextLayout LayOutText(int width, int height, const std::vector<std::string>& status,
                      const std::vector<std::string>& help, const HelpPaging& paging) {
  Blocks blocks = LayBlocks(width, height, status, help, paging);
  return TextLayout{blocks.status.scale, blocks.status.box, blocks.help.scale, blocks.help.box,
                    std::move(blocks.page)};
}

void LayText(RgbView display, const std::vector<std::string>& status,
             const std::vector<std::string>& help, const HelpPaging& paging) {
  const Blocks blocks = LayBlocks(display.width, display.height, status, help, paging);
  if (!status.empty()) {
    Shade(display, blocks.status.box, kStatusShade);
    Lines(display, blocks.status, blocks.statusRows);
  }
  if (!help.empty()) {
    Shade(display, blocks.help.box, kHelpShade);
    Frame(display, blocks.help.box, blocks.help.scale, kHelpBorder);
    Lines(display, blocks.help, blocks.page.rows);
  }
}

namespace {

// The `width` × `height` picture `rgb` scaled nearest-neighbour onto `area`
// of the display (rows copied whole when the sizes agree).
void Scale(const uint8_t* rgb, int width, int height, const Rect& area, RgbView display) {
  if (area.width <= 0 || area.height <= 0 || width <= 0 || height <= 0) return;
  if (area.width == width && area.height == height) {
    for (int y = 0; y < height; ++y) {
      std::memcpy(display.At(area.x, area.y + y), rgb + 3 * size_t(y) * size_t(width), size_t(width) * 3);
    }
    return;
  }
  std::vector<int> columns(size_t(area.width));  // the picture column under each display column
  for (int x = 0; x < area.width; ++x) columns[x] = int(int64_t(x) * width / area.width);
  int previous = -1;  // the picture line the display line above shows
  for (int y = 0; y < area.height; ++y) {
    const int line = int(int64_t(y) * height / area.height);
    uint8_t* out = display.At(area.x, area.y + y);
    if (line == previous) {  // a picture line shown on several display lines is scaled once
      std::memcpy(out, display.At(area.x, area.y + y - 1), size_t(area.width) * 3);
      continue;
    }
    previous = line;
    const uint8_t* row = rgb + 3 * size_t(line) * size_t(width);
    for (int x = 0; x < area.width; ++x, out += 3) {
      const uint8_t* in = row + 3 * columns[x];
      out[0] = in[0], out[1] = in[1], out[2] = in[2];
    }
  }
}

}  // namespace

void ShowPicture(const uint8_t* rgb, int width, int height, RgbView display, const Detail& detail) {
  const Rect placed = FitPicture(width, height, display.width, display.height);
  // The bars: above, below, and left and right of the picture's lines.
  Fill(display, Rect{0, 0, display.width, placed.y}, Rgb{0, 0, 0});
  Fill(display, Rect{0, placed.y + placed.height, display.width, display.height}, Rgb{0, 0, 0});
  Fill(display, Rect{0, placed.y, placed.x, placed.height}, Rgb{0, 0, 0});
  Fill(display, Rect{placed.x + placed.width, placed.y, display.width, placed.height}, Rgb{0, 0, 0});
  if (placed.width <= 0 || placed.height <= 0) return;
  if (!detail.rgb) return Scale(rgb, width, height, placed, display);
  // The picture's columns left and right of the detail, then the detail.
  const Rect part = PartPlaced(placed, width, detail.x, detail.columns);
  std::vector<uint8_t> side;
  for (const auto& [from, to] : {std::pair{0, detail.x}, std::pair{detail.x + detail.columns, width}}) {
    if (to <= from) continue;
    side.resize(size_t(to - from) * size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
      std::memcpy(&side[size_t(y) * size_t(to - from) * 3], rgb + 3 * (size_t(y) * size_t(width) + size_t(from)),
                  size_t(to - from) * 3);
    }
    Scale(side.data(), to - from, height, PartPlaced(placed, width, from, to - from), display);
  }
  Scale(detail.rgb, detail.width, detail.height, part, display);
}

void ComposeDisplay(const uint8_t* rgb, int width, int height, const std::vector<std::string>& status,
                    const std::vector<std::string>& help, RgbView display, const HelpPaging& paging,
                    const Detail& detail) {
  ShowPicture(rgb, width, height, display, detail);
  LayText(display, status, help, paging);
}

}  // namespace draw
