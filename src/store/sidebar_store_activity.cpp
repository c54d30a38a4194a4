// The cross-project activity the store keeps: live session summaries, daily focus
// records, repository activity and the project rows built from them. Each operation
// throttles its unforced calls, since the session panes change at every poll.

#include "store/sidebar_store.h"

#include "base/local_calendar.h"
#include "history/focus_history_store.h"
#include "history/global_git_activity_service.h"
#include "models/global_project_choices.h"
#include "store/global_activity_refresh.h"
#include "store/global_project_activities.h"
#include "store/sidebar_store_state.h"

namespace qm {

namespace {

const QString todayLabel = QStringLiteral("today");

bool containsDate(const GlobalGitActivityDateRange &range, Date date)
{
    return range.since <= date && (!range.until || date < *range.until);
}

} // namespace

void SidebarStore::refreshGlobalGitActivity(const std::optional<GlobalGitActivityDateRange> &dateRange,
                                            const QString &dateRangeLabel, bool forceRefresh,
                                            GlobalGitActivityRefreshSource source)
{
    const Operation operation(*this);
    if (m_state->isDemoModeEnabled)
        return;
    GlobalActivityRefresh &refresh = *m_globalActivityRefresh;
    if (refresh.isScanning()) {
        // The latest explicit request runs when the scan ends. Session-pane requests are
        // not kept: they come again within a minute and would override the user's range.
        if (source != GlobalGitActivityRefreshSource::sessionPanes) {
            // "today" is worked out when the request runs, which may be after midnight.
            const bool today = dateRangeLabel == todayLabel;
            refresh.setPendingRequest({today ? std::nullopt : dateRange, dateRangeLabel, forceRefresh, source});
        }
        return;
    }
    const Date current = now();
    if (source == GlobalGitActivityRefreshSource::sessionPanes && !forceRefresh
        && !refresh.gitActivityRequests.admit(current, globalGitActivitySessionPaneRefreshInterval))
        return;

    const GlobalGitActivityDateRange range = dateRange.value_or(GlobalGitActivityDateRange::today(current));
    assign<Field::GlobalGitActivityDateRange>(range);
    assign<Field::GlobalGitActivityDateRangeLabel>(dateRangeLabel);
    refreshDailyProjectActivities(range);

    const QStringList paths = globalGitActivityCandidatePaths(*m_state, currentProjectPath());
    if (paths.isEmpty()) {
        clear<Field::GlobalGitActivityProjects>();
        clear<Field::GlobalGitRecentCommits>();
        assign<Field::GlobalGitStatusText>(QStringLiteral("No repositories in active sessions."));
        clear<Field::GlobalGitLastUpdatedAt>();
        return;
    }
    assign<Field::GlobalGitIsRefreshing>(true);
    // The store's clock is read here, on the main thread.
    refresh.startScan(paths, range, now(), dateRangeLabel, forceRefresh);
}

void SidebarStore::applyGlobalGitActivitySnapshot(const GlobalGitActivitySnapshot &snapshot,
                                                  const QString &dateRangeLabel)
{
    const Operation operation(*this);
    // A scan that was under way when demo mode began brings live values.
    const LiveStateScope live(*this);
    assign<Field::GlobalGitActivityProjects>(snapshot.projects);
    assign<Field::GlobalGitRecentCommits>(snapshot.recentCommits);
    recomputeGlobalProjectActivities(true);
    assign<Field::GlobalGitLastUpdatedAt>(snapshot.generatedAt);
    assign<Field::GlobalGitIsRefreshing>(false);
    assign<Field::GlobalGitStatusText>(globalGitActivityStatusText(snapshot, dateRangeLabel));

    if (const std::optional<GlobalActivityRefresh::Request> pending = m_globalActivityRefresh->takePendingRequest())
        refreshGlobalGitActivity(pending->dateRange, pending->dateRangeLabel, pending->forceRefresh, pending->source);
}

void SidebarStore::refreshGlobalGitActivityForSessionPanes()
{
    // The period shown stays: a view of yesterday or of seven days asks for that period
    // again, worked out for now, instead of being filled with today's activity.
    const std::optional<GlobalProjectDateRange> shown =
        globalProjectDateRangeFromLabel(m_state->globalGitActivityDateRangeLabel);
    if (!shown || *shown == GlobalProjectDateRange::today) {
        refreshGlobalGitActivity(std::nullopt, todayLabel, false, GlobalGitActivityRefreshSource::sessionPanes);
        return;
    }
    refreshGlobalGitActivity(gitDateRange(*shown, now().toDateTime()), dateRangeLabel(*shown), false,
                             GlobalGitActivityRefreshSource::sessionPanes);
}

bool SidebarStore::hasPendingGlobalGitActivityRequest() const
{
    return m_globalActivityRefresh->hasPendingRequest();
}

bool SidebarStore::isRefreshingGlobalGitActivity(const QString &dateRangeLabel) const
{
    const GlobalActivityRefresh &refresh = *m_globalActivityRefresh;
    if (m_state->isDemoModeEnabled || !refresh.isScanning())
        return false;
    // The waiting request runs last, so its rows are the ones that stay.
    if (const std::optional<GlobalActivityRefresh::Request> &pending = refresh.pendingRequest())
        return pending->dateRangeLabel == dateRangeLabel;
    return m_state->globalGitActivityDateRangeLabel == dateRangeLabel;
}

QList<DailyProjectActivityRecord>
SidebarStore::dailyProjectActivityRecords(const GlobalGitActivityDateRange &range) const
{
    const Date current = now();
    const Date first = LocalCalendar::startOfDay(range.since);
    const Date end = range.until ? *range.until : LocalCalendar::addingDays(first, 1).value_or(first);
    QList<QList<DailyProjectActivityRecord>> days;
    for (std::optional<Date> day = first; day && *day < end; day = LocalCalendar::addingDays(*day, 1))
        days.append(m_focusHistoryStore->dailyProjectActivitySnapshot(*day, current).records);
    return combineDailyProjectActivityRecords(days);
}

void SidebarStore::refreshDailyProjectActivities(const GlobalGitActivityDateRange &range)
{
    if (m_focusHistoryStore->recording() == FocusHistoryStore::Recording::recordsFocus) {
        assign<Field::GlobalDailyProjectActivities>(dailyProjectActivityRecords(range));
        return;
    }
    // The service follows the application's writes: its figures are built once its history
    // has looked at the file again, not from what it saw a look earlier. The project rows
    // follow them, unless the repository scan still under way builds them as it ends.
    m_focusHistoryStore->whenCurrent(this, [this, range] {
        const Operation operation(*this);
        // The request was made for the live state, whatever came meanwhile.
        const LiveStateScope live(*this);
        assign<Field::GlobalDailyProjectActivities>(dailyProjectActivityRecords(range));
        if (!m_globalActivityRefresh->isScanning())
            recomputeGlobalProjectActivities(true);
    });
}

GlobalGitActivityDateRange SidebarStore::currentGlobalGitActivityDateRange()
{
    if (m_state->globalGitActivityDateRangeLabel == todayLabel) {
        const Date current = now();
        if (!containsDate(m_state->globalGitActivityDateRange, current))
            assign<Field::GlobalGitActivityDateRange>(GlobalGitActivityDateRange::today(current));
    }
    return m_state->globalGitActivityDateRange;
}

void SidebarStore::syncGlobalSessionFocusSummaries(bool force)
{
    const Operation operation(*this);
    const LiveStateScope live(*this);
    Throttle &throttle = m_globalActivityRefresh->sessionFocusSummarySyncs;
    const Date current = now();
    if (force)
        throttle.stamp(current);
    else if (!throttle.admit(current, globalSessionFocusSummarySyncInterval))
        return;
    assign<Field::GlobalSessionFocusSummaries>(m_focusHistoryStore->recentSessionSummaries(m_state->tmuxSessionPanes, 24));
    assign<Field::GlobalDailyProjectActivities>(dailyProjectActivityRecords(currentGlobalGitActivityDateRange()));
    recomputeGlobalProjectActivities(force);
}

void SidebarStore::recomputeGlobalProjectActivities(bool force)
{
    const Operation operation(*this);
    const LiveStateScope live(*this);
    Throttle &throttle = m_globalActivityRefresh->projectActivityRecomputes;
    const Date current = now();
    if (force)
        throttle.stamp(current);
    else if (!throttle.admit(current, globalProjectActivityRecomputeInterval))
        return;
    assign<Field::GlobalProjectActivities>(
        buildGlobalProjectActivities(*m_state, [this](const QString &projectPath, int limit) {
            return m_focusHistoryStore->recentHistory(projectPath, limit);
        }));
}

} // namespace qm
