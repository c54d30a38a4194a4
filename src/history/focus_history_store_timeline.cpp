#include "history/focus_history_store.h"

#include "history/focus_snapshot_delta.h"
#include "writable/project_local_state.h"

namespace qm {

QList<const FocusSnapshot *> FocusHistoryStore::timelineBaselines(const QList<qsizetype> &indices) const
{
    // A span's baseline is the last state of the latest earlier span of the same project:
    // one with the same project id when an earlier span has it, else one with the same
    // path, else (for a span with neither) the latest span with neither. Walking back from
    // the newest wanted span, each waits on its keys until an earlier span answers it, so
    // the walk goes only as far back as the wanted spans' projects were last seen.
    QList<const FocusSnapshot *> baselines(indices.size(), nullptr);
    QList<bool> settled(indices.size(), false);
    QHash<QString, QList<qsizetype>> waitingOnID;
    QHash<QString, QList<qsizetype>> waitingOnPath;
    QList<qsizetype> waitingOnNeither;
    qsizetype unsettled = 0;
    qsizetype next = 0; // the next wanted span to start waiting
    auto finalState = [this](qsizetype i) {
        const FocusSpan &span = m_spans[i];
        return span.endSnapshot ? &*span.endSnapshot : &*span.startSnapshot;
    };
    auto settle = [&](qsizetype w, const FocusSnapshot *baseline) {
        if (settled[w])
            return;
        baselines[w] = baseline;
        settled[w] = true;
        --unsettled;
    };

    for (qsizetype j = indices.isEmpty() ? -1 : indices.first() - 1; j >= 0; --j) {
        for (; next < indices.size() && indices[next] > j; ++next) {
            const SpanKeys &keys = m_spanKeys[indices[next]];
            ++unsettled;
            if (keys.projectID)
                waitingOnID[*keys.projectID].append(next);
            if (keys.path)
                waitingOnPath[*keys.path].append(next);
            if (!keys.projectID && !keys.path)
                waitingOnNeither.append(next);
        }
        if (unsettled == 0) {
            if (next == indices.size())
                break;
            continue;
        }
        const SpanKeys &keys = m_spanKeys[j];
        if (keys.projectID && !waitingOnID.isEmpty()) {
            if (auto found = waitingOnID.find(*keys.projectID); found != waitingOnID.end()) {
                for (qsizetype w : std::as_const(*found))
                    settle(w, finalState(j));
                waitingOnID.erase(found);
            }
        }
        if (keys.path && !waitingOnPath.isEmpty()) {
            if (auto found = waitingOnPath.find(*keys.path); found != waitingOnPath.end()) {
                for (qsizetype w : std::as_const(*found)) {
                    if (settled[w])
                        continue;
                    // A span with a project id takes this only when no earlier span has its id.
                    if (m_spanKeys[indices[w]].projectID) {
                        if (!baselines[w])
                            baselines[w] = finalState(j);
                    } else {
                        settle(w, finalState(j));
                    }
                }
                waitingOnPath.erase(found);
            }
        }
        if (!keys.projectID && !keys.path) {
            for (qsizetype w : std::as_const(waitingOnNeither))
                settle(w, finalState(j));
            waitingOnNeither.clear();
        }
    }
    return baselines;
}

HistoryTimelineEntry FocusHistoryStore::timelineEntry(const FocusSpan &span, const FocusSnapshot *baseline)
{
    const FocusSnapshot &start = *span.startSnapshot;
    HistoryTimelineEntry e;
    e.id = span.id;
    e.startedAt = span.startedAt;
    e.endedAt = span.endedAt;
    e.focusSource = start.focusSource;
    e.focusIdentifier = start.focusIdentifier;
    e.appBundleID = start.appBundleID;
    e.focusTitle = start.focusTitle;
    e.projectPath = start.projectPath;
    e.projectID = start.projectID;
    e.paneID = start.paneID;
    e.sessionName = start.sessionName;
    e.windowIndex = start.windowIndex;
    e.paneIndex = start.paneIndex;
    e.currentPath = start.currentPath;
    e.currentCommand = start.currentCommand;
    e.enteredBecause = span.enteredBecause;
    e.endedBecause = span.endedBecause;
    if (baseline) {
        e.previousFocusTitle = baseline->focusTitle;
        FocusSnapshotDelta::between(start, *baseline).moveInto(e);
    } else if (start.goalActivities) {
        // The first span of a project still shows the goals it began with.
        e.goalActivities = start.goalActivities->mid(0, FocusSnapshotDelta::goalLimit);
        e.goalDelta = e.goalActivities.size();
    }
    return e;
}

QList<HistoryTimelineEntry> FocusHistoryStore::timelineEntries(const std::optional<QString> &projectPath,
                                                               const std::optional<QString> &projectID,
                                                               const std::optional<DateInterval> &within,
                                                               const std::optional<QSet<FocusSourceKind>> &sources,
                                                               std::optional<int> limit, Date now)
{
    syncFromDatabaseIfChanged();
    QList<HistoryTimelineEntry> rows;
    if (limit && *limit < 1)
        return rows;
    std::optional<QString> trackedID = normalizedProjectID(projectID);
    if (!trackedID)
        trackedID = ProjectLocalState::currentProjectID(projectPath);
    const std::optional<QString> trackedPath = resolveTrackedProjectPath(projectPath, trackedProjectPaths());
    const bool tracksProject = trackedID || trackedPath;

    // The spans to list, newest first; their rows are built once their baselines are known.
    QList<qsizetype> kept;
    for (qsizetype i = m_spans.size() - 1; i >= 0; --i) {
        const FocusSpan &span = m_spans[i];
        if (within && !(span.startedAt < within->end && span.endedAt.value_or(now) >= within->start))
            continue;
        if (sources && !sources->contains(span.startSnapshot->focusSource))
            continue;
        if (tracksProject && !matchesKeys(m_spanKeys[i], trackedID, trackedPath))
            continue;
        kept.append(i);
        if (limit && kept.size() >= *limit)
            break;
    }
    const QList<const FocusSnapshot *> baselines = timelineBaselines(kept);
    rows.reserve(kept.size());
    for (qsizetype k = 0; k < kept.size(); ++k)
        rows.append(timelineEntry(m_spans[kept[k]], baselines[k]));
    std::stable_sort(rows.begin(), rows.end(), [](const HistoryTimelineEntry &a, const HistoryTimelineEntry &b) {
        if (a.startedAt != b.startedAt)
            return a.startedAt > b.startedAt;
        return a.id > b.id;
    });
    return rows;
}

} // namespace qm
