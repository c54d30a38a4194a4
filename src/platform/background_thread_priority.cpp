#include "platform/background_thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace qm {

void lowerCurrentThreadPriority()
{
    // On Linux the nice value is a thread's own: PRIO_PROCESS with a thread id sets it
    // for that thread alone.
    const int current = getpriority(PRIO_PROCESS, gettid());
    if (current < backgroundThreadNiceness)
        setpriority(PRIO_PROCESS, gettid(), backgroundThreadNiceness);
}

} // namespace qm
