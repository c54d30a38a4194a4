/*
 * Keeps pending calls in scheduling order and searches for the earliest, so time passes only
 * inside advanceTo().
 */
#include "support/manual_scheduler.h"

#include <algorithm>

namespace qm::test {

Scheduler::CallID ManualScheduler::callAfter(std::chrono::milliseconds delay, std::function<void()> call)
{
    const CallID id = ++m_lastID;
    m_calls.append({id, m_now + double(delay.count()) / 1000.0, std::move(call)});
    return id;
}

void ManualScheduler::cancel(CallID id)
{
    m_calls.removeIf([id](const Call &call) { return call.id == id; });
}

std::optional<double> ManualScheduler::nextDueTime() const
{
    if (m_calls.isEmpty())
        return std::nullopt;
    return std::min_element(m_calls.cbegin(), m_calls.cend(),
                            [](const Call &a, const Call &b) { return a.due < b.due || (a.due == b.due && a.id < b.id); })
        ->due;
}

void ManualScheduler::advanceTo(double time)
{
    // A tolerance for the sums of decimal delays.
    constexpr double epsilon = 1e-9;
    // Searches anew each round, because a call may schedule or cancel others; one it adds that is
    // due by `time` still runs in this advance.
    while (true) {
        auto next = std::min_element(m_calls.begin(), m_calls.end(), [](const Call &a, const Call &b) {
            return a.due < b.due || (a.due == b.due && a.id < b.id);
        });
        // As doubles, 0.1 + 0.2 slightly exceeds 0.3; the tolerance still runs such a call at 0.3.
        if (next == m_calls.end() || next->due > time + epsilon)
            break;
        m_now = std::max(m_now, next->due);
        // Taken out of the list before it runs, since the call may change m_calls and leave `next`
        // dangling.
        const std::function<void()> call = std::move(next->call);
        m_calls.erase(next);
        call();
    }
    m_now = std::max(m_now, time);
}

} // namespace qm::test
