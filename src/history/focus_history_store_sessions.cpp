/*
 * Links session panes to the recorded focus spans and builds one summary for each pane. A pane
 * leads to its newest span, that span to the closed one before it in the same project, and
 * historyEntry turns the two into time away and changes. m_spans and m_spanKeys run in parallel,
 * oldest first, so one index serves both.
 */
#include "history/focus_history_store.h"

namespace qm {

std::optional<qsizetype> FocusHistoryStore::matchingSpanIndex(const SessionPaneEntry &pane) const
{
    // Backwards, so the newest span wins when a pane was focused more than once.
    for (qsizetype i = m_spans.size() - 1; i >= 0; --i) {
        const FocusSnapshot &start = m_spans[i].startSnapshot;
        if (start.paneID && *start.paneID == pane.paneID)
            return i;
        // Pane ids are not kept across tmux server restarts; the coordinates still match.
        if (start.sessionName && start.windowIndex && start.paneIndex && *start.sessionName == pane.sessionName
            && *start.windowIndex == pane.windowIndex && *start.paneIndex == pane.paneIndex)
            return i;
    }
    return std::nullopt;
}

std::optional<qsizetype> FocusHistoryStore::previousSpanIndex(qsizetype before, const FocusSnapshot &matching) const
{
    const SpanKeys keys = keysFor(matching);
    // The search starts below `before`, so a span is never its own predecessor, and a value past
    // the end is cut to the list's size.
    for (qsizetype i = std::min(before, m_spans.size()) - 1; i >= 0; --i) {
        if (!m_spans[i].isOpen() && sameTrackedProject(m_spanKeys[i], keys))
            return i;
    }
    return std::nullopt;
}

QList<SessionFocusSummary> FocusHistoryStore::recentSessionSummaries(const QList<SessionPaneEntry> &panes, int limit)
{
    syncFromDatabaseIfChanged();
    QList<SessionFocusSummary> summaries;
    summaries.reserve(panes.size());
    for (const SessionPaneEntry &pane : panes) {
        SessionFocusSummary summary{pane.sessionName, pane.windowIndex,    pane.paneIndex,     pane.paneID,
                                    pane.currentPath, pane.currentCommand, pane.detectedBinary};
        // A pane with no recorded span keeps just its own details; one with no earlier span still
        // gets its focus times.
        if (const auto index = matchingSpanIndex(pane)) {
            const FocusSpan &span = m_spans[*index];
            summary.lastFocusedAt = span.startedAt;
            summary.lastUnfocusedAt = span.endedAt;
            if (const auto previous = previousSpanIndex(*index, span.startSnapshot)) {
                const SinceLastFocusHistoryEntry entry = historyEntry(span, m_spans[*previous]);
                summary.timeAway = entry.timeAway;
                summary.toolCallDelta = entry.toolCallDelta;
                summary.agentTodoDelta = entry.agentTodoDelta;
                summary.gitStatusDelta = entry.gitStatusDelta;
                summary.processChangeDelta = entry.processChangeDelta;
                summary.toolHighlights = entry.toolHighlights;
                summary.todoHighlights = entry.todoHighlights;
                summary.gitHighlights = entry.gitHighlights;
            }
        }
        summaries.append(std::move(summary));
    }

    const auto paneText = [](const SessionFocusSummary &s) {
        return s.sessionName + u':' + s.windowIndex + u'.' + s.paneIndex;
    };
    std::stable_sort(summaries.begin(), summaries.end(), [&](const SessionFocusSummary &a, const SessionFocusSummary &b) {
        // Newest focus first; panes without a recorded focus follow, ordered by their text.
        if (a.lastFocusedAt && b.lastFocusedAt)
            return *a.lastFocusedAt > *b.lastFocusedAt;
        if (a.lastFocusedAt || b.lastFocusedAt)
            return a.lastFocusedAt.has_value();
        // Plain text order, not numeric: window "10" sorts before "2".
        return paneText(a) < paneText(b);
    });
    // The cut comes after the sort, so the most recently focused panes are kept; a negative limit
    // leaves none.
    if (summaries.size() > limit)
        summaries.resize(std::max(limit, 0));
    return summaries;
}

} // namespace qm
