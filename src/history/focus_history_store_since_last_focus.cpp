/*
 * Describes what changed in a project between leaving it and coming back. A summary compares a
 * current snapshot with an earlier span, and a history entry compares a span's start with the span
 * before it; both take the earlier span's last known state as baseline and let FocusSnapshotDelta
 * fill in the changes. The lookups walk m_spans from the newest back and accept closed spans of
 * the same project as the earlier side.
 */
#include "history/focus_history_store.h"

#include "history/focus_snapshot_delta.h"
#include "writable/project_local_state.h"

#include <algorithm>

namespace qm {

namespace {

// Falls back to the start when no end snapshot was recorded, so there is a state to compare with.
const FocusSnapshot &baselineOf(const FocusSpan &span)
{
    return span.endSnapshot ? *span.endSnapshot : *span.startSnapshot;
}

} // namespace

// Returns the values the baseline lacks, compared without case or outer blanks but handed back as
// written: against "Run tests", the values " run TESTS" and "Ship" leave "Ship". Repeats within
// the current list stay.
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
    // The fallback also serves when there is no current list at all.
    const QStringList &source = kept.isEmpty() ? fallback : kept;
    return source.mid(0, std::max(limit, 0));
}

SinceLastFocusSummary FocusHistoryStore::summary(const FocusSnapshot &current, const FocusSpan &since, Date now,
                                                 std::optional<Date> currentFocusedAt)
{
    const FocusSnapshot &baseline = baselineOf(since);
    SinceLastFocusSummary s;
    FocusSnapshotDelta::between(current, baseline).moveInto(s);
    // Stays unset while the earlier span has no end; a clock that went back gives 0, not a
    // negative time.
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

// Counts the time away up to the span's start, not up to now: an end at 100 and a return at 160
// give 60 seconds. The current side is the start snapshot, so what happened during the span itself
// is left out.
SinceLastFocusHistoryEntry FocusHistoryStore::historyEntry(const FocusSpan &span, const FocusSpan &previousSpan)
{
    const FocusSnapshot &current = *span.startSnapshot;
    const FocusSnapshot &baseline = baselineOf(previousSpan);
    SinceLastFocusHistoryEntry e;
    FocusSnapshotDelta::between(current, baseline).moveInto(e);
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

// The snapshot's own id goes before the one looked up from its path. The newest closed span that
// matches is the answer; a span still open is passed over, as it has not been left yet.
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
    // The last span stands for the present focus and has to be open; otherwise there is no current
    // side to compare.
    if (m_spans.isEmpty() || !m_spans.last().isOpen())
        return std::nullopt;
    const QString id = normalizedUuidString(sinceFocusSpanID).value_or(sinceFocusSpanID);
    const qsizetype last = m_spans.size() - 1;
    // Ids are unique, and the focus a user compares against is a recent one: walking
    // back finds it after a few spans rather than after the whole history.
    for (qsizetype i = last; i >= 0; --i) {
        if (m_spans[i].id != id)
            continue;
        // The last span is open and so is rejected here as its own baseline. A rejected hit ends
        // the search, as no other span can have this id.
        if (m_spans[i].isOpen() || !sameTrackedProject(m_spanKeys[i], m_spanKeys[last]))
            return std::nullopt;
        return summary(m_spans[last].startSnapshot, m_spans[i], now, m_spans[last].startedAt);
    }
    return std::nullopt;
}

// Pairs neighbouring closed spans of one project: matches at indexes 9, 5 and 2 give the entries 9
// against 5 and 5 against 2, newest first. The oldest match gets no entry, having nothing before
// it.
QList<SinceLastFocusHistoryEntry> FocusHistoryStore::recentHistory(const std::optional<QString> &projectPath, int limit)
{
    syncFromDatabaseIfChanged();
    QList<SinceLastFocusHistoryEntry> entries;
    const std::optional<QString> trackedID = ProjectLocalState::currentProjectID(projectPath);
    const std::optional<QString> trackedPath = resolveTrackedProjectPath(projectPath, trackedProjectPaths());
    // With neither id nor path no project is meant, and matchesKeys would then accept any span
    // that has no path.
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
