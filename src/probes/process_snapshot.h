#pragma once

// The process table, taken with `ps` and shared for a few seconds by every probe that
// asks which coding agent runs below a tmux pane.

#include "models/detected_binary.h"
#include "probes/command_runner.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QStringView>

#include <chrono>
#include <mutex>
#include <optional>

namespace qm {

struct ProcessEntry {
    qint32 pid = 0;
    qint32 parentPID = 0;
    QString command; // the full command line as ps prints it

    bool operator==(const ProcessEntry &) const = default;
};

class ProcessSnapshot {
public:
    // Parses `ps -axo pid=,ppid=,command=` output; nullopt when no line gives an entry.
    static std::optional<ProcessSnapshot> fromOutput(QStringView output);

    const QHash<qint32, ProcessEntry> &entriesByPID() const { return m_entriesByPID; }
    // Children of each parent in the order ps listed them.
    const QHash<qint32, QList<ProcessEntry>> &childrenByParentPID() const { return m_childrenByParentPID; }

    // Command lines of every descendant of `pid`, children first, then grandchildren,
    // each generation in ps order. `pid` itself need not be in the table.
    QStringList descendantCommands(qint32 pid) const;

private:
    QHash<qint32, ProcessEntry> m_entriesByPID;
    QHash<qint32, QList<ProcessEntry>> m_childrenByParentPID;
};

// Holds the last snapshot so that one `ps` run serves every detection of a poll.
class ProcessSnapshotCache {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds maximumAge{4000};

    // The cached snapshot when it was taken less than four seconds before `now`, else
    // a fresh one (stored, also when `ps` gave nothing, so a failure is not reused).
    // The lock is not held while `ps` runs.
    std::optional<ProcessSnapshot> snapshot(Clock::time_point now, const CommandRunner &run = runCommand);

private:
    std::mutex m_lock;
    std::optional<ProcessSnapshot> m_cachedSnapshot;
    std::optional<Clock::time_point> m_cachedAt;
};

// The one cache of the process.
ProcessSnapshotCache &processSnapshotCache();

// `processSnapshotCache().snapshot(now)`.
std::optional<ProcessSnapshot> cachedProcessSnapshot(const CommandRunner &run = runCommand);

// The agent a pane runs: named by its command, else by its process's command line,
// else by the nearest descendant that names one; `unknown` otherwise.
DetectedBinary detectBinary(QStringView command, std::optional<qint32> pid,
                            const std::optional<ProcessSnapshot> &processSnapshot);

} // namespace qm
