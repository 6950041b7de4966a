// The terminal picture: a frame as character cells.
//
// Where the terminal shows UTF-8, each character cell shows two pixels of
// the picture, one above the other: U+2580 (upper half block) in the upper
// pixel's colour on the lower pixel's colour. Elsewhere a cell is a space
// on one pixel's colour (ASCII only). The 320 × 200 frame is shown at 4:3 on
// the terminal's own cell shape, scaled to fit the terminal and centred;
// each picture pixel is the average of the frame pixels it covers, in the
// nearest colour the terminal has. A frame is the bytes that take the terminal's screen from the
// previous frame to this one, wrapped in one synchronised update (mode 2026),
// so a terminal that supports it never shows half a frame.
//
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "encode/frame.h"

namespace encode {

// How colours are written: 24-bit (ESC[38;2;r;g;bm), the 256-colour
// palette's 6 × 6 × 6 cube and grey ramp (ESC[38;5;nm), or the 16 or 8 basic
// colours (ESC[30m … ESC[37m, ESC[90m … ESC[97m), taken as xterm's defaults.
enum class TerminalColours : uint8_t { Direct, Palette256, Basic16, Basic8 };

// What a cell shows: the upper half block (two picture rows a cell), or a
// space on its background (one picture row a cell, ASCII only).
enum class CellCharacter : uint8_t { HalfBlock, Space };

// A character cell's shape: its width and height in pixels (any unit).
struct CellShape {
  int width = 1, height = 2;
};
// A cell shape beyond this either way is taken to be this.
inline constexpr int kLargestCellSide = 256;

struct TerminalSize {
  int columns = 80;
  int rows = 24;
};

// Where the picture lies on the terminal, in character cells from the
// top-left corner (0-based). Each cell row holds two picture pixel rows.
struct PictureArea {
  int left = 0, top = 0, columns = 0, rows = 0;
};

// The picture grows no larger than this (four cells to a display pixel
// across), however large a size the terminal claims.
inline constexpr int kMaxPictureColumns = 1280;
inline constexpr int kMaxPictureRows = 480;

// The largest 4:3 picture that fits `size` in cells of `cell`'s shape
// (by default twice as tall as wide), centred. At least one cell.
PictureArea FitPicture(TerminalSize size, CellShape cell = {});
// The same for a `pictureWidth` × `pictureHeight` picture shown with each
// 200 lines as 240 (the frame: 4:3; two frames side by side: 8:3).
PictureArea FitPicture(TerminalSize size, int pictureWidth, int pictureHeight, CellShape cell = {});

// The 256-colour palette entry nearest to an 8-bit colour.
uint8_t NearestPaletteColour(uint8_t red, uint8_t green, uint8_t blue);
// The basic colour (0 to `count` − 1, `count` 8 or 16) nearest to an 8-bit
// colour, the basic colours taken as xterm shows them by default.
uint8_t NearestBasicColour(uint8_t red, uint8_t green, uint8_t blue, int count);

class TerminalFrameEncoder {
 public:
  explicit TerminalFrameEncoder(TerminalColours colours,
                                CellCharacter character = CellCharacter::HalfBlock)
      : colours_(colours), character_(character) {}

  // The terminal's cell shape, for the picture's aspect; a new shape lays
  // the picture out anew at the next frame.
  void SetCellShape(CellShape cell);
  // Where the last frame's picture lies.
  const PictureArea& Area() const { return area_; }

  // The bytes that show the frame `pixels` in `colours` on a terminal of `size`: only the cells
  // that differ from the previous frame are written, and a colour escape only
  // where the colour changes. A new size clears the screen and draws the
  // whole picture. The bytes stay valid until the next call.
  std::string_view Encode(const uint8_t* pixels, const ColourTable& colours, TerminalSize size);
  // The same for a picture of `width` × `height` colour indices (row-major).
  std::string_view Encode(const uint8_t* pixels, int width, int height, const ColourTable& colours,
                          TerminalSize size);

  // The terminal's screen and attributes are no longer known (it was cleared,
  // or the previous frame did not reach it whole): the next frame clears the
  // screen and draws every cell.
  void Invalidate() { known_ = false; }
  // The pen was changed by other output: the next frame sets it anew.
  void ForgetPen() { fg_ = bg_ = kUnknown; }

 private:
  static constexpr uint32_t kUnknown = 0xFFFFFFFF;  // no colour key has this value

  void Layout(TerminalSize size);
  int RowsPerCell() const { return character_ == CellCharacter::HalfBlock ? 2 : 1; }
  uint8_t Nearest(uint8_t red, uint8_t green, uint8_t blue) const;
  void RebuildLookup(const ColourTable& colours);
  void PixelRowKeys(const uint8_t* pixels, int pixelRow, uint32_t* keys) const;
  char* WriteColours(uint32_t foreground, uint32_t background, char* out);

  TerminalColours colours_;
  CellCharacter character_;
  CellShape cell_;
  bool layoutWanted_ = true;           // the next frame lays the picture out anew
  bool known_ = false;                 // the screen shows cells_ and the pen is fg_/bg_
  TerminalSize size_{0, 0};
  int sourceWidth_ = kFrameWidth, sourceHeight_ = kFrameHeight;  // the picture's own pixels
  PictureArea area_;
  std::vector<uint16_t> columnStart_;  // display column where each picture column starts
  std::vector<uint16_t> rowStart_;     // display row where each picture pixel row starts
  int minHeight_ = 1;                  // display rows a picture pixel row covers: this or one more
  std::vector<uint64_t> reciprocals_;  // [h - minHeight_][x]: 2^40 / pixels covered, rounded up
  std::vector<uint32_t> cells_;        // per cell: upper key, lower key (what the screen shows)
  std::vector<uint32_t> upper_, lower_;  // one cell row's keys being built
  std::vector<char> bytes_;            // the frame, with room for the largest
  std::array<uint32_t, 256> lookup_{};  // colour index → 0xRRGGBB, 8 bits each
  std::array<uint8_t, 256> paletteLookup_{};  // colour index → nearest palette entry
  ColourTable lookupColours_{};        // the colour table lookup_ was built from
  bool lookupBuilt_ = false;
  uint32_t fg_ = kUnknown, bg_ = kUnknown;  // the terminal's current pen
};

}  // namespace encode
