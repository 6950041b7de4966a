// The bash completion the build writes for every installed program, run in a
// real bash with bash-completion loaded, as a user's shell loads it: from
// bash-completion's folder of completions loaded on demand, by the
// program's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "explore/views.h"
#include "render/program_table.h"
#include "render/fill.h"
#include "tests/option_names.h"
#include "tests/process.h"

namespace {

namespace fs = std::filesystem;

const char* const kBashCompletion = "/usr/share/bash-completion/bash_completion";

// Completes `line` (the cursor at its end) as bash would on Tab, in
// `directory`, and returns the candidates. The line is split into words as
// readline splits it: at spaces, and at '=', which is a word of its own.
std::vector<std::string> Complete(const std::string& line, const fs::path& directory) {
  static const char* const kScript = R"(
source "$1" || exit 3
COMP_LINE=$2
COMP_POINT=${#COMP_LINE}
read -ra COMP_WORDS <<< "${COMP_LINE//=/ = }"
[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
_completion_loader "${COMP_WORDS[0]}"
spec=$(complete -p "${COMP_WORDS[0]}") || exit 4
function=${spec#*-F }
function=${function%% *}
"$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
printf '%s\n' "${COMPREPLY[@]}"
)";
  // bash-completion looks in the user's folder before the system's: one
  // beside `directory`, of this test's own (suites of other builds run at
  // the same time, each with its own completions).
  const fs::path user = directory.string() + "-user";
  fs::create_directories(user);
  std::error_code ignored;
  fs::remove(user / "completions", ignored);
  fs::create_directory_symlink(TUNNEL_COMPLETION_DIR, user / "completions");
  testing_support::ProcessOptions options;
  options.workingDirectory = directory.string();
  const auto result = testing_support::RunProcess(
      {"/usr/bin/env", "BASH_COMPLETION_USER_DIR=" + user.string(), "bash", "--norc", "--noprofile",
       "-c", kScript, "bash", kBashCompletion, line},
      options);
  EXPECT_EQ(result.exitCode, 0) << line << "\n" << result.err;
  std::vector<std::string> candidates;
  std::istringstream lines(result.out);
  for (std::string candidate; std::getline(lines, candidate);) {
    if (!candidate.empty()) candidates.push_back(candidate);
  }
  std::sort(candidates.begin(), candidates.end());
  return candidates;
}

class Completion : public testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kBashCompletion)) {
      GTEST_SKIP() << "bash-completion is not installed (bash scripts/install-deps --tests)";
    }
    dir_ = fs::temp_directory_path() / ("tunnel-completion-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "pictures");
    for (const char* file : {"wall.pcx", "photo.png", "flight.gif"}) std::ofstream(dir_ / file) << "x";
  }
  void TearDown() override {
    fs::remove_all(dir_);
    fs::remove_all(dir_.string() + "-user");
  }

  fs::path dir_;
};

using Candidates = std::vector<std::string>;

// The explorer's views' names, as the completion sorts them.
Candidates ViewNames() {
  Candidates names;
  for (const explore::ViewRow& row : explore::kViews) names.push_back(row.name);
  std::sort(names.begin(), names.end());
  return names;
}

// `before`, then the programs' names, as their table gives them.
Candidates WithProgramNames(Candidates before) {
  for (const render::Program& program : render::kPrograms) before.emplace_back(program.name);
  return before;
}

// The programs' numbers, 1 to the count of their table.
Candidates ProgramNumbers() {
  Candidates numbers;
  for (size_t n = 1; n <= render::kPrograms.size(); ++n) numbers.push_back(std::to_string(n));
  return numbers;
}

