// The cross-project activity the store keeps: live session summaries, daily focus
// records, repository activity and the project rows built from them. Each operation
// throttles its unforced calls, since the session panes change at every poll.

#include "store/sidebar_store.h"

#include "history/focus_history_store.h"

namespace qm {

namespace {

bool isWithin(const std::optional<Date> &last, Date now, double interval)
{
    return last && now.secondsSince(*last) < interval;
}

} // namespace

void SidebarStore::refreshGlobalGitActivity(const std::optional<GlobalGitActivityDateRange> &dateRange,
                                            const QString &dateRangeLabel, bool forceRefresh,
                                            GlobalGitActivityRefreshSource source)
{
    if (m_state.isDemoModeEnabled || m_state.globalGitIsRefreshing)
        return;
    const Date current = now();
    if (source == GlobalGitActivityRefreshSource::sessionPanes && !forceRefresh) {
        if (isWithin(m_state.lastGlobalGitActivityRefreshRequestAt, current,
                     globalGitActivitySessionPaneRefreshInterval))
            return;
        assign<Field::LastGlobalGitActivityRefreshRequestAt>(current);
    }
    assign<Field::GlobalGitActivityDateRange>(dateRange.value_or(GlobalGitActivityDateRange::today(current)));
    assign<Field::GlobalGitActivityDateRangeLabel>(dateRangeLabel);
    // TODO: the range's daily records and the background repository scan, whose
    // results fill the repository fields and the project rows.
}

void SidebarStore::syncGlobalSessionFocusSummaries(bool force)
{
    const Date current = now();
    if (!force && isWithin(m_state.lastGlobalSessionFocusSummarySyncAt, current, globalSessionFocusSummarySyncInterval))
        return;
    assign<Field::LastGlobalSessionFocusSummarySyncAt>(current);
    assign<Field::GlobalSessionFocusSummaries>(m_focusHistoryStore->recentSessionSummaries(m_state.tmuxSessionPanes, 24));
    // TODO: the daily records of globalGitActivityDateRange.
    recomputeGlobalProjectActivities(force);
}

void SidebarStore::recomputeGlobalProjectActivities(bool force)
{
    const Date current = now();
    if (!force && isWithin(m_state.lastGlobalProjectActivityRecomputeAt, current, globalProjectActivityRecomputeInterval))
        return;
    assign<Field::LastGlobalProjectActivityRecomputeAt>(current);
    // TODO: rebuild globalProjectActivities from the repository activity, the daily
    // records and the session summaries (matched with deepestContainingPath and
    // matchedGlobalProjectPath).
}

} // namespace qm
