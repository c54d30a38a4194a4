/*
 * Hands out a callable that records each command, may block it, and then answers it from the
 * test's script or runs it. The test's thread and the threads that run commands meet in one Shared
 * block, guarded by its mutex. Each callable owns a share of that block, so it still works after
 * the runner object is gone.
 */
#include "support/scripted_command_runner.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace qm::test {

struct ScriptedCommandRunner::Shared {
    mutable std::mutex lock;
    std::condition_variable released;
    QList<QStringList> calls;
    Answer answer;
    Match held;
    // Grows with each release. A waiting command compares it with the number it saw on arrival, so
    // it leaves even if a new hold() is set before it wakes.
    quint64 releaseGeneration = 0;
    int waiting = 0;
};

ScriptedCommandRunner::ScriptedCommandRunner() : m_shared(std::make_shared<Shared>()) {}

// With both functions cleared, surviving callables run their commands for real.
ScriptedCommandRunner::~ScriptedCommandRunner()
{
    const std::lock_guard lock(m_shared->lock);
    m_shared->held = nullptr;
    m_shared->answer = nullptr;
    ++m_shared->releaseGeneration;
    m_shared->released.notify_all();
}

CommandRunner ScriptedCommandRunner::runner() const
{
    return [shared = m_shared](const QStringList &arguments, double timeout) {
        Answer answer;
        {
            std::unique_lock lock(shared->lock);
            // Recorded before any wait, so calls() and count() already include held commands.
            shared->calls.append(arguments);
            // The match runs under the lock, so it must not call back into this object.
            if (shared->held && shared->held(arguments)) {
                const quint64 generation = shared->releaseGeneration;
                ++shared->waiting;
                shared->released.wait(lock, [&] { return shared->releaseGeneration != generation; });
                --shared->waiting;
            }
            // Read after the wait, so an answer set while the command was held applies to it. The
            // copy lets the answer run without the lock, and so without blocking other commands.
            answer = shared->answer;
        }
        if (answer) {
            if (std::optional<CommandResult> result = answer(arguments))
                return *result;
        }
        return runCommand(arguments, timeout);
    };
}

void ScriptedCommandRunner::setAnswer(Answer answer)
{
    const std::lock_guard lock(m_shared->lock);
    m_shared->answer = std::move(answer);
}

// Replaces the earlier match, but commands already waiting stay until release().
void ScriptedCommandRunner::hold(Match match)
{
    const std::lock_guard lock(m_shared->lock);
    m_shared->held = std::move(match);
}

void ScriptedCommandRunner::release()
{
    const std::lock_guard lock(m_shared->lock);
    m_shared->held = nullptr;
    ++m_shared->releaseGeneration;
    m_shared->released.notify_all();
}

QList<QStringList> ScriptedCommandRunner::calls() const
{
    const std::lock_guard lock(m_shared->lock);
    return m_shared->calls;
}

int ScriptedCommandRunner::count(const Match &match) const
{
    const std::lock_guard lock(m_shared->lock);
    return int(std::count_if(m_shared->calls.begin(), m_shared->calls.end(), match));
}

// Right after release() this may still be above zero, since each command lowers it only once its
// thread wakes.
int ScriptedCommandRunner::heldCount() const
{
    const std::lock_guard lock(m_shared->lock);
    return m_shared->waiting;
}

ScriptedCommandRunner::Match ScriptedCommandRunner::startsWith(const QStringList &prefix)
{
    // A list shorter than the prefix gives a shorter mid() and does not match; an empty prefix
    // matches every command.
    return [prefix](const QStringList &arguments) { return arguments.mid(0, prefix.size()) == prefix; };
}

} // namespace qm::test
