// Waking a wait through a pipe, on POSIX systems.
#include "platform/services/wake.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

int g_pipe[2] = {-1, -1};  // read end, write end

}  // namespace

void OpenWake() {
  if (g_pipe[0] >= 0 || pipe(g_pipe) != 0) return;
  for (int fd : g_pipe) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
}

void Wake() {
  if (g_pipe[1] < 0) return;
  const int savedErrno = errno;
  const char byte = 0;
  const ssize_t written = write(g_pipe[1], &byte, 1);  // a full pipe is woken already
  (void)written;
  errno = savedErrno;
}

void ClearWake() {
  if (g_pipe[0] < 0) return;
  char bytes[64];
  while (read(g_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

int WakeDescriptor() { return g_pipe[0]; }

void SleepUnlessWoken(int timeoutMs) {
  pollfd wake{g_pipe[0], POLLIN, 0};  // a negative descriptor is passed over
  poll(&wake, 1, timeoutMs);
}

}  // namespace platform
