/*
 * Runs a program with fork and execv and gathers what it prints through two pipes, until both
 * reach end of file or the deadline passes. It then reaps the program and turns the wait status
 * into a ProcessResult. The child leads its own process group, so a timeout kills what it started
 * along with it. The whileRunning callback runs on the calling thread after the fork and before
 * the first read; there a test can call AwaitHandler and then SendSignal.
 */
#include "tests/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace testing_support {

std::string ProgramPath(int number) {
  return std::string(TUNNEL_PROGRAMS_DIR) + "/apps/tunnel" + std::to_string(number);
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
  int out[2], err[2], in[2] = {-1, -1};
  // Close-on-exec: the program gets its own copies as 0, 1 and 2 and no
  // others, so that a daemon it starts (a tmux server) cannot keep the pipes
  // open after it ends.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {};
  if (options.stdinPath.empty() && pipe2(in, O_CLOEXEC) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    if (!options.workingDirectory.empty() && chdir(options.workingDirectory.c_str()) != 0) _exit(126);
    int input = options.stdinPath.empty() ? in[0] : open(options.stdinPath.c_str(), O_RDONLY);
    dup2(input, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    setpgid(0, 0);
    // putenv keeps the pointer instead of copying; the strings live in the child's copy of options
    // until execv replaces it.
    for (const std::string& setting : options.environment) putenv(const_cast<char*>(setting.c_str()));
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  // While the parent held a write end, read would never report end of file.
  close(out[1]);
  close(err[1]);
  if (in[0] >= 0) close(in[0]);
  if (options.whileRunning) options.whileRunning(pid);

  ProcessResult result;
  // The clock starts after whileRunning returns, so time spent in the callback does not count.
  const auto deadline = std::chrono::steady_clock::now() + options.timeout;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      kill(-pid, SIGKILL);
      break;
    }
    if (poll(fds, 2, int(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      // A hangup can arrive with data still in the pipe, so a stream counts as ended only when
      // read returns nothing; poll then skips its fd of -1.
      if (n <= 0) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      } else {
        (i == 0 ? result.out : result.err).append(buffer, size_t(n));
      }
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // Held until the program has ended, so that its standard input never reaches end of file.
  if (in[1] >= 0) close(in[1]);
  for (const pollfd& fd : fds) if (fd.fd >= 0) close(fd.fd);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

void SendSignal(int pid, int sig) { kill(pid, sig); }

void AwaitHandler(int pid, int sig) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const std::string status = "/proc/" + std::to_string(pid) + "/status";
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(status);
    if (!in) return;  // no /proc here, or the program has ended
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("SigCgt:", 0) == 0) {
        // SigCgt is a hexadecimal mask with signal n at bit n - 1: SIGINT, 2, is caught when the
        // mask has 0x2 set.
        if ((std::stoull(line.substr(7), nullptr, 16) >> (sig - 1)) & 1) return;
        break;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void SetEnvironment(const std::string& name, const char* value) {
  if (value) {
    setenv(name.c_str(), value, 1);
  } else {
    unsetenv(name.c_str());
  }
}

bool HostToolsRun() { return true; }

bool MakeFifo(const std::string& path) { return mkfifo(path.c_str(), 0600) == 0; }

}  // namespace testing_support
