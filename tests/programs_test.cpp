// The five programs run as a user runs them: headless, from a shell.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cctype>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/png_file.h"
#include "tests/process.h"
#include "tests/scratch.h"

namespace {

using testing_support::ProgramPath;
using testing_support::RunProcess;

// "FRAME RATE:", digits, ".", four digits, a line end.
bool IsRateLine(const std::string& line) {
  const std::string prefix = "FRAME RATE:";
  // The shortest line that passes has 18 characters: the 11 of the prefix, one digit, the point,
  // four decimals and the line end. Checking the size first keeps the substr below in range.
  if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + 7 || line.back() != '\n') return false;
  const std::string number = line.substr(prefix.size(), line.size() - prefix.size() - 1);
  const size_t point = number.find('.');
  // The point and four decimals make 5: in "35.5000" the size is 7 and the point is at 2. A point
  // at 0 would mean no integer digits.
  if (point == std::string::npos || point == 0 || number.size() - point != 5) return false;
  for (size_t i = 0; i < number.size(); ++i) {
    if (i != point && !std::isdigit(static_cast<unsigned char>(number[i]))) return false;
  }
  return true;
}

// The whole standard output of a run that ends by itself: programs 1 to 4 print "test64" after the
// rate line, program 5 the rate line alone.
std::string Expected(int program, const std::string& rateLine) {
  return rateLine + (program == 5 ? "" : "test64\n");
}

testing_support::ProcessOptions InTempDir() {
  testing_support::ProcessOptions options;
  options.workingDirectory = testing::TempDir();
  return options;
}

// The first line with its line end. Without a line end, npos + 1 wraps to 0 and the result is
// empty, which IsRateLine refuses.
std::string RateLine(const std::string& out) { return out.substr(0, out.find('\n') + 1); }

// Skips the 11 characters of "FRAME RATE:"; stod stops at the line end, so "FRAME RATE:35.5000"
// gives 35.5. It throws when no number follows, so callers assert the exit code first.
double Rate(const std::string& out) { return std::stod(out.substr(11)); }

// The parameter is the program's number, which ProgramPath turns into its path.
class Program : public testing::TestWithParam<int> {};

// Standard input is /dev/null by default here, so the program must end without a key or a signal.
// Comparing the whole output also catches anything printed after the expected lines.
TEST_P(Program, NoKeyboardDrawsOneFrameAndReports) {
  const auto result = RunProcess({ProgramPath(GetParam())}, InTempDir());
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const std::string line1 = RateLine(result.out);
  EXPECT_TRUE(IsRateLine(line1)) << result.out;
  EXPECT_EQ(result.out, Expected(GetParam(), line1));
}

TEST_P(Program, KeyboardBreakPrintsCaretCAndExits255) {
  auto options = InTempDir();
  options.stdinPath = "";  // an open pipe with nothing in it: no key ever waits
  options.whileRunning = [](int pid) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    testing_support::SendSignal(pid, SIGINT);
  };
  const auto result = RunProcess({ProgramPath(GetParam()), "--display=none"}, options);
  // A break handled by the program is an ordinary exit with 255; had the signal's default action
  // ended it, exitCode would be -1 on a POSIX system.
  ASSERT_EQ(result.exitCode, 255) << result.err;
  EXPECT_TRUE(IsRateLine(RateLine(result.out))) << result.out;
  // After a break "^C" takes the place of "test64", in all five programs.
  EXPECT_EQ(result.out, RateLine(result.out) + "^C\n");
}

// Range leaves out its end, so this makes programs 1 to 5; the function names each case tunnel1 to
// tunnel5 in place of an index.
INSTANTIATE_TEST_SUITE_P(All, Program, testing::Range(1, 6),
                         [](const testing::TestParamInfo<int>& info) {
                           return "tunnel" + std::to_string(info.param);
                         });

