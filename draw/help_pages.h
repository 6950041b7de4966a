// The help's lines laid out on a grid of character cells, for any display:
// a window's or a terminal's picture counts its cells in font advances and
// line pitches, a terminal's text in its own columns and rows. Each line is
// a binding's keys, a gap of two spaces or more, and what they do (UTF-8).
// A line wider than the grid is broken at spaces, its later rows indented
// to where its text after the keys begins; the lines then go down columns
// side by side, in as few columns as hold them all; when even as many as
// fit do not, over pages that all have the same size, each ending with a
// line that says which page it is and how to turn it. Pure functions.
#pragma once

#include <string>
#include <vector>

namespace draw {

// Which page of the help to show, and how the user turns it.
struct HelpPaging {
  int page = 0;      // any value: taken around the pages (-1 is the last)
  std::string more;  // the keys that turn it ("PageDown: more"), said after "page P of N"
};

struct HelpPage {
  std::vector<std::string> rows;  // top to bottom, the columns joined, no trailing spaces
  int width = 0;                  // characters: every page's rows fit this wide
  int page = 0, pages = 1;
  std::vector<int> lines;         // the lines that begin on it, as indices into the help, in order
};

// `line` in rows of at most `width` characters (1 at least): broken at the
// last space that fits, else within a word; the rows after the first
// indented to the text after the first gap of two spaces, when that leaves
// half the width or more.
std::vector<std::string> WrapLine(const std::string& line, int width);

// Page `paging.page` of `lines` laid out in at most `width` × `height`
// cells. A line too tall for a page goes on over the next column or page;
// a grid lower than the page's last row and one more still shows a row a
// page, and is then taller than `height`.
HelpPage LayOutHelp(const std::vector<std::string>& lines, int width, int height,
                    const HelpPaging& paging);

}  // namespace draw
