#pragma once

// The exclusive lock that makes one sidebar application per user and home folder. The
// launch that takes it holds it for as long as the process lives; the system lets it
// go however the process ends, so a crash never leaves a stale lock. Unlike listening
// on the instance channel, taking it is one atomic step: of launches at the same
// instant exactly one gets it.

#include <QtCore/QString>

namespace qm {

class RunningInstanceLock {
public:
    enum class State {
        held,          // this process is the one
        heldElsewhere, // another live process holds it
        unavailable,   // no lock file could be made or locked here (reason in `failure()`)
    };

    // `~/.quillmarsh/sidebar.lock`.
    static QString defaultLockPath();

    // Tries at once, without waiting; the folder is made when it is missing.
    explicit RunningInstanceLock(const QString &path);
    ~RunningInstanceLock();
    RunningInstanceLock(const RunningInstanceLock &) = delete;
    RunningInstanceLock &operator=(const RunningInstanceLock &) = delete;

    State state() const { return m_state; }
    const QString &failure() const { return m_failure; }

private:
    int m_descriptor = -1;
    State m_state = State::unavailable;
    QString m_failure;
};

} // namespace qm
