#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

namespace qm {

// Runs one piece of blocking work for many callers: a caller that arrives while a run
// is in flight waits for that run and gets its result instead of starting another. A
// caller that arrives after it ended starts a new run, so no result is older than the
// caller. For work that asks the system the same question for every caller (the process
// table, tmux's pane list) and may take long, so a burst of callers costs one run.
template <typename T>
class SharedInFlightRun {
public:
    template <typename Work>
    T run(Work &&work)
    {
        std::unique_lock lock(m_mutex);
        if (const std::shared_ptr<Run> current = m_current) {
            ++m_waiting;
            m_finished.wait(lock, [&] { return current->done; });
            --m_waiting;
            return current->result;
        }
        const auto own = std::make_shared<Run>();
        m_current = own;
        lock.unlock();

        T result = std::forward<Work>(work)();

        lock.lock();
        own->result = result;
        own->done = true;
        m_current.reset();
        m_finished.notify_all();
        return result;
    }

    // Callers waiting for the run in flight.
    int waiting() const
    {
        const std::lock_guard lock(m_mutex);
        return m_waiting;
    }

private:
    struct Run {
        bool done = false;
        T result{};
    };
    mutable std::mutex m_mutex;
    std::condition_variable m_finished;
    std::shared_ptr<Run> m_current;
    int m_waiting = 0;
};

} // namespace qm
