/*
 * Keeps the books for background runs: a generation number decides whether a finished run still
 * counts, and a list of futures lets the owner wait for them.
 */
#include "base/background_work.h"

#include <QtCore/QThreadPool>

namespace qm {

BackgroundWork::BackgroundWork(QThreadPool *pool, QObject *parent)
    : QObject(parent), m_pool(pool ? pool : QThreadPool::globalInstance())
{
}

BackgroundWork::~BackgroundWork()
{
    cancel();
    waitForDone();
}

void BackgroundWork::cancel()
{
    m_token.cancel();
    m_token = CancelToken();
    ++m_generation;
    m_pending = 0;
}

void BackgroundWork::waitForDone()
{
    for (QFuture<void> &future : m_running)
        future.waitForFinished();
    m_running.clear();
}

void BackgroundWork::track(QFuture<void> future)
{
    m_running.removeIf([](const QFuture<void> &running) { return running.isFinished(); });
    m_running.append(std::move(future));
}

bool BackgroundWork::settle(quint64 generation)
{
    // A stale run must leave the count alone: cancel() has already reset it to zero, so
    // decrementing for it would make the count too low.
    if (generation != m_generation)
        return false;
    --m_pending;
    return true;
}

} // namespace qm
