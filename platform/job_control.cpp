/*
 * Lets one SIGTSTP through under the default action, then reinstates the handler.
 */
#include "platform/job_control.h"

#include <csignal>

namespace platform {

void StopAsDefault() {
  struct sigaction stop {}, ours {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  // Only pending for now: the signal is blocked while its own handler runs.
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);  // the stop happens here
  sigprocmask(SIG_BLOCK, &only, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
}

}  // namespace platform
