// The bitmap font: its characters, UTF-8 text, and how wide a line is.
#include "draw/font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace draw {
namespace {

std::u32string Characters(std::string_view text) {
  std::u32string out;
  ForEachCharacter(text, [&](char32_t c) { out += c; });
  return out;
}

TEST(DrawFont, Utf8TextIsReadCharacterByCharacter) {
  struct Case {
    const char* text;
    std::u32string want;
  };
  const Case cases[] = {
      {"ab", U"ab"},
      {"12\xC2\xB5s", U"12\u00B5s"},                  // µs
      {"2\xC3\x97", U"2\u00D7"},                      // 2×
      {"\xE2\x80\xA6", U"\u2026"},                    // three bytes
      {"\xF0\x9F\x99\x82", U"\U0001F642"},            // four bytes
      {"a\xFFz", U"a\uFFFDz"},                        // a byte that begins nothing
      {"\xC3", U"\uFFFD"},                            // cut short at the end
      {"\xC3z", U"\uFFFDz"},                          // cut short by a plain character
      {"\xC0\xAF", U"\uFFFD\uFFFD"},                  // an overlong '/'
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},        // a surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(Characters(c.text), c.want) << c.text;
}

TEST(DrawFont, WidthCountsCharactersNotBytes) {
  EXPECT_EQ(TextWidth("", 3), 0);
  EXPECT_EQ(TextWidth("a", 1), kGlyphWidth);
  EXPECT_EQ(TextWidth("abc", 2), (3 * kGlyphAdvance - 1) * 2);
  EXPECT_EQ(TextWidth("\xC2\xB5s", 1), TextWidth("us", 1));
}

// Every printable ASCII character but the space has a glyph of its own (the
// help shows keys such as [ ] { } ? ,), and small letters are not capitals.
TEST(DrawFont, PrintableAsciiAllDrawn) {
  EXPECT_EQ(FindGlyph(' '), nullptr);
  std::vector<GlyphRows> seen;
  for (char32_t c = 0x21; c < 0x7F; ++c) {
    const GlyphRows* rows = FindGlyph(c);
    ASSERT_NE(rows, nullptr) << char(c);
    for (const GlyphRows& other : seen) {
      // Letters that share a shape (O and 0 differ; l and 1, | differ) must not.
      EXPECT_NE(*rows, other) << char(c);
    }
    seen.push_back(*rows);
  }
  EXPECT_NE(FindGlyph(U'\u00B5'), nullptr);
  EXPECT_NE(FindGlyph(U'\u00D7'), nullptr);
}

// g j p q y µ , ; reach below the baseline and every other glyph stands on
// it, so that a word such as "paused" reads on one line: capitals, digits
// and small letters all end at the baseline's row.
TEST(DrawFont, OnlyDescendersGoBelowTheBaseline) {
  const std::u32string descenders = U"gjpqy\u00B5,;";
  std::u32string all = U"\u00B5\u00D7";
  for (char32_t c = 0x21; c < 0x7F; ++c) all += c;
  for (const char32_t c : all) {
    const GlyphRows& rows = *FindGlyph(c);
    const bool below = rows[kGlyphBaseline] | rows[kGlyphBaseline + 1];
    EXPECT_EQ(below, descenders.find(c) != std::u32string::npos) << uint32_t(c);
  }
  for (const char32_t c : std::u32string_view(U"AHZ0189abdhkx.")) {
    EXPECT_NE(FindGlyph(c)->at(kGlyphBaseline - 1), 0) << uint32_t(c);  // stands on the baseline
  }
  for (const char32_t c : std::u32string_view(U"gpqy")) {
    EXPECT_NE(FindGlyph(c)->at(kGlyphHeight - 1), 0) << uint32_t(c);  // down to the last row
  }
}

// At scale 3 each font pixel is a 3 × 3 square at the glyph's place.
TEST(DrawFont, ScaledPixelsAreSquares) {
  std::vector<std::pair<int, int>> one, three;
  ForEachTextPixel(0, 0, "Ab", 1, [&](int x, int y) { one.push_back({x, y}); });
  ForEachTextPixel(10, 20, "Ab", 3, [&](int x, int y) { three.push_back({x, y}); });
  ASSERT_EQ(three.size(), one.size() * 9);
  std::vector<std::pair<int, int>> want;
  for (const auto& [x, y] : one) {
    for (int dy = 0; dy < 3; ++dy) {
      for (int dx = 0; dx < 3; ++dx) want.push_back({10 + 3 * x + dx, 20 + 3 * y + dy});
    }
  }
  std::sort(want.begin(), want.end());
  std::sort(three.begin(), three.end());
  EXPECT_EQ(three, want);
}

}  // namespace
}  // namespace draw
