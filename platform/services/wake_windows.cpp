// On Windows no signal wakes a wait: the console's control events come on a
// thread of their own and are looked at once the wait ends.
#include "platform/services/ticks.h"
#include "platform/services/wake.h"

namespace platform {

void OpenWake() {}
void Wake() {}
void ClearWake() {}
int WakeDescriptor() { return -1; }

void SleepUnlessWoken(int timeoutMs) { SleepUntil(MonotonicNanoseconds() + int64_t(timeoutMs) * 1'000'000); }

}  // namespace platform
