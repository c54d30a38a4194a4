#include "platform/background_thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace qm {

namespace {

// Far enough below the default that a waking main thread takes a core from such a
// thread at once, near enough that the work still gets most of an otherwise idle core.
constexpr int backgroundNiceness = 10;

} // namespace

void lowerCurrentThreadPriority()
{
    // On Linux the nice value is a thread's own: PRIO_PROCESS with a thread id sets it
    // for that thread alone.
    const int current = getpriority(PRIO_PROCESS, gettid());
    if (current < backgroundNiceness)
        setpriority(PRIO_PROCESS, gettid(), backgroundNiceness);
}

} // namespace qm
