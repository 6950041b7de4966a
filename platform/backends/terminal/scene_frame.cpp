/*
 * Turns a scene into the bytes of one terminal update, in one of three forms: coloured cells with
 * the status and help as text, a sixel image, or a kitty image. For the two image forms Compose
 * runs first: it draws picture, status and help into the pixels of composed_ and leaves their
 * place in placed_, which the cursor move and the encoder then read. All three forms build their
 * result in bytes_ and return a reference to it, so a frame has to be written out or copied before
 * the next is made.
 */
#include "platform/backends/terminal/scene_frame.h"

#include <algorithm>

#include "draw/display_picture.h"
#include "draw/font.h"
#include "draw/help_pages.h"
#include "platform/backends/terminal/capabilities.h"

namespace platform {
namespace {

// Between these two a terminal that knows synchronized updates holds back its repainting, so that
// no half-drawn frame shows.
constexpr char kBeginUpdate[] = "\x1b[?2026h";
constexpr char kEndUpdate[] = "\x1b[?2026l";
// The pen is reset first, since many terminals erase with the pen's background colour.
constexpr char kClearScreen[] = "\x1b[0m\x1b[2J";
constexpr char kPlainPen[] = "\x1b[0m";
constexpr char kClearToEnd[] = "\x1b[K";
constexpr char kHelpPen[] = "\x1b[0;97;48;5;235m";  // bright white on a dark grey

// The terminal counts from 1, so MoveTo(0, 0) gives ESC [1;1H.
std::string MoveTo(int row, int column) {  // 0-based
  return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// What an ASCII terminal shows for a character beyond ASCII: a likeness
// where one is plain, else '?'.
void AppendAscii(char32_t c, std::string* text) {
  switch (c) {
    case U'\u00D7': *text += 'x'; return;    // ×
    case U'\u00B7': *text += '.'; return;    // ·
    case U'\u00B5': *text += 'u'; return;    // µ, as in µs
    case U'\u00B0': *text += "deg"; return;  // °
    case U'\u2013': case U'\u2014': case U'\u2212': *text += '-'; return;
    case U'\u2018': case U'\u2019': *text += '\''; return;
    case U'\u201C': case U'\u201D': *text += '"'; return;
    case U'\u2026': *text += "..."; return;
    case U'\u2190': *text += "<-"; return;
    case U'\u2192': *text += "->"; return;
    case U'\u2191': *text += '^'; return;
    case U'\u2193': *text += 'v'; return;
    case U'\u2264': *text += "<="; return;
    case U'\u2265': *text += ">="; return;
    default: *text += c < 0x80 ? char(c) : '?';
  }
}

}  // namespace

// Cuts a line to `columns`, counting one column for each character, or in ASCII the length of its
// likeness. A zero or negative `columns` gives an empty text.
std::string TerminalText(const std::string& line, int columns, bool ascii) {
  std::string text;
  int n = 0;  // characters in text
  bool full = false;
  draw::ForEachCharacter(line, [&](char32_t c) {
    if (full) return;
    // Control characters are replaced, as the terminal would obey them instead of showing them,
    // and the cursor would leave its place.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == U'\uFFFD') c = '?';
    std::string shown;
    if (ascii) AppendAscii(c, &shown);
    else draw::AppendUtf8(c, &shown);
    const int width = ascii ? int(shown.size()) : 1;
    // A likeness is not split: with two columns left, "..." is dropped, and so is all that
    // follows, even what would fit.
    if (n + width > columns) {
      full = true;
      return;
    }
    n += width;
    text += shown;
  });
  return text;
}

const std::string& SceneFrames::Blocks(const Scene& scene, encode::TerminalSize size,
                                       encode::TerminalFrameEncoder* cells, bool ascii) {
  const int columns = std::max(size.columns, 1), rows = std::max(size.rows, 1);
  // The status in rows as the window shows it, broken between fields; the
  // last column is left alone: a character there would make some terminals
  // scroll.
  const std::vector<std::string> status = draw::StatusRows(scene.status, std::max(columns - 1, 1));
  // The picture keeps at least one row; a terminal of a single row shows no status.
  const int statusRows = std::min(int(status.size()), rows - 1);
  const size_t pixels = size_t(scene.width) * size_t(scene.height);
  indices_.resize(pixels);
  indexer_.Index(scene.rgb.data(), pixels, indices_.data(), &colours_);
  const encode::TerminalSize pictureSize{columns, rows - statusRows};
  std::string_view picture =
      cells->Encode(indices_.data(), scene.width, scene.height, colours_, pictureSize);
  // Cut by length alone (less the literal's closing NUL), so what Encode returns has to end in
  // exactly this sequence.
  picture.remove_suffix(sizeof kEndUpdate - 1);  // the text goes in the same update
  bytes_.assign(picture);
  for (int i = 0; i < statusRows; ++i) {
    bytes_ += MoveTo(rows - statusRows + i, 0);
    // Reset before the text and the clearing after it, or the rest of the row could be filled with
    // the picture's last background.
    bytes_ += kPlainPen;
    bytes_ += TerminalText(status[size_t(i)], columns - 1, ascii);
    bytes_ += kClearToEnd;
  }
  if (!scene.help.empty()) {
    // A box of the help's rows, two columns of padding each side and a row
    // above and below, in the picture's rows (never over the status).
    const encode::PictureArea area = cells->Area();
    // The width leaves out the untouched last column and four columns of padding, the height two
    // rows of it: 80 columns leave 75.
    const draw::HelpPage page = draw::LayOutHelp(scene.help, columns - 1 - 4, pictureSize.rows - 2,
                                                 draw::HelpPaging{scene.helpPage, scene.helpMore});
    const int boxColumns = std::min(page.width + 4, columns - 1);
    const int boxRows = std::min(int(page.rows.size()) + 2, pictureSize.rows);
    // Centred on the picture, not the screen. A box wider than the picture reaches past its sides,
    // and is held at column 0.
    const int left = std::max(area.left + (area.columns - boxColumns) / 2, 0);
    const int top = std::max(area.top + (area.rows - boxRows) / 2, 0);
    for (int r = 0; r < boxRows; ++r) {
      // The first and last rows of a box at full height fall outside the page and stay blank, as
      // its padding.
      const int row = r - 1;
      std::string text = row >= 0 && row < int(page.rows.size())
                             ? "  " + TerminalText(page.rows[size_t(row)], boxColumns - 4, ascii)
                             : "";
      // Filled with spaces to the box's full width, so that its background covers the picture on
      // blank and short rows too.
      text += std::string(size_t(std::max(boxColumns - draw::Characters(text), 0)), ' ');
      bytes_ += MoveTo(top + r, left);
      bytes_ += kHelpPen;
      bytes_ += text;
    }
    bytes_ += kPlainPen;
    cells->Invalidate();  // the box hides cells the encoder believes shown
  }
  // The text above set the pen with bytes the encoder did not write, so a pen it remembers may no
  // longer be the terminal's.
  cells->ForgetPen();
  bytes_ += kEndUpdate;
  return bytes_;
}

// Only the image is wrapped for tmux. The cursor move and the update marks around it stay outside
// the wrapping, for tmux itself to read.
void SceneFrames::Picture(std::string_view image) {
  if (throughTmux_) bytes_ += platform::ThroughTmux(image);
  else bytes_ += image;
}

// `cell` has to be at least 1 by 1: Sixel and Kitty divide by its sides afterwards.
void SceneFrames::Compose(const Scene& scene, encode::TerminalSize size, CellPixels cell,
                          int freeRows) {
  const int width = std::min(std::max(size.columns, 1) * cell.width, kMostSceneWidth);
  const int height =
      std::min(std::max(size.rows - freeRows, 1) * cell.height, kMostSceneHeight);
  placed_ = draw::FitPicture(scene.width, scene.height, width, height);
  // Neither side may be 0, so that the buffer and the image hold at least one pixel.
  placed_.width = std::max(placed_.width, 1);
  placed_.height = std::max(placed_.height, 1);
  composed_.resize(size_t(placed_.width) * size_t(placed_.height) * 3);
  draw::ComposeDisplay(scene.rgb.data(), scene.width, scene.height, scene.status, scene.help,
                       draw::RgbView(composed_.data(), placed_.width, placed_.height),
                       draw::HelpPaging{scene.helpPage, scene.helpMore}, DetailOf(scene));
}

const std::string& SceneFrames::Sixel(const Scene& scene, encode::TerminalSize size,
                                      CellPixels cell, bool clear, encode::SixelEncoder* sixel) {
  Compose(scene, size, cell, 1);  // a sixel image moves the cursor below itself
  const size_t pixels = size_t(placed_.width) * size_t(placed_.height);
  indices_.resize(pixels);
  // The image is made of palette indices, so the composed RGB is reduced to colours_ first, in the
  // same buffers that Blocks uses.
  indexer_.Index(composed_.data(), pixels, indices_.data(), &colours_);
  bytes_ = kBeginUpdate;
  // Cleared within the update, so that the empty screen is not shown by itself.
  if (clear) bytes_ += kClearScreen;
  // Rounded down to the cell that holds the top-left pixel: x = 85 with cells 10 wide gives column
  // 8, five pixels further left.
  bytes_ += MoveTo(placed_.y / cell.height, placed_.x / cell.width);
  Picture(sixel->Encode(indices_.data(), placed_.width, placed_.height, colours_, placed_.width,
                       placed_.height));
  bytes_ += kEndUpdate;
  return bytes_;
}

const std::string& SceneFrames::Kitty(const Scene& scene, encode::TerminalSize size,
                                      CellPixels cell, bool clear, encode::KittyEncoder* kitty) {
  // No row is kept free here, unlike for sixel, and the pixels go to the encoder as RGB, with no
  // palette between.
  Compose(scene, size, cell, 0);
  // The terminal scales the image to whole cells: those nearest its size.
  const encode::KittyPlacement place{
      std::max((placed_.width + cell.width / 2) / cell.width, 1),
      std::max((placed_.height + cell.height / 2) / cell.height, 1), 0, 0};
  bytes_ = kBeginUpdate;
  if (clear) bytes_ += kClearScreen;
  bytes_ += MoveTo(placed_.y / cell.height, placed_.x / cell.width);
  Picture(kitty->EncodeRgb(composed_.data(), placed_.width, placed_.height, place));
  bytes_ += kEndUpdate;
  return bytes_;
}

}  // namespace platform
