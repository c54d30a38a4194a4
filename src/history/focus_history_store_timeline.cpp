#include "history/focus_history_store.h"

#include "writable/project_local_state.h"

namespace qm {

QHash<QString, const FocusSnapshot *> FocusHistoryStore::timelineBaselineSnapshotsBySpanID() const
{
    // The latest known state per project key; a span's identifier key is tried before
    // its path key, so a project with an id is compared with its own earlier spans even
    // when a span in between had only the same path.
    QHash<QString, const FocusSnapshot *> latestByKey;
    QHash<QString, const FocusSnapshot *> baselines;
    baselines.reserve(m_spans.size());
    for (qsizetype i = 0; i < m_spans.size(); ++i) {
        const FocusSpan &span = m_spans[i];
        const SpanKeys &projectKeys = m_spanKeys[i];
        QStringList keys;
        if (projectKeys.projectID)
            keys.append(QStringLiteral("id:") + *projectKeys.projectID);
        if (projectKeys.path)
            keys.append(QStringLiteral("path:") + *projectKeys.path);
        if (keys.isEmpty())
            keys.append(QStringLiteral("unknown"));
        for (const QString &key : keys) {
            if (const auto found = latestByKey.constFind(key); found != latestByKey.constEnd()) {
                baselines.insert(span.id, *found);
                break;
            }
        }
        const FocusSnapshot *finalState = span.endSnapshot ? &*span.endSnapshot : &span.startSnapshot;
        for (const QString &key : keys)
            latestByKey.insert(key, finalState);
    }
    return baselines;
}

std::optional<HistoryTimelineEntry> FocusHistoryStore::timelineEntry(
    const FocusSpan &span, const SpanKeys &keys, const FocusSnapshot *baseline,
    const std::optional<QString> &trackedProjectID, const std::optional<QString> &trackedProjectPath,
    const std::optional<QSet<FocusSourceKind>> &sources) const
{
    const FocusSnapshot &start = span.startSnapshot;
    if (sources && !sources->contains(start.focusSource))
        return std::nullopt;
    if ((trackedProjectID || trackedProjectPath) && !matchesKeys(keys, trackedProjectID, trackedProjectPath))
        return std::nullopt;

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
        e.toolActivities = toolActivityDiff(start.toolActivities, baseline->toolActivities, 12);
        e.gitActivities = gitActivityDiff(start.gitActivities, baseline->gitActivities, 16);
        e.commitActivities = commitActivityDiff(start.commitActivities, baseline->commitActivities, 12);
        e.processStarted = processActivityDiff(start.processActivities, baseline->processActivities, 8);
        e.processStopped = processActivityDiff(baseline->processActivities, start.processActivities, 8);
        e.goalActivities = goalActivityDiff(start.goalActivities, baseline->goalActivities, 8);
        QStringList toolNames;
        for (const FocusToolActivity &activity : std::as_const(e.toolActivities))
            toolNames.append(activity.toolName);
        QStringList fileNames;
        for (const FocusGitActivity &activity : std::as_const(e.gitActivities))
            fileNames.append(activity.fileName);
        e.todoHighlights = highlightValues(start.openTodoTitles, baseline->openTodoTitles, {}, 3);
        e.toolHighlights = highlightValues(start.recentToolNames, baseline->recentToolNames, toolNames, 3);
        e.gitHighlights = highlightValues(start.changedGitFiles, baseline->changedGitFiles, fileNames, 3);
    } else if (start.goalActivities) {
        // The first span of a project still shows the goals it began with.
        e.goalActivities = start.goalActivities->mid(0, 8);
    }
    e.toolCallDelta = e.toolActivities.size();
    e.agentTodoDelta = e.todoHighlights.size();
    e.gitStatusDelta = e.gitActivities.size();
    e.commitDelta = e.commitActivities.size();
    e.processChangeDelta = e.processStarted.size() + e.processStopped.size();
    e.goalDelta = e.goalActivities.size();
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
    const QHash<QString, const FocusSnapshot *> baselines = timelineBaselineSnapshotsBySpanID();

    for (qsizetype i = m_spans.size() - 1; i >= 0; --i) {
        const FocusSpan &span = m_spans[i];
        // The interval test needs only the span's times, so it runs before the row is built.
        if (within && !(span.startedAt < within->end && span.endedAt.value_or(now) >= within->start))
            continue;
        auto row = timelineEntry(span, m_spanKeys[i], baselines.value(span.id, nullptr), trackedID, trackedPath, sources);
        if (!row)
            continue;
        rows.append(std::move(*row));
        if (limit && rows.size() >= *limit)
            break;
    }
    std::stable_sort(rows.begin(), rows.end(), [](const HistoryTimelineEntry &a, const HistoryTimelineEntry &b) {
        if (a.startedAt != b.startedAt)
            return a.startedAt > b.startedAt;
        return a.id > b.id;
    });
    return rows;
}

} // namespace qm
