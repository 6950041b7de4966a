#include "explore/views.h"

namespace explore {
namespace {

constexpr bool SameText(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

// The rows in the enumeration's order, each name and key once, every view
// but the home one with a key, a key's help and a button; a view of frames
// as wide as they are and needing the exact trace when one of them is not
// the program's (the all view's size is checked against its grid's in
// trace_cache.cpp).
constexpr bool RowsAgree() {
  for (size_t v = 0; v < kViewCount; ++v) {
    const ViewRow& row = kViews[v];
    if (row.view != View(v) || !*row.name) return false;
    if ((row.view == kHomeView) != (row.key == 0) || row.key >= input::keys::kNamed) return false;
    if ((row.key == 0) != (!*row.keys || !*row.keyHelp || !*row.button)) return false;
    for (size_t w = 0; w < v; ++w) {
      if (SameText(kViews[w].name, row.name) || (row.key && kViews[w].key == row.key)) return false;
    }
    if (row.layout == Layout::Frames) {
      const bool exact = row.frame != Shown::Program || (row.beside && *row.beside != Shown::Program);
      if (row.needsExact != exact || row.height != kPictureHeight || row.width != (row.beside ? 640 : 320)) {
        return false;
      }
    } else if (row.beside || !row.needsExact) {
      return false;
    }
  }
  return true;
}
static_assert(RowsAgree());

}  // namespace

int PixelColumns(View view) {
  switch (Row(view).layout) {
    case Layout::Frames: return PictureWidth(view);
    case Layout::Tiles: return 320;  // a tile's
  }
  return 320;
}

std::string ViewSuffix(View view) { return view == kHomeView ? "" : std::string("-") + ViewName(view); }

std::optional<int> ExactColumn(View view) {
  const ViewRow& row = Row(view);
  if (row.layout != Layout::Frames) return std::nullopt;
  if (row.frame == Shown::Exact) return 0;
  if (row.beside == Shown::Exact) return 320;
  return std::nullopt;
}

const std::string& ViewWords() {
  static const std::string words = [] {
    std::string text;
    for (const ViewRow& row : kViews) (text += text.empty() ? "" : " ") += row.name;
    return text;
  }();
  return words;
}

const std::string& ViewOptionHelp() {
  static const std::string help = [] {
    std::string text;
    for (size_t v = 0; v < kViewCount; ++v) {
      const ViewRow& row = kViews[v];
      if (v) text += v + 1 == kViewCount ? " or " : ", ";
      text += row.name;
      if (row.view == kHomeView) text += " (default)";
      else if (*row.meaning) text += std::string(" (") + row.meaning + ")";
    }
    return text;
  }();
  return help;
}

std::string ViewSuffixList() {
  std::string list, last;
  for (const ViewRow& row : kViews) {
    if (row.view == kHomeView || row.layout != Layout::Frames) continue;
    if (!last.empty()) list += (list.empty() ? "" : ", ") + last;
    last = ViewSuffix(row.view);
  }
  return list.empty() ? last : list + " or " + last;
}

std::optional<View> ViewNamed(std::string_view name) {
  for (const ViewRow& row : kViews) {
    if (name == row.name) return row.view;
  }
  return std::nullopt;
}

}  // namespace explore
