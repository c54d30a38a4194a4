#include "history/focus_history_store.h"

#include "writable/project_local_state.h"

#include <QtCore/QtNumeric>
#include <algorithm>
#include <limits>

namespace qm {

namespace {

const FocusSnapshot &baselineOf(const FocusSpan &span)
{
    return span.endSnapshot ? *span.endSnapshot : *span.startSnapshot;
}

qint64 sumOrMax(qint64 a, qint64 b)
{
    qint64 sum = 0;
    return qAddOverflow(a, b, &sum) ? std::numeric_limits<qint64>::max() : sum;
}

struct LineCounts {
    qint64 added = 0;
    qint64 removed = 0;
};

// What a file listed in both snapshots under the same status line gained since, when its
// added or removed counts moved. Added lines that left the diff were removed, removed
// lines that came back were added; a file whose counts one side does not know has
// nothing to compare.
std::optional<LineCounts> linesMovedSince(const FocusGitActivity &current, const FocusGitActivity &baseline)
{
    const auto known = [](const FocusGitActivity &a) { return a.additions || a.deletions; };
    if (!known(current) || !known(baseline))
        return std::nullopt;
    // Counts from a stored record are not trusted to be sane: none below 0, no overflow.
    const auto count = [](const std::optional<qint64> &value) { return std::max<qint64>(value.value_or(0), 0); };
    const qint64 added = count(current.additions) - count(baseline.additions);
    const qint64 removed = count(current.deletions) - count(baseline.deletions);
    if (added == 0 && removed == 0)
        return std::nullopt;
    return LineCounts{sumOrMax(std::max<qint64>(added, 0), std::max<qint64>(-removed, 0)),
                      sumOrMax(std::max<qint64>(removed, 0), std::max<qint64>(-added, 0))};
}

// The file changes of the current snapshot that are new by id, and those that keep
// their id but whose line counts moved (a file that stays modified keeps its status
// line through every edit), in the current snapshot's order.
QList<FocusGitActivity> gitChanges(const std::optional<QList<FocusGitActivity>> &current,
                                   const std::optional<QList<FocusGitActivity>> &baseline, int limit)
{
    QList<FocusGitActivity> result;
    if (!current || limit <= 0)
        return result;
    // A snapshot holds a few dozen files at most: a search beats hashing them.
    const auto earlier = [&baseline](const QString &id) -> const FocusGitActivity * {
        if (!baseline)
            return nullptr;
        const auto found = std::find_if(baseline->cbegin(), baseline->cend(),
                                        [&id](const FocusGitActivity &b) { return b.id == id; });
        return found == baseline->cend() ? nullptr : &*found;
    };
    for (const FocusGitActivity &activity : *current) {
        if (result.size() >= limit)
            break;
        const FocusGitActivity *before = earlier(activity.id);
        if (!before)
            result.append(activity);
        else if (const std::optional<LineCounts> moved = linesMovedSince(activity, *before)) {
            FocusGitActivity changed = activity;
            changed.additions = moved->added;
            changed.deletions = moved->removed;
            result.append(std::move(changed));
        }
    }
    return result;
}

// The lists, highlights and counts shared by the summary and the history entry.
struct Delta {
    QList<FocusToolActivity> toolActivities;
    QList<FocusGitActivity> gitActivities;
    QList<FocusCommitActivity> commitActivities;
    QList<FocusProcessActivity> processStarted;
    QList<FocusProcessActivity> processStopped;
    QStringList todoHighlights;
    QStringList toolHighlights;
    QStringList gitHighlights;
};

Delta deltaBetween(const FocusSnapshot &current, const FocusSnapshot &baseline)
{
    Delta d;
    d.toolActivities = FocusHistoryStore::toolActivityDiff(current.toolActivities, baseline.toolActivities, 12);
    d.gitActivities = gitChanges(current.gitActivities, baseline.gitActivities, 16);
    d.commitActivities = FocusHistoryStore::commitActivityDiff(current.commitActivities, baseline.commitActivities, 12);
    d.processStarted = FocusHistoryStore::processActivityDiff(current.processActivities, baseline.processActivities, 8);
    d.processStopped = FocusHistoryStore::processActivityDiff(baseline.processActivities, current.processActivities, 8);
    QStringList toolNames;
    for (const FocusToolActivity &activity : std::as_const(d.toolActivities))
        toolNames.append(activity.toolName);
    QStringList fileNames;
    for (const FocusGitActivity &activity : std::as_const(d.gitActivities))
        fileNames.append(activity.fileName);
    d.todoHighlights = FocusHistoryStore::highlightValues(current.openTodoTitles, baseline.openTodoTitles, {}, 3);
    d.toolHighlights = FocusHistoryStore::highlightValues(current.recentToolNames, baseline.recentToolNames, toolNames, 3);
    d.gitHighlights = FocusHistoryStore::highlightValues(current.changedGitFiles, baseline.changedGitFiles, fileNames, 3);
    return d;
}

template <typename Record>
void fill(Record &record, Delta delta)
{
    record.toolCallDelta = delta.toolActivities.size();
    record.agentTodoDelta = delta.todoHighlights.size();
    record.gitStatusDelta = delta.gitActivities.size();
    record.commitDelta = delta.commitActivities.size();
    record.processChangeDelta = delta.processStarted.size() + delta.processStopped.size();
    record.toolActivities = std::move(delta.toolActivities);
    record.gitActivities = std::move(delta.gitActivities);
    record.commitActivities = std::move(delta.commitActivities);
    record.processStarted = std::move(delta.processStarted);
    record.processStopped = std::move(delta.processStopped);
    record.todoHighlights = std::move(delta.todoHighlights);
    record.toolHighlights = std::move(delta.toolHighlights);
    record.gitHighlights = std::move(delta.gitHighlights);
}

} // namespace

QStringList FocusHistoryStore::highlightValues(const std::optional<QStringList> &current,
                                               const std::optional<QStringList> &baseline,
                                               const QStringList &fallback, int limit)
{
    // A few values each: a list of the baseline's forms beats hashing them.
    QStringList known;
    if (baseline) {
        known.reserve(baseline->size());
        for (const QString &value : *baseline)
            known.append(value.trimmed().toLower());
    }
    QStringList kept;
    if (current) {
        for (const QString &value : *current) {
            if (!known.contains(value.trimmed().toLower()))
                kept.append(value);
        }
    }
    const QStringList &source = kept.isEmpty() ? fallback : kept;
    return source.mid(0, std::max(limit, 0));
}

SinceLastFocusSummary FocusHistoryStore::summary(const FocusSnapshot &current, const FocusSpan &since, Date now,
                                                 std::optional<Date> currentFocusedAt)
{
    const FocusSnapshot &baseline = baselineOf(since);
    SinceLastFocusSummary s;
    fill(s, deltaBetween(current, baseline));
    if (since.endedAt)
        s.timeAway = std::max(0.0, now.secondsSince(*since.endedAt));
    s.focusSource = current.focusSource;
    s.focusIdentifier = current.focusIdentifier;
    s.currentFocusTitle = current.focusTitle;
    s.projectPath = current.projectPath;
    s.projectID = current.projectID;
    s.paneID = current.paneID;
    s.previousFocusTitle = baseline.focusTitle;
    s.previousSessionName = baseline.sessionName;
    s.previousWindowIndex = baseline.windowIndex;
    s.previousPaneIndex = baseline.paneIndex;
    s.lastFocusedAt = since.startedAt;
    s.lastUnfocusedAt = since.endedAt;
    s.currentFocusedAt = currentFocusedAt;
    return s;
}

SinceLastFocusHistoryEntry FocusHistoryStore::historyEntry(const FocusSpan &span, const FocusSpan &previousSpan)
{
    const FocusSnapshot &current = *span.startSnapshot;
    const FocusSnapshot &baseline = baselineOf(previousSpan);
    SinceLastFocusHistoryEntry e;
    fill(e, deltaBetween(current, baseline));
    if (previousSpan.endedAt)
        e.timeAway = std::max(0.0, span.startedAt.secondsSince(*previousSpan.endedAt));
    e.id = span.id;
    e.focusedAt = span.startedAt;
    e.previousUnfocusedAt = previousSpan.endedAt;
    e.enteredBecause = span.enteredBecause;
    e.focusSource = current.focusSource;
    e.focusIdentifier = current.focusIdentifier;
    e.currentFocusTitle = current.focusTitle;
    e.projectPath = current.projectPath;
    e.projectID = current.projectID;
    e.paneID = current.paneID;
    e.currentSessionName = current.sessionName;
    e.currentWindowIndex = current.windowIndex;
    e.currentPaneIndex = current.paneIndex;
    e.currentPath = current.currentPath;
    e.currentCommand = current.currentCommand;
    e.previousFocusTitle = baseline.focusTitle;
    e.previousSessionName = baseline.sessionName;
    e.previousWindowIndex = baseline.windowIndex;
    e.previousPaneIndex = baseline.paneIndex;
    return e;
}

std::optional<SinceLastFocusSummary> FocusHistoryStore::latestSummary(const FocusSnapshot &snapshot, Date now,
                                                                      std::optional<Date> currentFocusedAt)
{
    std::optional<QString> trackedID = normalizedProjectID(snapshot.projectID);
    if (!trackedID)
        trackedID = ProjectLocalState::currentProjectID(snapshot.projectPath);
    const std::optional<QString> trackedPath = resolveTrackedProjectPath(snapshot.projectPath, trackedProjectPaths());
    if (!mayHoldProject(trackedID, trackedPath))
        return std::nullopt;
    for (qsizetype i = m_spans.size() - 1; i >= 0; --i) {
        if (m_spans[i].isOpen() || !matchesKeys(m_spanKeys[i], trackedID, trackedPath))
            continue;
        return summary(snapshot, m_spans[i], now, currentFocusedAt);
    }
    return std::nullopt;
}

std::optional<SinceLastFocusSummary> FocusHistoryStore::summary(const QString &sinceFocusSpanID, Date now)
{
    syncFromDatabaseIfChanged();
    if (m_spans.isEmpty() || !m_spans.last().isOpen())
        return std::nullopt;
    const QString id = normalizedUuidString(sinceFocusSpanID).value_or(sinceFocusSpanID);
    const qsizetype last = m_spans.size() - 1;
    // Ids are unique, and the focus a user compares against is a recent one: walking
    // back finds it after a few spans rather than after the whole history.
    for (qsizetype i = last; i >= 0; --i) {
        if (m_spans[i].id != id)
            continue;
        if (m_spans[i].isOpen() || !sameTrackedProject(m_spanKeys[i], m_spanKeys[last]))
            return std::nullopt;
        return summary(m_spans[last].startSnapshot, m_spans[i], now, m_spans[last].startedAt);
    }
    return std::nullopt;
}

QList<SinceLastFocusHistoryEntry> FocusHistoryStore::recentHistory(const std::optional<QString> &projectPath, int limit)
{
    syncFromDatabaseIfChanged();
    QList<SinceLastFocusHistoryEntry> entries;
    const std::optional<QString> trackedID = ProjectLocalState::currentProjectID(projectPath);
    const std::optional<QString> trackedPath = resolveTrackedProjectPath(projectPath, trackedProjectPaths());
    if ((!trackedID && !trackedPath) || limit <= 0 || !mayHoldProject(trackedID, trackedPath))
        return entries;
    const auto previousMatch = [&](qsizetype before) -> qsizetype {
        for (qsizetype i = before - 1; i >= 0; --i) {
            if (!m_spans[i].isOpen() && matchesKeys(m_spanKeys[i], trackedID, trackedPath))
                return i;
        }
        return -1;
    };
    // Each return's earlier span is the next return to describe, so one walk suffices.
    qsizetype later = previousMatch(m_spans.size());
    while (later >= 0 && entries.size() < limit) {
        const qsizetype earlier = previousMatch(later);
        if (earlier < 0)
            break;
        entries.append(historyEntry(m_spans[later], m_spans[earlier]));
        later = earlier;
    }
    return entries;
}

} // namespace qm
