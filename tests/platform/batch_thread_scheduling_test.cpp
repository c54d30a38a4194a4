#include "platform/batch_thread_scheduling.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace qm {
namespace {

struct Scheduling {
    int policy = -1;
    int niceness = 0;
    bool operator==(const Scheduling &) const = default;
};

void PrintTo(const Scheduling &scheduling, std::ostream *out)
{
    *out << "policy " << scheduling.policy << ", nice " << scheduling.niceness;
}

Scheduling currentThreadsScheduling()
{
    Scheduling scheduling;
    sched_param parameters{};
    pthread_getschedparam(pthread_self(), &scheduling.policy, &parameters);
    scheduling.niceness = getpriority(PRIO_PROCESS, gettid());
    return scheduling;
}

// The thread that asks becomes bulk work with its share of the processor as it was (a
// higher nice value starved it on a busy machine); the main thread, whose paint it should
// not hold up, stays as it was.
TEST(BatchThreadScheduling, ChangesOnlyTheCallingThreadsPolicy)
{
    const Scheduling mainBefore = currentThreadsScheduling();
    Scheduling before;
    Scheduling after;
    std::thread worker([&] {
        before = currentThreadsScheduling();
        scheduleCurrentThreadAsBatchWork();
        after = currentThreadsScheduling();
    });
    worker.join();
    EXPECT_EQ(after, (Scheduling{SCHED_BATCH, before.niceness}));
    EXPECT_EQ(currentThreadsScheduling(), mainBefore);
}

} // namespace
} // namespace qm
