#include "base/parallel_indices.h"

#include "base/cancel_token.h"

#include <QtCore/QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

namespace qm {
namespace {

TEST(ParallelIndices, CallsEachIndexOnceAndReturnsAfterTheLastCall)
{
    QThreadPool pool;
    pool.setMaxThreadCount(3);
    for (const qsizetype count : {0, 1, 2, 7, 200}) {
        SCOPED_TRACE(count);
        // Each call writes its own slot of a plain vector, read here once all are done.
        std::vector<int> calls(size_t(count), 0);
        runForEachIndex(pool, count, [&](qsizetype index) { ++calls[size_t(index)]; });
        EXPECT_EQ(calls, std::vector<int>(size_t(count), 1));
    }
}

TEST(ParallelIndices, TheCallerDoesTheWorkWhenEveryThreadOfThePoolIsTaken)
{
    QThreadPool pool;
    pool.setMaxThreadCount(2);
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    pool.start([released] { released.wait(); });
    pool.start([released] { released.wait(); });

    std::vector<int> calls(5, 0);
    // Called on a thread of its own: a caller that waited for the taken threads would
    // wait until they are let go, which then fails the test instead of hanging it.
    auto caller = std::async(std::launch::async,
                             [&] { runForEachIndex(pool, 5, [&](qsizetype index) { ++calls[size_t(index)]; }); });
    const bool returned = caller.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    EXPECT_TRUE(returned) << "the caller waited for the pool's taken threads";
    if (returned) {
        EXPECT_EQ(calls, std::vector<int>(5, 1));
    }
    // The helper queued behind the taken threads starts after the caller has returned
    // and leaves the work alone.
    release.set_value();
    caller.get();
    pool.waitForDone();
    EXPECT_EQ(calls, std::vector<int>(5, 1));
}

TEST(ParallelIndices, TheCallsRunUnderTheCallersCancelToken)
{
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    CancelToken token;
    token.cancel();
    const CancelToken::Scope scope(token);
    std::vector<int> cancelled(50, 0);
    runForEachIndex(pool, 50, [&](qsizetype index) { cancelled[size_t(index)] = CancelToken::current().isCancelled(); });
    EXPECT_EQ(cancelled, std::vector<int>(50, 1));
}

} // namespace
} // namespace qm
