#include "platform/backends/terminal/capabilities.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <curses.h>
#include <langinfo.h>
#include <locale.h>
#include <term.h>

#include <algorithm>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;  // this process's environment, handed on to tmux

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

namespace {

// What `tmux ARGUMENTS` prints within a second, or nothing when tmux
// cannot be started.
std::optional<std::string> AskTmux(std::initializer_list<const char*> arguments) {
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv{Name("tmux")};
  for (const char* argument : arguments) argv.push_back(Name(argument));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const bool started = posix_spawnp(&pid, "tmux", &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string said;
  for (int waited = 0; started && waited < 1000;) {
    pollfd ready{out[0], POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) {
      waited += 100;
      continue;
    }
    char buffer[64];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    said.append(buffer, size_t(n));
  }
  close(out[0]);
  if (!started) return std::nullopt;
  kill(pid, SIGKILL);  // gone already, unless it hung
  waitpid(pid, nullptr, 0);
  return said;
}

}  // namespace

bool TmuxOwnsTerminal(const char* ttyName, std::string_view term) {
  const std::optional<std::string> said = AskTmux({"display-message", "-p", "#{pane_tty}"});
  if (!said) return true;  // no tmux to ask: the environment is all there is to go by
  if (ttyName && *said == std::string(ttyName) + "\n") return true;
  // Another terminal, but one a pane's type says tmux still reads: the
  // program runs in a pane through a terminal of its own (sudo, script).
  return term.starts_with("tmux") || term.starts_with("screen");
}

bool TmuxPassesThrough() {
  const std::optional<std::string> said = AskTmux({"show-options", "-Apv", "allow-passthrough"});
  return said && (said->starts_with("on") || said->starts_with("all"));
}

std::string ThroughTmux(std::string_view bytes) {
  std::string wrapped = "\x1bPtmux;";
  for (const char c : bytes) {
    if (c == '\x1b') wrapped += '\x1b';
    wrapped += c;
  }
  wrapped += "\x1b\\";
  return wrapped;
}

}  // namespace platform