TEST(Programs, BadOptionsAreRefusedBeforeAnythingIsDrawn) {
  const char* cases[] = {"--bogus", "--frames=0", "--frames=12x", "--frames=-3", "--frames",
                         "--display=tv", "--display=", "--screenshot=", "frames=3"};
  for (const char* option : cases) {
    const auto result = RunProcess({ProgramPath(1), option});
    EXPECT_EQ(result.exitCode, 2) << option;
    EXPECT_EQ(result.out, "") << option;
    // The message must name the option without its value: "--frames=12x" is looked for as
    // "--frames". Where there is no '=', find gives npos and substr keeps the whole word.
    const std::string name = std::string(option).substr(0, std::string(option).find('='));
    EXPECT_NE(result.err.find(name), std::string::npos) << option << ": " << result.err;
  }
}

TEST(Programs, HelpAndVersion) {
  const auto help = RunProcess({ProgramPath(2), "--help"});
  EXPECT_EQ(help.exitCode, 0);
  // rfind from position 0 matches only at the start, so nothing may come before the usage line.
  EXPECT_EQ(help.out.rfind("Usage: tunnel2", 0), 0u) << help.out;
  for (const char* flag : {"--display=", "--frames=", "--screenshot=", "--record=", "--record-from=",
                           "--record-scale=", "--version"}) {
    EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
  }
  // The terminal display's options where there is one; Windows has none.
#if defined(_WIN32)
  EXPECT_EQ(help.out.find("terminal"), std::string::npos) << help.out;
#else
  EXPECT_NE(help.out.find("--terminal-graphics="), std::string::npos) << help.out;
#endif
  const auto version = RunProcess({ProgramPath(4), "--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out, "tunnel4 1.0.0\n");
}

// A near miss in any program or tool is refused as before (exit 2), with
// the nearest option, view, overlay, recipe word or display suggested.
TEST(Programs, NearMissesSuggestTheNearestName) {
  const std::string programs = TUNNEL_PROGRAMS_DIR;
#if defined(_WIN32)
  const std::string exe = ".exe";
#else
  const std::string exe;
#endif
  // Each says is looked for anywhere in standard error, so a case can give the full sentence or
  // just the suggestion at its end.
  const struct {
    std::string command;
    std::string arg;
    std::string says;
  } cases[] = {
      {ProgramPath(1), "--frame=10", "unknown option '--frame=10'; did you mean --frames?"},
      {ProgramPath(2), "--screnshot=a.png", "did you mean --screenshot?"},
      {ProgramPath(3), "--display=windw", "not 'windw'; did you mean window?"},
      {ProgramPath(4), "--record-sclae=2", "did you mean --record-scale?"},
      {ProgramPath(5), "--textures=a.pcx", "did you mean --texture?"},
      {programs + "/apps/tunnel-screensaver" + exe, "-fsp", "unknown option '-fsp'; did you mean -fps?"},
      {programs + "/apps/tunnel-screensaver" + exe, "--cylce", "did you mean -cycle?"},
      {programs + "/tools/tunnel-explore" + exe, "--pasued", "did you mean --paused?"},
      {programs + "/tools/tunnel-explore" + exe, "--view=exct", "not 'exct'; did you mean exact?"},
      {programs + "/tools/tunnel-explore" + exe, "--overlay=blokcs", "did you mean blocks?"},
      {programs + "/tools/tunnel-explore" + exe, "--recipe=coarse,cast,swign,bytes", "'swign' in recipe 'coarse,cast,swign,bytes'; did you mean swing?"},
      {programs + "/tools/tunnel-explore" + exe, "--recipe=tunnle4", "did you mean tunnel4?"},
      {programs + "/tools/tunnel-compare" + exe, "--recipes=tunnel1", "did you mean --recipe?"},
      {programs + "/tools/tunnel-compare" + exe, "--recipe=fine,cast,grow,bites", "did you mean bytes?"},
      {programs + "/tools/tunnel-texture" + exe, "--hlep", "unknown option '--hlep'; did you mean --help?"},
  };
  for (const auto& c : cases) {
    if (!std::filesystem::exists(c.command)) continue;  // a tool this build has not
    SCOPED_TRACE(c.command + " " + c.arg);
    const auto result = RunProcess({c.command, c.arg}, InTempDir());
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
  }
}

#if !defined(_WIN32)  // a shell's redirections and /dev/full
// What standard output cannot take (a full device, a closed stream) is an
// error in every program and tool: a sentence naming what was lost and why
// on standard error, exit code 2 in place of success, and a keyboard break's
// 255 kept. A closed standard output is never another file: the recording
// holds its frames and nothing else.
TEST(Programs, WhatStandardOutputLosesIsAnError) {
  // The two ways to lose output differ: /dev/full opens normally and fails when written to, while
  // ">&-" starts the program with no descriptor 1 at all.
  const struct {
    const char* redirect;
    const char* reason;
  } streams[] = {{">/dev/full", "no space left on the device"}, {">&-", "it is closed"}};
  const std::string programs = TUNNEL_PROGRAMS_DIR;
  std::vector<std::string> commands;
  for (int n = 1; n <= 5; ++n) commands.push_back(ProgramPath(n));
  for (const char* tool : {"/apps/tunnel-screensaver", "/tools/tunnel-explore", "/tools/tunnel-texture",
                           "/tools/tunnel-compare"}) {
    if (std::filesystem::exists(programs + tool)) commands.push_back(programs + tool);
  }
  const testing_support::Scratch out;
  struct Run {
    std::string command;
    std::vector<std::string> args;
    const char* what;
  };
  std::vector<Run> runs;
  for (const std::string& command : commands) {
    runs.push_back({command, {"--help"}, "the help"});
    runs.push_back({command, {"--version"}, "the version"});
  }
  runs.push_back({ProgramPath(3), {"--display=none", "--frames=3"}, "the report"});
  runs.push_back({programs + "/tools/tunnel-compare", {"--frame=2", "--out=" + (out.dir / "compare").string()},
                  "the figures"});
  for (const auto& s : streams) {
    for (const Run& r : runs) {
      SCOPED_TRACE(std::string(s.redirect) + " " + r.command + " " + r.args.back());
      // The word "sh" after the script becomes $0, so "$@" is the command and its arguments,
      // passed on without being split again. exec puts the program in the shell's place, so the
      // exit code is the program's own.
      std::vector<std::string> argv{"/bin/sh", "-c", std::string("exec \"$@\" ") + s.redirect, "sh", r.command};
      argv.insert(argv.end(), r.args.begin(), r.args.end());
      testing_support::ProcessOptions options;
      options.workingDirectory = TUNNEL_SOURCE_DIR "/assets";
      const auto result = RunProcess(argv, options);
      // Help and version exit with 0 when their text can be written, so the 2 here comes from the
      // lost output.
      EXPECT_EQ(result.exitCode, 2);
      EXPECT_NE(result.err.find(std::string("cannot write ") + r.what + " on standard output: " + s.reason),
                std::string::npos)
          << result.err;
    }
  }
  testing_support::ProcessOptions endless;
  endless.stdinPath = "";
  // The pid belongs first to the shell and, since exec keeps it, then to the program. Waiting for
  // the handler matters because a SIGINT taken by default would end the run with a signal instead
  // of 255.
  endless.whileRunning = [](int pid) {
    testing_support::AwaitHandler(pid, SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    testing_support::SendSignal(pid, SIGINT);
  };
  const auto broken = RunProcess({"/bin/sh", "-c", "exec \"$@\" >/dev/full", "sh", ProgramPath(1), "--display=none"},
                                 endless);
  // The break's code outranks the 2 of a lost report, but the loss must still be told on standard
  // error.
  EXPECT_EQ(broken.exitCode, 255);
  EXPECT_NE(broken.err.find("cannot write the report"), std::string::npos) << broken.err;

  // A newly opened file gets the lowest free descriptor. With 1 closed, the recording could become
  // descriptor 1 and receive the report's text too.
  const testing_support::Scratch scratch;
  const std::string gif = (scratch.dir / "closed-output.gif").string();
  const auto recorded = RunProcess({"/bin/sh", "-c", "exec \"$@\" >&-", "sh", ProgramPath(3), "--display=none",
                                    "--frames=4", "--record=" + gif});
  EXPECT_EQ(recorded.exitCode, 2);
  std::FILE* file = std::fopen(gif.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // A GIF ends with the byte 0x3B, so report text written after the frames would show up as a
  // different last byte.
  std::fseek(file, -1, SEEK_END);
  EXPECT_EQ(std::fgetc(file), 0x3B) << "the GIF does not end with its trailer";
  std::fclose(file);
}
#endif

TEST(Programs, RetraceWaitHoldsTunnel1ToTheRefreshRate) {
  const auto result = RunProcess({ProgramPath(1), "--display=none", "--frames=70"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  // 70 frames at 70.086 Hz take at least 69 refresh periods: 17 whole ticks.
  EXPECT_LE(Rate(result.out), 70 / (17 / 18.2) + 1e-3) << result.out;
}

TEST(Programs, LongRunsPast32767FramesReportTheirTrueRate) {
  const auto start = std::chrono::steady_clock::now();
  auto options = InTempDir();
  // 40000 frames may need longer than the default 60 s on a slow machine.
  options.timeout = std::chrono::minutes(5);
  const auto result = RunProcess({ProgramPath(3), "--display=none", "--frames=40000"}, options);
  // Includes starting and ending the program, so it is an upper bound on the time the program
  // measures for itself.
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const double rate = Rate(result.out);
  // A count held in 16 signed bits would turn 40000 into -25536 and give a negative rate. This
  // also keeps the division below from dividing by zero.
  ASSERT_GT(rate, 0) << result.out;
  // The program's own seconds, frames ÷ rate, fit within the run (one tick of slack).
  EXPECT_LE(40000 / rate, wall + 1 / 18.2) << result.out << " wall " << wall;
}

TEST(Programs, MissingDisplayIsExit1) {
  // The terminal display needs a terminal; a pipe is none. Windows has no
  // terminal display: the word is a bad option there.
  const auto result = RunProcess({ProgramPath(1), "--display=terminal"});
#if defined(_WIN32)
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("--display must be auto, window or none"), std::string::npos) << result.err;
#else
  // The option itself is valid here, so the code is 1, not the 2 of a bad option.
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_FALSE(result.err.empty());
#endif
  EXPECT_EQ(result.out, "");
}

TEST(Programs, ScreenshotIsAnIndexedPngOfTheLastFrame) {
  const testing_support::Scratch scratch;
  const std::string path = (scratch.dir / "shot.png").string();
  const auto result = RunProcess({ProgramPath(3), "--display=none", "--frames=3",
                                  "--screenshot=" + path},
                                 InTempDir());
  ASSERT_EQ(result.exitCode, 0) << result.err;
  testing_support::Png png;
  // Stops the test if the file cannot be read, as the checks below would then compare an unfilled
  // Png.
  ASSERT_TRUE(testing_support::ReadPng(path, &png));
  EXPECT_EQ(png.width, 320u);
  EXPECT_EQ(png.height, 200u);
  EXPECT_EQ(png.depth, 8);
  EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png.palette.size(), 256u);
}

TEST(Programs, UnwritableScreenshotIsRefusedBeforeTheFlight) {
  // One path lies in a directory that does not exist; the other is itself a directory. Neither can
  // be opened for writing as a file.
  const char* cases[] = {"/nonexistent-dir/shot.png", "/"};
  for (const char* path : cases) {
    const auto result = RunProcess({ProgramPath(1), "--display=none",
                                    std::string("--screenshot=") + path});
    EXPECT_EQ(result.exitCode, 2) << path;
    // A flight that had run would have left its rate line on standard output.
    EXPECT_EQ(result.out, "") << path;
    EXPECT_NE(result.err.find("screenshot"), std::string::npos) << result.err;
  }
}

}  // namespace
