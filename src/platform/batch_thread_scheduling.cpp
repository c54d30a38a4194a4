#include "platform/batch_thread_scheduling.h"

#include <pthread.h>
#include <sched.h>

namespace qm {

void scheduleCurrentThreadAsBatchWork()
{
    // Any thread may move itself between the policies of ordinary threads.
    const sched_param parameters{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &parameters);
}

} // namespace qm
