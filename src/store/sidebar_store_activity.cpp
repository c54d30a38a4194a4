// The cross-project activity the store keeps: live session summaries, daily focus
// records, repository activity and the project rows built from them. Each operation
// throttles its unforced calls, since the session panes change at every poll.

#include "store/sidebar_store.h"

#include "base/local_calendar.h"
#include "history/focus_history_store.h"
#include "history/global_git_activity_service.h"
#include "store/global_project_activities.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFutureWatcher>

namespace qm {

namespace {

const QString todayLabel = QStringLiteral("today");

// A stamp in the future (the clock was set back) counts as expired, or the throttle
// would hold until the clock caught up again.
bool isWithin(const std::optional<Date> &last, Date now, double interval)
{
    if (!last)
        return false;
    const double elapsed = now.secondsSince(*last);
    return elapsed >= 0 && elapsed < interval;
}

bool containsDate(const GlobalGitActivityDateRange &range, Date date)
{
    return range.since <= date && (!range.until || date < *range.until);
}

// Waits for its scan when it is deleted with the store, so that a scan never outlives
// the store's service or writes into a store that is gone.
class GlobalGitActivityScanWatcher : public QFutureWatcher<GlobalGitActivitySnapshot> {
public:
    using QFutureWatcher::QFutureWatcher;
    ~GlobalGitActivityScanWatcher() override { waitForFinished(); }
};

} // namespace

void SidebarStore::refreshGlobalGitActivity(const std::optional<GlobalGitActivityDateRange> &dateRange,
                                            const QString &dateRangeLabel, bool forceRefresh,
                                            GlobalGitActivityRefreshSource source)
{
    if (m_state.isDemoModeEnabled)
        return;
    if (m_state.globalGitIsRefreshing) {
        // The latest explicit request runs when the scan ends. Session-pane requests are
        // not kept: they come again within a minute and would override the user's range.
        if (source != GlobalGitActivityRefreshSource::sessionPanes) {
            // "today" is worked out when the request runs, which may be after midnight.
            const bool today = dateRangeLabel == todayLabel;
            m_pendingGlobalGitActivityRequest = GlobalGitActivityRequest{
                today ? std::nullopt : dateRange, dateRangeLabel, forceRefresh, source};
        }
        return;
    }
    const Date current = now();
    if (source == GlobalGitActivityRefreshSource::sessionPanes && !forceRefresh) {
        if (isWithin(m_state.lastGlobalGitActivityRefreshRequestAt, current,
                     globalGitActivitySessionPaneRefreshInterval))
            return;
        assign<Field::LastGlobalGitActivityRefreshRequestAt>(current);
    }

    const GlobalGitActivityDateRange range = dateRange.value_or(GlobalGitActivityDateRange::today(current));
    assign<Field::GlobalGitActivityDateRange>(range);
    assign<Field::GlobalGitActivityDateRangeLabel>(dateRangeLabel);
    assign<Field::GlobalDailyProjectActivities>(dailyProjectActivityRecords(range));

    const QStringList paths = globalGitActivityCandidatePaths(m_state, currentProjectPath());
    if (paths.isEmpty()) {
        clear<Field::GlobalGitActivityProjects>();
        clear<Field::GlobalGitRecentCommits>();
        assign<Field::GlobalGitStatusText>(QStringLiteral("No repositories in active sessions."));
        clear<Field::GlobalGitLastUpdatedAt>();
        return;
    }
    startGlobalGitActivityScan(paths, range, dateRangeLabel, forceRefresh);
}

void SidebarStore::startGlobalGitActivityScan(const QStringList &paths, const GlobalGitActivityDateRange &range,
                                              const QString &dateRangeLabel, bool forceRefresh)
{
    assign<Field::GlobalGitIsRefreshing>(true);
    GlobalGitActivityService *service =
        m_globalGitActivityService ? m_globalGitActivityService : &GlobalGitActivityService::shared();
    // The store's clock is read here, on the main thread.
    const Date requestedAt = now();
    auto *watcher = new GlobalGitActivityScanWatcher(this);
    connect(watcher, &QFutureWatcher<GlobalGitActivitySnapshot>::finished, this, [this, watcher, dateRangeLabel] {
        watcher->deleteLater();
        applyGlobalGitActivitySnapshot(watcher->result(), dateRangeLabel);
    });
    watcher->setFuture(QtConcurrent::run([service, paths, range, requestedAt, forceRefresh] {
        return service->snapshot(paths, range, requestedAt, forceRefresh);
    }));
}

void SidebarStore::applyGlobalGitActivitySnapshot(const GlobalGitActivitySnapshot &snapshot,
                                                  const QString &dateRangeLabel)
{
    assign<Field::GlobalGitActivityProjects>(snapshot.projects);
    assign<Field::GlobalGitRecentCommits>(snapshot.recentCommits);
    recomputeGlobalProjectActivities(true);
    assign<Field::GlobalGitLastUpdatedAt>(snapshot.generatedAt);
    assign<Field::GlobalGitIsRefreshing>(false);
    assign<Field::GlobalGitStatusText>(globalGitActivityStatusText(snapshot, dateRangeLabel));

    std::optional<GlobalGitActivityRequest> pending = std::exchange(m_pendingGlobalGitActivityRequest, std::nullopt);
    if (pending)
        refreshGlobalGitActivity(pending->dateRange, pending->dateRangeLabel, pending->forceRefresh, pending->source);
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

GlobalGitActivityDateRange SidebarStore::currentGlobalGitActivityDateRange()
{
    if (m_state.globalGitActivityDateRangeLabel == todayLabel) {
        const Date current = now();
        if (!containsDate(m_state.globalGitActivityDateRange, current))
            assign<Field::GlobalGitActivityDateRange>(GlobalGitActivityDateRange::today(current));
    }
    return m_state.globalGitActivityDateRange;
}

void SidebarStore::syncGlobalSessionFocusSummaries(bool force)
{
    const Date current = now();
    if (!force && isWithin(m_state.lastGlobalSessionFocusSummarySyncAt, current, globalSessionFocusSummarySyncInterval))
        return;
    assign<Field::LastGlobalSessionFocusSummarySyncAt>(current);
    assign<Field::GlobalSessionFocusSummaries>(m_focusHistoryStore->recentSessionSummaries(m_state.tmuxSessionPanes, 24));
    assign<Field::GlobalDailyProjectActivities>(dailyProjectActivityRecords(currentGlobalGitActivityDateRange()));
    recomputeGlobalProjectActivities(force);
}

void SidebarStore::recomputeGlobalProjectActivities(bool force)
{
    const Date current = now();
    if (!force && isWithin(m_state.lastGlobalProjectActivityRecomputeAt, current, globalProjectActivityRecomputeInterval))
        return;
    assign<Field::LastGlobalProjectActivityRecomputeAt>(current);
    assign<Field::GlobalProjectActivities>(
        buildGlobalProjectActivities(m_state, [this](const QString &projectPath, int limit) {
            return m_focusHistoryStore->recentHistory(projectPath, limit);
        }));
}

} // namespace qm
