// A composed picture as a display shows it: scaled to the display's size
// (see fit_picture.h), with lines of text laid over it at the display's own
// resolution, so that the text stays sharp however large the picture is
// shown. The status lines go at the top left, the help lines in a box in
// the middle (moved below or beside the status when they would meet there,
// and laid out in columns or pages to fit), each on a dark translucent
// backing; the font is drawn at whole scales chosen from the display's size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "draw/fit_picture.h"
#include "draw/help_pages.h"
#include "draw/rgb_view.h"

namespace draw {

// The font's scale for a `width` × `height` display: the largest whole
// scale at which a status line of kTextColumns characters fits across it
// (and kTextRows lines down it, for a display much wider than high), 1 at
// least. The status and the help are both drawn at it.
inline constexpr int kTextColumns = 60, kTextRows = 12;
int TextScale(int width, int height);

// Where the text goes on a `width` × `height` display, at TextScale.
// The status's backing goes at the top left; a line too wide for the
// display at that scale is shown in rows, broken between its fields (two
// spaces apart) where one fits, else between words, else within a word.
// The help's box never overlaps it: in the middle, else in the middle of
// the room below the status, else of the room right of it, where all the
// help fits (in columns, its long lines broken: help_pages.h); when it fits
// nowhere, page `paging.page` of it where it takes the fewest pages. Only a
// display too small for one line and the page's last line cuts it.
struct TextLayout {
  int statusScale = 1;
  Rect status;
  int helpScale = 1;
  Rect help;           // an empty rectangle for no lines
  HelpPage helpPage;   // the rows the help's box shows
};
TextLayout LayOutText(int width, int height, const std::vector<std::string>& status,
                      const std::vector<std::string>& help, const HelpPaging& paging = {});

// The status lines in rows of at most `columns` characters: a longer line
// broken between its fields (two spaces apart) where one fits, else between
// words, else within a word (the rows LayOutText shows; the terminal's text
// rows too).
std::vector<std::string> StatusRows(const std::vector<std::string>& lines, int columns);

// Lays `status` and `help` over what `display` holds (no lines: nothing).
void LayText(RgbView display, const std::vector<std::string>& status,
             const std::vector<std::string>& help, const HelpPaging& paging = {});

// Fills `display` with the `width` × `height` picture `rgb` where
// FitPicture places it, nearest-neighbour, and black around it; the detail
// (none when its rgb is null) in its part's place.
void ShowPicture(const uint8_t* rgb, int width, int height, RgbView display, const Detail& detail = {});

// ShowPicture, then LayText.
void ComposeDisplay(const uint8_t* rgb, int width, int height, const std::vector<std::string>& status,
                    const std::vector<std::string>& help, RgbView display,
                    const HelpPaging& paging = {}, const Detail& detail = {});

}  // namespace draw
