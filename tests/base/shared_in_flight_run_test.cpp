#include "base/shared_in_flight_run.h"

#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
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
    // Not fatal when they time out: the release below lets every caller return.
    EXPECT_TRUE(test::waitUntil([&] { return runs > 0; }));
    for (int i = 0; i < 3; ++i)
        results.push_back(std::async(std::launch::async, [&] { return shared.run(slowWork); }));
    EXPECT_TRUE(test::waitUntil([&] { return shared.waiting() >= 3; }));
    release.set_value();
    for (std::future<int> &result : results)
        EXPECT_EQ(result.get(), 10);
    EXPECT_EQ(runs, 1);

    // The run is over: the next caller gets a result of its own.
    EXPECT_EQ(shared.run(slowWork), 20);
}

} // namespace
} // namespace qm
