#include "base/release_off_thread.h"

#include <QtCore/QSemaphore>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace qm {
namespace {

// Ends only once the test lets it, and says on which thread it ended.
struct SlowToFree {
    QSemaphore *mayEnd = nullptr;
    QSemaphore *ended = nullptr;
    std::thread::id *endedOn = nullptr;

    SlowToFree(QSemaphore &letEnd, QSemaphore &tellEnded, std::thread::id &tellThread)
        : mayEnd(&letEnd), ended(&tellEnded), endedOn(&tellThread)
    {
    }
    SlowToFree(SlowToFree &&other) noexcept
        : mayEnd(std::exchange(other.mayEnd, nullptr)), ended(other.ended), endedOn(other.endedOn)
    {
    }
    ~SlowToFree()
    {
        if (!mayEnd)
            return; // moved from
        // Freed where it was handed over, it would hold the caller up to here.
        mayEnd->tryAcquire(1, 30000);
        *endedOn = std::this_thread::get_id();
        ended->release();
    }
};

// What a quit drops is freed while the quit goes on: the caller returns before the value
// is freed, and it is freed, on another thread.
TEST(ReleaseOffThread, TheCallerDoesNotWaitForTheFree)
{
    QSemaphore mayEnd;
    QSemaphore ended;
    std::thread::id endedOn;
    releaseOffThread(SlowToFree(mayEnd, ended, endedOn));
    EXPECT_EQ(ended.available(), 0);
    mayEnd.release();
    ASSERT_TRUE(ended.tryAcquire(1, 30000)) << "never freed";
    EXPECT_NE(endedOn, std::this_thread::get_id());
}

} // namespace
} // namespace qm
