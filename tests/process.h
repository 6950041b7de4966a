// Runs a program as a user would from a shell: arguments, standard input
// from a file, a working directory; captures standard output, standard error
// and the exit code. Every run is bounded by a timeout.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

struct ProcessResult {
  int exitCode = -1;   // -1 when killed by a signal or timed out
  int signal = 0;      // the signal that ended it, if any
  bool timedOut = false;
  std::string out, err;
};

struct ProcessOptions {
  std::string stdinPath = "/dev/null";  // empty: a pipe that stays open (no key ever waiting)
  std::string workingDirectory;         // empty: the test's own
  std::chrono::milliseconds timeout{60000};
  std::vector<std::string> environment;  // "NAME=value" settings added to the program's
  // Called once the child runs, with its pid (e.g. to send it a signal).
  std::function<void(int pid)> whileRunning;
};

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options = {});

// Sends `sig` to the program, as kill does. On Windows only SIGINT exists
// to send: it is the Ctrl+C a user types, an event on the console RunProcess
// gave the program (the others are not sent).
void SendSignal(int pid, int sig);

// Waits until the program catches `sig` (its handler installed), for at most
// 30 s, where the system tells (Linux's /proc); elsewhere returns at once.
// A signal sent before then would end a busy machine's program as the
// default action does, not as the program's own handling.
void AwaitHandler(int pid, int sig);

// Sets the environment variable `name` of this process to `value`, or
// removes it when `value` is null (on Windows an empty value removes it too).
void SetEnvironment(const std::string& name, const char* value);

// False where the tests cannot start the build machine's own tools
// (ImageMagick, netpbm): in the Windows build, whose tests run under Wine.
bool HostToolsRun();

// Makes a FIFO at `path`; false where the system has none on disk (Windows).
bool MakeFifo(const std::string& path);

// The path of tunnelN in the build tree.
std::string ProgramPath(int number);

}  // namespace testing_support
