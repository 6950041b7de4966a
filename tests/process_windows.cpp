// Running a program on Windows: CreateProcessW with its arguments quoted as
// the C library splits them again, standard input from a file (NUL for
// /dev/null) or an open pipe, and standard output and error read on threads
// of their own. The program gets a console of its own (hidden), as a program
// started from a command prompt has one, so that a Ctrl+C can be sent to it
// alone; and it runs in a job object, so that a timeout ends it and anything
// it started.
#include <windows.h>

#include <csignal>
#include <cstdlib>
#include <thread>

#include "tests/process.h"

namespace testing_support {
namespace {

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring wide(size_t(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), size);
  return wide;
}

// One argument as the C library's command-line parser reads it back:
// quoted, with backslashes doubled only where they precede a quote.
void AppendQuoted(std::wstring& line, const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

std::thread Drain(HANDLE from, std::string* into) {
  return std::thread([from, into] {
    char buffer[4096];
    DWORD n = 0;
    while (ReadFile(from, buffer, sizeof buffer, &n, nullptr) && n > 0) into->append(buffer, n);
    CloseHandle(from);
  });
}

}  // namespace

std::string ProgramPath(int number) {
  return std::string(TUNNEL_PROGRAMS_DIR) + "/apps/tunnel" + std::to_string(number) + ".exe";
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessOptions& options) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE outRead, outWrite, errRead, errWrite, in, inWrite = nullptr;
  if (!CreatePipe(&outRead, &outWrite, &inherit, 0)) return {};
  if (!CreatePipe(&errRead, &errWrite, &inherit, 0)) return {};
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  if (options.stdinPath.empty()) {
    if (!CreatePipe(&in, &inWrite, &inherit, 0)) return {};
    SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  } else {
    const std::wstring name =
        options.stdinPath == "/dev/null" ? std::wstring(L"NUL") : Wide(options.stdinPath);
    in = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }

  // This process's environment with the settings added (later ones win).
  std::wstring environment;
  if (wchar_t* inherited = GetEnvironmentStringsW()) {
    for (const wchar_t* entry = inherited; *entry; entry += wcslen(entry) + 1) {
      environment.append(entry).push_back(L'\0');
    }
    FreeEnvironmentStringsW(inherited);
  }
  for (const std::string& setting : options.environment) environment.append(Wide(setting)).push_back(L'\0');
  environment.push_back(L'\0');

  std::wstring line;
  for (const std::string& argument : argv) {
    if (!line.empty()) line += L' ';
    AppendQuoted(line, Wide(argument));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  startup.hStdInput = in;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process{};
  const std::wstring directory = Wide(options.workingDirectory);
  const HANDLE job = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  // No application name: the program is found as the system finds a command
  // (".exe" added to a name without one).
  const BOOL started = CreateProcessW(
      nullptr, line.data(), nullptr, nullptr, TRUE,
      CREATE_SUSPENDED | CREATE_NEW_CONSOLE | CREATE_UNICODE_ENVIRONMENT, environment.data(),
      directory.empty() ? nullptr : directory.c_str(), &startup, &process);
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
  ProcessResult result;
  std::thread out = Drain(outRead, &result.out);
  std::thread err = Drain(errRead, &result.err);
  if (!started) {
    if (inWrite) CloseHandle(inWrite);
    out.join();
    err.join();
    CloseHandle(job);
    result.exitCode = 127;
    return result;
  }
  AssignProcessToJobObject(job, process.hProcess);
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  if (options.whileRunning) options.whileRunning(int(process.dwProcessId));

  if (WaitForSingleObject(process.hProcess, DWORD(options.timeout.count())) != WAIT_OBJECT_0) {
    result.timedOut = true;
    TerminateJobObject(job, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  out.join();
  err.join();
  if (inWrite) CloseHandle(inWrite);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  if (!result.timedOut) result.exitCode = int(code);
  CloseHandle(process.hProcess);
  CloseHandle(job);
  return result;
}

// A Ctrl+C goes to every process on a console: this one joins the
// program's console for the moment, ignoring the event itself. Under Wine a
// program's console comes some time after the program, and the program
// reaches its handler a while after that (a Ctrl+C before then ends it, as
// on every system): the first event waits for the console and a second
// more; an event lost while a console is set up is sent again every half
// second until the program ends (one more break changes nothing).
void AwaitHandler(int, int) {}

void SendSignal(int pid, int sig) {
  if (sig != SIGINT) return;
  const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
  if (!process) return;
  bool attached = false;
  for (int attempt = 0; attempt < 100; ++attempt) {
    FreeConsole();
    if (AttachConsole(DWORD(pid))) {
      if (!attached) {
        attached = true;
        FreeConsole();
        if (WaitForSingleObject(process, 1000) == WAIT_OBJECT_0) break;
        continue;
      }
      SetConsoleCtrlHandler(nullptr, TRUE);
      GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
      FreeConsole();
    }
    if (WaitForSingleObject(process, attached ? 500 : 50) == WAIT_OBJECT_0) break;
  }
  CloseHandle(process);
}

void SetEnvironment(const std::string& name, const char* value) {
  _putenv_s(name.c_str(), value ? value : "");
}

bool HostToolsRun() { return false; }

bool MakeFifo(const std::string&) { return false; }

}  // namespace testing_support