TEST_F(Completion, OptionsTheirWordsAndFileNames) {
  const struct {
    const char* line;
    Candidates expected;
  } cases[] = {
      {"tunnel1 --disp", {"--display="}},
      {"tunnel2 --display=", {"auto", "none", "terminal", "window"}},
      {"tunnel3 --display=w", {"window"}},
      {"tunnel4 --terminal-graphics=s", {"sixel"}},
      {"tunnel5 --record-", {"--record-from=", "--record-scale="}},
      {"tunnel1 --texture=", {"flight.gif", "photo.png", "pictures", "wall.pcx"}},
      {"tunnel1 --texture=w", {"wall.pcx"}},
      {"tunnel2 --record=", {"flight.gif", "pictures"}},
      {"tunnel3 --screenshot=", {"photo.png", "pictures"}},
      {"tunnel-compare --out=", {"pictures"}},
      {"tunnel-compare --texture=p", {"photo.png", "pictures"}},
      {"tunnel-texture ph", {"photo.png"}},
      {"tunnel-texture --h", {"--help"}},
      {"tunnel-explore --vi", {"--view="}},
      {"tunnel-explore --view=", ViewNames()},
      {"tunnel-explore --camera=", {"grow", "swing"}},
      {"tunnel-explore --recipe=", WithProgramNames({"coarse,", "fine,"})},
      {"tunnel-explore --recipe=t", WithProgramNames({})},
      {"tunnel-explore --recipe=f", {"fine,"}},
      {"tunnel-explore --recipe=fine,", {"fine,cast,", "fine,normalised,"}},
      {"tunnel-explore --recipe=coarse,n", {"coarse,normalised,"}},
      {"tunnel-explore --recipe=coarse,cast,", {"coarse,cast,grow,", "coarse,cast,swing,"}},
      {"tunnel-explore --recipe=coarse,cast,swing,packed-", [] {
         std::set<std::string> packed;  // the fills' words that start so, in the shell's order
         for (const render::FillRow& fill : render::kFills) {
           if (fill.word.starts_with("packed-")) packed.insert("coarse,cast,swing," + std::string(fill.word));
         }
         return std::vector<std::string>(packed.begin(), packed.end());
       }()},
      {"tunnel-explore --recipe=coarse,cast,swing,bytes,", {}},
      {"tunnel-explore --overlay=g", {"grid", "grid,blocks"}},
      {"tunnel-explore --program=", ProgramNumbers()},
      {"tunnel-explore --texture=w", {"wall.pcx"}},
      {"tunnel-explore --pa", {"--paused"}},
      // The screensaver's options, a hack's, take their values as the next word.
      {"tunnel-screensaver -c", {"-camera", "-cycle"}},
      {"tunnel-screensaver -", {"--help", "--version", "-camera", "-cycle", "-exact", "-fps", "-root", "-texture",
                                "-window-id"}},
      {"tunnel-screensaver -camera ", {"own", "swing"}},
      {"tunnel-screensaver -texture w", {"wall.pcx"}},
      {"tunnel-screensaver -cycle ", {}},
      // The programs take a value only after '=': none is offered after a space.
      {"tunnel1 --display w", {}},
      {"tunnel1 --frames=", {}},
  };
  for (const auto& c : cases) {
    const std::string program = std::string(c.line).substr(0, std::string(c.line).find(' '));
    if (!fs::exists(fs::path(TUNNEL_COMPLETION_DIR) / program)) continue;  // not built here
    EXPECT_EQ(Complete(c.line, dir_), c.expected) << c.line;
  }
}

// What --help lists is what the shell offers, program by program.
TEST_F(Completion, OffersEveryOptionOfTheProgramsHelp) {
  std::vector<std::string> programs;
  for (size_t n = 1; n <= render::kPrograms.size(); ++n) programs.push_back(testing_support::ProgramPath(int(n)));
  for (const char* tool :
       {"tools/tunnel-texture", "tools/tunnel-compare", "tools/tunnel-explore", "apps/tunnel-screensaver"}) {
    const fs::path path = fs::path(TUNNEL_PROGRAMS_DIR) / tool;
    if (fs::exists(fs::path(TUNNEL_COMPLETION_DIR) / path.filename())) programs.push_back(path.string());
  }
  for (const std::string& program : programs) {
    const auto help = testing_support::RunProcess({program, "--help"});
    ASSERT_EQ(help.exitCode, 0) << program;
    const std::string name = fs::path(program).filename().string();
    const bool hack = name == "tunnel-screensaver";  // one dash, values as the next word
    Candidates listed = testing_support::OptionNames(
        help.out, {.singleDash = hack, .lineStart = true, .keepEquals = !hack});
    std::sort(listed.begin(), listed.end());
    EXPECT_FALSE(listed.empty()) << name;
    EXPECT_EQ(Complete(name + (hack ? " -" : " --"), dir_), listed) << name;
  }
}

