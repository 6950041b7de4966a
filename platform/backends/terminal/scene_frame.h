// A scene (platform/scene.h) as the bytes of one terminal update, drawn the
// way the programs' frames are (terminal.cpp): pure, the terminal's state
// kept by the encoders given.
//
// - Half blocks (or coloured spaces): the picture in the cells above the
//   status lines, which are written as the terminal's own text on the bottom
//   rows, broken between fields as the window breaks them; the help as text
//   in a box over the middle of the picture. On an ASCII terminal the texts
//   are ASCII too.
// - Sixel and kitty: the picture composed at the terminal's pixels with its
//   text laid over it (draw/display_picture.h), so that the text is as sharp
//   as the terminal's own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "draw/fit_picture.h"
#include "encode/kitty.h"
#include "encode/rgb_indexer.h"
#include "encode/sixel.h"
#include "encode/terminal_cells.h"
#include "platform/backends/terminal/layout.h"
#include "platform/scene.h"

namespace platform {

// The largest picture composed for sixel or kitty, in pixels.
inline constexpr int kMostSceneWidth = 2048, kMostSceneHeight = 1536;

class SceneFrames {
 public:
  // The update that shows `scene` in cells on a terminal of `size`, after
  // what `cells` last drew, its texts in ASCII when `ascii`. The pen is left
  // unknown to `cells`, and with help shown so is the screen (the box is
  // drawn over its cells).
  const std::string& Blocks(const Scene& scene, encode::TerminalSize size,
                            encode::TerminalFrameEncoder* cells, bool ascii);
  // The update that shows `scene` as one sixel image (the bottom row left
  // free) or one kitty image, on a terminal of `size` cells of `cell`
  // pixels; `clear` clears the screen first.
  const std::string& Sixel(const Scene& scene, encode::TerminalSize size, CellPixels cell,
                           bool clear, encode::SixelEncoder* sixel);
  const std::string& Kitty(const Scene& scene, encode::TerminalSize size, CellPixels cell,
                           bool clear, encode::KittyEncoder* kitty);

  // Sixel and kitty pictures wrapped to pass through tmux.
  void ThroughTmux(bool through) { throughTmux_ = through; }

  // Where the last sixel or kitty picture went, in the terminal's pixels.
  const draw::Rect& Placed() const { return placed_; }

 private:
  // Appends a sixel or kitty image, through tmux where it must.
  void Picture(std::string_view image);
  // Composes the picture and its text at the size the terminal shows it.
  void Compose(const Scene& scene, encode::TerminalSize size, CellPixels cell, int freeRows);

  std::string bytes_;
  encode::RgbIndexer indexer_;
  std::vector<uint8_t> indices_;
  encode::ColourTable colours_{};
  std::vector<uint8_t> composed_;  // placed_.width × placed_.height RGB
  draw::Rect placed_;
  bool throughTmux_ = false;
};

// `line` as terminal text of at most `columns` characters: control
// characters shown as '?', so that no text can send the terminal a command;
// with `ascii`, every character beyond ASCII as a likeness or '?'.
std::string TerminalText(const std::string& line, int columns, bool ascii);

}  // namespace platform
