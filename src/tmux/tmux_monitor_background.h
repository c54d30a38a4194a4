#pragma once

// How the tmux monitor's operations hand work to a background thread and take the
// answer back on the main thread. Included only by the monitor's own sources.

#include "tmux/tmux_monitor_service.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFutureWatcher>

#include <type_traits>
#include <utility>

namespace qm {

// The pool of every tmux monitor: its tasks mostly wait on child processes, so they
// must not hold the threads of the shared pool, and each kind of work needs a thread
// of its own to start at once.
QThreadPool *tmuxMonitorThreadPool();

template <typename Work, typename Done>
void TmuxMonitorService::runInBackground(Work work, Done done)
{
    using Result = std::invoke_result_t<Work>;
    // The watcher belongs to the monitor: a monitor that is gone takes it along, and
    // the answer is never delivered.
    auto *watcher = new QFutureWatcher<Result>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, done = std::move(done)]() mutable {
        watcher->deleteLater();
        done(watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(m_pool, std::move(work)));
}

} // namespace qm
