#include "base/release_off_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <semaphore>
#include <thread>

namespace qm {
namespace {

// Ends only once the test lets it, and tells on which thread it ended.
struct SlowToFree {
    std::shared_ptr<std::binary_semaphore> mayEnd;
    std::shared_ptr<std::promise<std::thread::id>> ended;

    SlowToFree(std::shared_ptr<std::binary_semaphore> letEnd, std::shared_ptr<std::promise<std::thread::id>> tellEnded)
        : mayEnd(std::move(letEnd)), ended(std::move(tellEnded))
    {
    }
    SlowToFree(SlowToFree &&) noexcept = default; // leaves the other empty
    ~SlowToFree()
    {
        if (!mayEnd)
            return; // moved from
        // Freed where it was handed over, it would hold the caller up to here.
        mayEnd->try_acquire_for(std::chrono::seconds(30));
        ended->set_value(std::this_thread::get_id());
    }
};

// What a quit drops is freed while the quit goes on: the caller returns before the value
// is freed, and it is freed, on another thread.
TEST(ReleaseOffThread, TheCallerDoesNotWaitForTheFree)
{
    // Shared with the value, which may be freed after the test has looked.
    auto mayEnd = std::make_shared<std::binary_semaphore>(0);
    auto ended = std::make_shared<std::promise<std::thread::id>>();
    std::future<std::thread::id> endedOn = ended->get_future();
    releaseOffThread(SlowToFree(mayEnd, ended));
    EXPECT_EQ(endedOn.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    mayEnd->release();
    ASSERT_EQ(endedOn.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "never freed";
    EXPECT_NE(endedOn.get(), std::this_thread::get_id());
}

} // namespace
} // namespace qm
