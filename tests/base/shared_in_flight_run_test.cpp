#include "base/shared_in_flight_run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace qm {
namespace {

TEST(SharedInFlightRun, CallersDuringARunShareItsResultAndLaterOnesRunAgain)
{
    SharedInFlightRun<int> shared;
    std::atomic<int> runs{0};
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto slowWork = [&] {
        const int number = ++runs;
        released.wait();
        return number * 10;
    };

    std::vector<std::future<int>> results;
    results.push_back(std::async(std::launch::async, [&] { return shared.run(slowWork); }));
    while (runs == 0)
        std::this_thread::yield();
    for (int i = 0; i < 3; ++i)
        results.push_back(std::async(std::launch::async, [&] { return shared.run(slowWork); }));
    while (shared.waiting() < 3)
        std::this_thread::yield();
    release.set_value();
    for (std::future<int> &result : results)
        EXPECT_EQ(result.get(), 10);
    EXPECT_EQ(runs, 1);

    // The run is over: the next caller gets a result of its own.
    EXPECT_EQ(shared.run(slowWork), 20);
}

} // namespace
} // namespace qm
