#include "platform/background_thread_priority.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace qm {
namespace {

int niceness(pid_t thread)
{
    return getpriority(PRIO_PROCESS, thread);
}

// The thread that asks gives way, once; the main thread, whose first paint it should not
// hold up, keeps its priority.
TEST(BackgroundThreadPriority, LowersOnlyTheCallingThread)
{
    const pid_t mainThread = gettid();
    const int mainBefore = niceness(mainThread);
    int once = 0;
    int twice = 0;
    std::thread worker([&] {
        lowerCurrentThreadPriority();
        once = niceness(gettid());
        lowerCurrentThreadPriority();
        twice = niceness(gettid());
    });
    worker.join();
    EXPECT_EQ(once, std::max(mainBefore, backgroundThreadNiceness));
    EXPECT_EQ(twice, once);
    EXPECT_EQ(niceness(mainThread), mainBefore);
}

} // namespace
} // namespace qm
