/*
 * Spreads the calls of a function over a thread pool and returns when they are done. The caller
 * and its helpers draw indices from one atomic counter, so `function` must bear being called from
 * several threads at once. The caller works too, so the run finishes even if the pool never gets
 * round to a helper. It then closes the run and waits for the helpers still inside.
 */
#include "base/parallel_indices.h"

#include "base/cancel_token.h"

#include <QtCore/QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace qm {

namespace {

// Shared by the caller and its helpers on the pool; a helper that starts after the
// caller has returned finds it closed and leaves `function` alone.
struct IndexRun {
    // Points to the caller's function, which may be gone once the run is closed and `helping` is
    // 0.
    const std::function<void(qsizetype)> *function = nullptr;
    qsizetype count = 0;
    CancelToken token;
    std::atomic<qsizetype> next{0};

    std::mutex mutex;
    std::condition_variable idle;
    int helping = 0;
    bool closed = false;

    void takeIndices()
    {
        // Each fetch_add hands an index to one thread alone; the counter ends past `count`, by one
        // for each thread that ran out.
        for (qsizetype index = next.fetch_add(1); index < count; index = next.fetch_add(1))
            (*function)(index);
    }
};

void help(IndexRun &run)
{
    {
        // Checking `closed` and counting in happen under one lock, so the caller either waits for
        // this helper or the helper sees the run closed.
        std::lock_guard lock(run.mutex);
        if (run.closed)
            return;
        ++run.helping;
    }
    {
        const CancelToken::Scope scope(run.token);
        run.takeIndices();
    }
    std::lock_guard lock(run.mutex);
    if (--run.helping == 0)
        run.idle.notify_all();
}

} // namespace

void runForEachIndex(QThreadPool &pool, qsizetype count, const std::function<void(qsizetype)> &function)
{
    if (count < 1)
        return;
    if (count == 1) {
        function(0);
        return;
    }
    auto run = std::make_shared<IndexRun>();
    run->function = &function;
    run->count = count;
    run->token = CancelToken::current();
    // The caller takes one share itself: 10 indices on a pool of 4 threads need 3 helpers.
    const qsizetype helpers = std::min<qsizetype>(count, std::max(1, pool.maxThreadCount())) - 1;
    // The lambda holds its own shared pointer, which keeps the run alive for a helper that starts
    // late.
    for (qsizetype i = 0; i < helpers; ++i)
        pool.start([run] { help(*run); });
    run->takeIndices();
    std::unique_lock lock(run->mutex);
    run->closed = true;
    run->idle.wait(lock, [&] { return run->helping == 0; });
}

} // namespace qm
