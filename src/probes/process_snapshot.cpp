/*
 * Reads the process table from ps into two indexes, by pid and by parent, and uses them to tell
 * which agent runs at or below a process. ProcessSnapshotCache keeps the latest table under a
 * mutex and returns copies, so callers read theirs without the lock. detectBinary takes such a
 * table as an argument and never runs ps itself.
 */
#include "probes/process_snapshot.h"

#include "probes/command_output_text.h"
#include "probes/text_lines.h"

#include <QtCore/QSet>

namespace qm {

std::optional<ProcessSnapshot> ProcessSnapshot::fromOutput(QStringView output)
{
    ProcessSnapshot snapshot;
    bool any = false;
    for (const QString &rawLine : splitLines(output)) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty())
            continue;
        // The limit of three keeps the command in one piece: "12 1 node a.js" gives "12", "1" and
        // "node a.js". A line with no command has too few pieces and is skipped.
        const QStringList pieces = CommandOutputText::splitWords(line, 3);
        if (pieces.size() != 3)
            continue;
        const std::optional<qint32> pid = CommandOutputText::parseInt32(pieces[0]);
        const std::optional<qint32> parentPID = CommandOutputText::parseInt32(pieces[1]);
        if (!pid || !parentPID)
            continue;
        const ProcessEntry entry{*pid, *parentPID, pieces[2]};
        snapshot.m_entriesByPID.insert(entry.pid, entry);
        snapshot.m_childrenByParentPID[entry.parentPID].append(entry);
        any = true;
    }
    if (!any)
        return std::nullopt;
    return snapshot;
}

QStringList ProcessSnapshot::descendantCommands(qint32 pid) const
{
    QStringList commands;
    // The list serves as the queue of a breadth-first walk. It grows while it is read, so it is
    // walked by index: an append may move the elements and break iterators.
    QList<qint32> queue{pid};
    // Holding `pid` from the start, the set keeps a process listed as its own parent, or a loop of
    // parents, from repeating forever or listing `pid` itself.
    QSet<qint32> visited{pid};
    for (qsizetype next = 0; next < queue.size(); ++next) {
        const auto children = m_childrenByParentPID.constFind(queue[next]);
        if (children == m_childrenByParentPID.cend())
            continue;
        for (const ProcessEntry &child : *children) {
            if (visited.contains(child.pid))
                continue;
            visited.insert(child.pid);
            commands.append(child.command);
            queue.append(child.pid);
        }
    }
    return commands;
}

std::optional<ProcessSnapshot> ProcessSnapshotCache::snapshot(Clock::time_point now, const CommandRunner &run)
{
    {
        const std::lock_guard<std::mutex> guard(m_lock);
        // A table 3999 ms old is still served, one of 4000 ms is not.
        if (m_cachedSnapshot && m_cachedAt && now - *m_cachedAt < maximumAge)
            return m_cachedSnapshot;
    }
    // The "=" after each column name leaves out ps's heading line. Callers that find the table
    // stale at the same moment may each run ps; the last to finish sets what is cached.
    const CommandResult result = run({QStringLiteral("ps"), QStringLiteral("-axo"), QStringLiteral("pid=,ppid=,command=")}, 2.5);
    std::optional<ProcessSnapshot> fresh;
    if (result.succeeded())
        fresh = ProcessSnapshot::fromOutput(result.stdout);
    const std::lock_guard<std::mutex> guard(m_lock);
    m_cachedSnapshot = fresh;
    // The time is the caller's, from before ps ran, so the run itself counts towards the table's
    // age.
    m_cachedAt = now;
    return fresh;
}

ProcessSnapshotCache &processSnapshotCache()
{
    static ProcessSnapshotCache cache;
    return cache;
}

std::optional<ProcessSnapshot> cachedProcessSnapshot(const CommandRunner &run)
{
    return processSnapshotCache().snapshot(ProcessSnapshotCache::Clock::now(), run);
}

DetectedBinary detectBinary(QStringView command, std::optional<qint32> pid,
                            const std::optional<ProcessSnapshot> &processSnapshot)
{
    if (const auto agent = DetectedBinaryDetection::detect(command))
        return *agent;
    if (!pid || !processSnapshot)
        return DetectedBinary::unknown;
    const auto entry = processSnapshot->entriesByPID().constFind(*pid);
    // A pid missing from the table does not end the search, since its children may still be listed
    // under it.
    if (entry != processSnapshot->entriesByPID().cend()) {
        if (const auto agent = DetectedBinaryDetection::detect(entry->command))
            return *agent;
    }
    for (const QString &descendant : processSnapshot->descendantCommands(*pid)) {
        if (const auto agent = DetectedBinaryDetection::detect(descendant))
            return *agent;
    }
    return DetectedBinary::unknown;
}

} // namespace qm