// The same through readline itself: Tab pressed in an interactive bash in
// tmux, the line read back from the screen.
TEST_F(Completion, TabInAnInteractiveBash) {
  if (!fs::exists("/usr/bin/tmux")) GTEST_SKIP() << "tmux is not installed (apt-get install tmux)";
  const fs::path user = dir_ / "user";
  fs::create_directories(user);
  fs::create_directory_symlink(TUNNEL_COMPLETION_DIR, user / "completions");
  auto sh = [](const std::string& line) {
    return testing_support::RunProcess({"/bin/sh", "-c", line});
  };
  const std::string tmux = "tmux -f /dev/null -S '" + (dir_ / "socket").string() + "' ";
  struct Ender {
    std::function<void()> end;
    ~Ender() { end(); }
  } ender{[&] { sh(tmux + "kill-server"); }};
  ASSERT_EQ(sh(tmux + "new-session -d -x 160 -y 10 -c '" + dir_.string() +
               "' \"env -i HOME='" + dir_.string() + "' TERM=xterm PATH=/usr/bin:/bin HISTFILE=/dev/null "
               "BASH_COMPLETION_USER_DIR='" + user.string() + "' bash --norc --noprofile -i\"")
                .exitCode,
            0);
  sh(tmux + "send-keys \"PS1='$ '; source " + std::string(kBashCompletion) + "; clear\" Enter");
  // The screen's last prompt line once it reads `expected`; what it read last otherwise.
  auto lineAfter = [&](const std::string& keys, const std::string& expected) {
    sh(tmux + "send-keys " + keys);
    std::string line;
    for (int i = 0; i < 100; ++i) {
      const std::string screen = sh(tmux + "capture-pane -p").out;
      const size_t prompt = screen.rfind("$ ");
      line = prompt == std::string::npos ? "" : screen.substr(prompt, screen.find('\n', prompt) - prompt);
      if (line == expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return line;
  };
  // (tmux shows no trailing spaces: the space a completion adds shows once
  // the next word is typed.)
  EXPECT_EQ(lineAfter("-- 'tunnel1 --disp' Tab", "$ tunnel1 --display="), "$ tunnel1 --display=");
  EXPECT_EQ(lineAfter("w Tab", "$ tunnel1 --display=window"), "$ tunnel1 --display=window");
  EXPECT_EQ(lineAfter("-- '--texture=wa' Tab", "$ tunnel1 --display=window --texture=wall.pcx"),
            "$ tunnel1 --display=window --texture=wall.pcx");
}

// Every program the build completes has its script under its own name, and
// nothing else is there.
TEST(CompletionScripts, OnePerInstalledProgram) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(TUNNEL_COMPLETION_DIR)) {
    names.insert(entry.path().filename().string());
  }
  for (const render::Program& program : render::kPrograms) EXPECT_TRUE(names.count(std::string(program.name))) << program.name;
  EXPECT_TRUE(names.count("tunnel-texture") || !fs::exists(std::string(TUNNEL_PROGRAMS_DIR) + "/tools/tunnel-texture"));
  for (const std::string& name : names) {
    EXPECT_TRUE(fs::exists(fs::path(TUNNEL_PROGRAMS_DIR) / "apps" / name) ||
                fs::exists(fs::path(TUNNEL_PROGRAMS_DIR) / "tools" / name))
        << name << " is completed but not built";
  }
}

}  // namespace
