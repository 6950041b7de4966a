#include "draw/help_pages.h"

#include <algorithm>

#include "draw/font.h"

namespace draw {
namespace {

constexpr int kColumnGap = 3;  // characters between two columns

using Text = std::u32string;  // a character a code point: its length is its width

void TrimRight(Text* text) {
  const size_t last = text->find_last_not_of(U' ');
  text->erase(last == Text::npos ? 0 : last + 1);
}

// Where the text after the keys begins: past the first gap of two spaces
// or more; 0 when there is none.
int HangingIndent(const Text& line) {
  const size_t gap = line.find(U"  ");
  if (gap == Text::npos) return 0;
  const size_t text = line.find_first_not_of(U' ', gap);
  return text == Text::npos ? 0 : int(text);
}

std::vector<Text> Wrapped(const Text& line, int width) {
  int indent = HangingIndent(line);
  if (2 * indent > width) indent = 0;
  std::vector<Text> rows;
  Text rest = line;
  for (;;) {
    const size_t room = size_t(rows.empty() ? width : width - indent);
    const Text lead(rows.empty() ? 0 : size_t(indent), U' ');
    if (rest.size() <= room) {
      rows.push_back(lead + rest);
      break;
    }
    // At the last space that leaves text before it, else within the word.
    const size_t space = rest.rfind(U' ', room);
    const bool atSpace = space != Text::npos && rest.find_first_not_of(U' ') < space;
    Text row = rest.substr(0, atSpace ? space : room);
    TrimRight(&row);
    rows.push_back(lead + row);
    const size_t next = rest.find_first_not_of(U' ', atSpace ? space : room);
    if (next == Text::npos) break;
    rest.erase(0, next);
  }
  return rows;
}

// A run of rows down the page, and the lines that begin in it.
struct Column {
  std::vector<const Text*> rows;
  std::vector<int> lines;
};

// `entries` (each a line's rows) down columns of `height` rows: a line that
// would not fit below another begins the next column, and one taller than
// a column goes on over the next. `place` is told each row's column, and
// each line's first; returns how many columns.
template <typename Place>
size_t FillColumns(const std::vector<std::vector<Text>>& entries, int height, Place place) {
  size_t column = 0, used = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (used > 0 && used + entries[i].size() > size_t(height)) ++column, used = 0;
    place(column, int(i), nullptr);
    for (const Text& row : entries[i]) {
      if (used == size_t(height)) ++column, used = 0;
      place(column, -1, &row);
      ++used;
    }
  }
  return column + 1;
}

std::vector<Column> Columns(const std::vector<std::vector<Text>>& entries, int height) {
  std::vector<Column> columns;
  FillColumns(entries, height, [&](size_t column, int line, const Text* row) {
    if (columns.size() <= column) columns.resize(column + 1);
    if (row) columns[column].rows.push_back(row);
    else columns[column].lines.push_back(line);
  });
  return columns;
}

// The fewest rows, from `least` up to `most`, of columns that lay `entries`
// out in `count` columns or fewer; 0 when `most` are not enough.
int LeastHeight(const std::vector<std::vector<Text>>& entries, int count, int least, int most) {
  for (int height = least; height <= most; ++height) {
    if (FillColumns(entries, height, [](size_t, int, const Text*) {}) <= size_t(count)) return height;
  }
  return 0;
}

std::vector<Text> Footer(int page, int pages, const std::string& more, int width) {
  std::string footer = "page " + std::to_string(page + 1) + " of " + std::to_string(pages);
  if (!more.empty()) footer += "  " + more;
  return Wrapped(DecodeUtf8(footer), width);
}

}  // namespace

std::vector<std::string> WrapLine(const std::string& line, int width) {
  std::vector<std::string> rows;
  for (const Text& row : Wrapped(DecodeUtf8(line), std::max(width, 1))) rows.push_back(EncodeUtf8(row));
  return rows;
}

HelpPage LayOutHelp(const std::vector<std::string>& lines, int width, int height,
                    const HelpPaging& paging) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  HelpPage page;
  if (lines.empty()) return page;
  std::vector<std::vector<Text>> entries;
  int columnWidth = 0, total = 0;
  for (const std::string& line : lines) {
    entries.push_back(Wrapped(DecodeUtf8(line), width));
    total += int(entries.back().size());
    for (const Text& row : entries.back()) columnWidth = std::max(columnWidth, int(row.size()));
  }
  const int fit = std::max((width + kColumnGap) / (columnWidth + kColumnGap), 1);

  // All on one page, in the fewest columns that hold them, the columns as
  // even as the lines allow; else pages of as many columns as fit, above
  // their footer (the rows it needs for the widest page numbers there can be).
  int count = 1, rows = 0;
  for (; count <= fit && !rows; ++count) rows = LeastHeight(entries, count, (total + count - 1) / count, height);
  --count;
  std::vector<Text> footer;
  if (!rows) {
    footer = Footer(total, total + 1, paging.more, width);
    rows = std::max(height - int(footer.size()), 1);
  }
  const std::vector<Column> columns = Columns(entries, rows);
  page.pages = int((columns.size() + size_t(count) - 1) / size_t(count));
  page.page = (paging.page % page.pages + page.pages) % page.pages;
  const int shown = std::min(count, int(columns.size()));  // on the fullest page
  page.width = shown * columnWidth + (shown - 1) * kColumnGap;
  for (const Text& row : footer) page.width = std::max(page.width, int(row.size()));
  size_t tallest = 0;
  for (const Column& column : columns) tallest = std::max(tallest, column.rows.size());

  const size_t first = size_t(page.page) * size_t(count);
  const size_t last = std::min(first + size_t(count), columns.size());
  for (size_t r = 0; r < tallest; ++r) {
    Text row;
    for (size_t c = first; c < last; ++c) {
      row.resize((c - first) * size_t(columnWidth + kColumnGap), U' ');
      if (r < columns[c].rows.size()) row += *columns[c].rows[r];
    }
    TrimRight(&row);
    page.rows.push_back(EncodeUtf8(row));
  }
  for (size_t c = first; c < last; ++c) {
    page.lines.insert(page.lines.end(), columns[c].lines.begin(), columns[c].lines.end());
  }
  if (page.pages > 1) {
    std::vector<Text> said = Footer(page.page, page.pages, paging.more, width);
    said.resize(std::max(said.size(), footer.size()));
    for (const Text& row : said) {
      page.width = std::max(page.width, int(row.size()));
      page.rows.push_back(EncodeUtf8(row));
    }
  }
  return page;
}

}  // namespace draw
