#include "platform/backends/terminal/capabilities.h"

#include <curses.h>
#include <langinfo.h>
#include <locale.h>
#include <term.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace platform {
namespace {

// terminfo's calls take their names as char *, and change none.
char* Name(const char* name) { return const_cast<char*>(name); }

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool Utf8Name(std::string_view name) {
  std::string lower;
  for (const char c : name) lower += char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

// Whether the locale the environment names has UTF-8 as its character set.
// A locale named but not installed is taken at its name's word, as the
// terminal it was set for shows it.
bool LocaleIsUtf8() {
  if (locale_t locale = newlocale(LC_CTYPE_MASK, "", locale_t(0))) {
    const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
    freelocale(locale);
    return utf8;
  }
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const std::string value = Variable(name);
    if (!value.empty()) return Utf8Name(value);
  }
  return false;
}

}  // namespace

TerminalEntry ReadTerminalEntry(const char* term) {
  TerminalEntry entry;
  if (!term || !*term) return entry;
  int status = 0;
  // The entry alone is read: nothing is written, and no terminal is asked.
  if (setupterm(term, -1, &status) != OK) return entry;
  entry.found = true;
  const char* cup = tigetstr(Name("cup"));
  entry.addressable = cup && cup != reinterpret_cast<char*>(-1);
  entry.colours = std::max(tigetnum(Name("colors")), 0);
  entry.direct = tigetflag(Name("RGB")) > 0 || tigetflag(Name("Tc")) > 0 || tigetnum(Name("RGB")) > 0;
  del_curterm(cur_term);
  return entry;
}

TerminalSetting ReadTerminalSetting() {
  TerminalSetting setting;
  setting.term = Variable("TERM");
  setting.colorTerm = Variable("COLORTERM");
  setting.screen = !Variable("STY").empty();
  setting.tmux = !Variable("TMUX").empty();
  setting.utf8 = LocaleIsUtf8();
  return setting;
}

TerminalKind JudgeTerminal(const TerminalEntry& entry, const TerminalSetting& setting) {
  TerminalKind kind;
  const std::string named = "TERM=" + setting.term;
  if (setting.term.empty()) {
    kind.refusal = "TERM is not set, so the terminal's kind is unknown";
  } else if (!entry.found) {
    kind.refusal = named + " is not in the terminal database";
  } else if (!entry.addressable) {
    kind.refusal = named + " cannot move its cursor";
  } else if (entry.colours < 8 && !entry.direct) {
    kind.refusal = named + " shows no colours";
  }
  if (!kind.refusal.empty()) return kind;
  kind.usable = true;
  kind.utf8 = setting.utf8;
  const bool announced = setting.colorTerm == "truecolor" || setting.colorTerm == "24bit";
  if (entry.direct || entry.colours >= (1 << 24) || (announced && !setting.screen)) {
    kind.colours = encode::TerminalColours::Direct;
  } else if (entry.colours >= 256) {
    kind.colours = encode::TerminalColours::Palette256;
  } else if (entry.colours >= 16) {
    kind.colours = encode::TerminalColours::Basic16;
  } else {
    kind.colours = encode::TerminalColours::Basic8;
  }
  return kind;
}

}  // namespace platform
