// The page's buttons for the explorer's views, made from their rows
// (explore/views.h). Run by the build (under node):
//
//   view_buttons OUT
//
// writes OUT: a button a view that has one, in the views' order, one a
// line, as web/index.html holds them where it says %VIEW_BUTTONS%
// (markup.cmake puts them there). Exits 1 when OUT cannot be written.
#include <cstdio>
#include <string>

#include "explore/views.h"

namespace {

// Text as HTML holds it in an attribute or an element.
std::string Escaped(const char* text) {
  std::string out;
  for (; *text; ++text) {
    switch (*text) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += *text;
    }
  }
  return out;
}

// A key's code as the character a KeyboardEvent's key names, in UTF-8.
std::string Utf8(input::KeyCode code) {
  std::string out;
  if (code < 0x80) {
    out += char(code);
  } else if (code < 0x800) {
    out += char(0xC0 | code >> 6);
    out += char(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += char(0xE0 | code >> 12);
    out += char(0x80 | (code >> 6 & 0x3F));
    out += char(0x80 | (code & 0x3F));
  } else {
    out += char(0xF0 | code >> 18);
    out += char(0x80 | (code >> 12 & 0x3F));
    out += char(0x80 | (code >> 6 & 0x3F));
    out += char(0x80 | (code & 0x3F));
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: view_buttons OUT\n");
    return 1;
  }
  std::string markup;
  for (const explore::ViewRow& row : explore::kViews) {
    if (!*row.button) continue;
    markup += "<button type=\"button\" data-key=\"" + Escaped(Utf8(row.key).c_str()) + "\" data-shows=\"" +
              Escaped(row.name) + "\" aria-pressed=\"false\">" + Escaped(row.button) + "</button>\n";
  }
  std::FILE* out = std::fopen(argv[1], "wb");
  const bool written = out && std::fwrite(markup.data(), 1, markup.size(), out) == markup.size();
  if (out && std::fclose(out) != 0) return 1;
  if (!written) {
    std::fprintf(stderr, "view_buttons: %s cannot be written\n", argv[1]);
    return 1;
  }
  return 0;
}
