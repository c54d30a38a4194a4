#pragma once

#include "base/cancel_token.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFuture>
#include <QtCore/QList>
#include <QtCore/QObject>

#include <memory>
#include <type_traits>
#include <utility>

class QThreadPool;

namespace qm {

// The one way background work is run: the work goes to a thread pool with a cancel
// token, and its result comes back to the owner's thread, where `deliver` runs from
// the event loop. Each owner (a monitor, the store's scan, the history reader) has its
// own BackgroundWork:
// - `cancel()` cancels the running work's token (which ends a running child process,
//   see CancelToken) and bumps the generation, so results of work started before are
//   dropped rather than delivered;
// - destroying it cancels and waits for the running work, so no work outlives its
//   owner and a result never reaches an object that is gone. With the command runner's
//   grace time that wait is short even while git runs.
//
// Lives on one thread (usually the main thread); `run`, `cancel` and the destructor
// are called there.
class BackgroundWork : public QObject {
    Q_OBJECT
public:
    // Work runs on `pool`, or on the global pool when it is null. Work that waits on
    // child processes wants a pool of its own, so it does not starve the global one.
    explicit BackgroundWork(QThreadPool *pool = nullptr, QObject *parent = nullptr);
    ~BackgroundWork() override;

    // Runs `work()` on the pool with this owner's current token as the thread's
    // current one, then `deliver(result)` on this object's thread unless `cancel()`
    // came in between. `work` returns a value (or nothing: then `deliver()` takes none).
    template <typename Work, typename Deliver>
    void run(Work work, Deliver deliver);

    // Drops the results of everything started so far and cancels its token.
    void cancel();
    // Waits until no work of this owner runs (results still arrive from the event loop).
    void waitForDone();

    quint64 generation() const { return m_generation; }
    // Work of the current generation not yet delivered.
    int pendingCount() const { return m_pending; }

private:
    void track(QFuture<void> future);
    // Counts a finished run; true when its result is still wanted.
    bool settle(quint64 generation);

    QThreadPool *m_pool;
    CancelToken m_token;
    quint64 m_generation = 0;
    int m_pending = 0;
    QList<QFuture<void>> m_running;
};

template <typename Work, typename Deliver>
void BackgroundWork::run(Work work, Deliver deliver)
{
    using Result = std::invoke_result_t<Work &>;
    const quint64 generation = m_generation;
    ++m_pending;
    // `this` outlives the work: the destructor waits for it. A delivery still queued
    // when this object goes is dropped with it.
    track(QtConcurrent::run(m_pool, [this, token = m_token, generation, work = std::move(work),
                                     deliver = std::move(deliver)]() mutable {
        // Cancelled before it started (or run by a waiting owner): nobody wants it.
        if (token.isCancelled())
            return;
        const CancelToken::Scope scope(token);
        if constexpr (std::is_void_v<Result>) {
            work();
            QMetaObject::invokeMethod(
                this,
                [this, generation, deliver = std::move(deliver)]() mutable {
                    if (settle(generation))
                        deliver();
                },
                Qt::QueuedConnection);
        } else {
            // Shared, so that a delivery dropped with its receiver still frees it.
            auto result = std::make_shared<Result>(work());
            QMetaObject::invokeMethod(
                this,
                [this, generation, result, deliver = std::move(deliver)]() mutable {
                    if (settle(generation))
                        deliver(std::move(*result));
                },
                Qt::QueuedConnection);
        }
    }));
}

} // namespace qm
