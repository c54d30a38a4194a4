/*
 * Gathers the rows of many projects into the single value a share card is drawn from. The headings
 * come from the range and the clock, while the totals and the commit histogram are computed over
 * all given projects. The listed rows take a narrower path: filter, stable sort, cut to the
 * maximum, copy. What is not listed is then counted from the full list, so filtered-out projects
 * land in the remainder too.
 */
#include "history/share_card_model.h"

#include "base/localized_compare.h"
#include "history/global_activity_hero_totals.h"
#include "history/global_project_list.h"

#include <QtCore/QLocale>
#include <QtCore/QSet>
#include <algorithm>
#include <cmath>

namespace qm {

namespace {

// A strict ordering, as std::stable_sort requires: equal entries give false both ways and so keep
// their given order. Three commits without focus time list before two commits with hours of it.
bool listsBefore(const GlobalProjectActivitySummary *a, const GlobalProjectActivitySummary *b)
{
    if (a->commitsToday != b->commitsToday)
        return a->commitsToday > b->commitsToday;
    if (a->focusSecondsToday != b->focusSecondsToday)
        return a->focusSecondsToday > b->focusSecondsToday;
    return localizedStandardCompare(a->projectName, b->projectName) < 0;
}

// Filled by position, so the order must follow the fields of ShareCardProjectRow; swapping two of
// the integer counts would still compile.
ShareCardProjectRow rowOf(const GlobalProjectActivitySummary &project)
{
    return {project.projectName,       project.lastFocusedAt, project.commitsToday,     project.linesAdded,
            project.linesRemoved,      project.dirtyFileCount, project.focusSecondsToday};
}

// Stepping back from the very start of the supported date range gives an invalid QDateTime, which
// would format as empty text; the unshifted time stands in for it.
QDateTime daysBefore(const QDateTime &now, int days)
{
    const QDateTime earlier = now.addDays(-days);
    return earlier.isValid() ? earlier : now;
}

} // namespace

ShareCardModel ShareCardModel::make(const QList<GlobalProjectActivitySummary> &projects, GlobalProjectDateRange range,
                                    Date now, const QTimeZone &zone)
{
    ShareCardModel model;
    model.dateLabel = shareCardDateLabel(range, now, zone);
    model.rangeTitle = shareCardRangeTitle(range);
    model.heatTitle = range == GlobalProjectDateRange::sevenDays ? QStringLiteral("Commits by day")
                                                                 : QStringLiteral("Commits by hour");

    const GlobalActivityHeroTotals totals = globalActivityHeroTotals(projects);
    model.commits = totals.commits;
    model.projectCount = totals.projects;
    model.linesAdded = totals.linesAdded;
    model.linesRemoved = totals.linesRemoved;
    model.focusSeconds = totals.focusSeconds;

    QList<Date> timestamps;
    QList<const GlobalProjectActivitySummary *> candidates;
    for (const GlobalProjectActivitySummary &project : projects) {
        timestamps.append(project.commitTimestamps);
        // The candidates point into `projects`, which stays unchanged for the whole call.
        if (passesGlobalProjectFilter(project, GlobalProjectFilterMode::activeOnly))
            candidates.append(&project);
    }
    model.heatBuckets = globalActivityCommitHistogram(timestamps, range, now, zone);

    std::stable_sort(candidates.begin(), candidates.end(), listsBefore);
    candidates.resize(std::min(candidates.size(), maximumRows));
    // Listed projects are recognised by path, since display names may repeat.
    QSet<QString> listedPaths;
    for (const GlobalProjectActivitySummary *project : std::as_const(candidates)) {
        model.rows.append(rowOf(*project));
        listedPaths.insert(project->projectPath);
    }
    // With eight projects of which six pass the filter, five become rows and moreCount ends at 3:
    // the sixth active one and the two inactive ones.
    for (const GlobalProjectActivitySummary &project : projects) {
        if (listedPaths.contains(project.projectPath))
            continue;
        ++model.moreCount;
        model.moreFocusSeconds += project.focusSecondsToday;
    }
    return model;
}

QString shareCardDateLabel(GlobalProjectDateRange range, Date now, const QTimeZone &zone)
{
    const QLocale locale;
    // Converted before any day is subtracted, so that both the day shown and the step back follow
    // the calendar of `zone`.
    const QDateTime local = now.toDateTime().toTimeZone(zone);
    switch (range) {
    case GlobalProjectDateRange::today:
        return locale.toString(local, QStringLiteral("ddd MMM d"));
    case GlobalProjectDateRange::yesterday:
        return locale.toString(daysBefore(local, 1), QStringLiteral("ddd MMM d"));
    case GlobalProjectDateRange::sevenDays:
        // Six days back, because today is itself one of the seven: Feb 26 to Mar 4 in a year
        // without Feb 29.
        return locale.toString(daysBefore(local, 6), QStringLiteral("MMM d")) + QStringLiteral(" \u2013 ")
               + locale.toString(local, QStringLiteral("MMM d"));
    }
    return {};
}

QString ShareCardModel::focusDurationLabel(double seconds)
{
    // Beyond this many minutes the count would not fit an integer; no real sum gets there.
    constexpr double largestMinutes = 1e15;
    // Checked before the cast, because converting an undefined or out-of-range double to an
    // integer is undefined behaviour. Seconds are cut, not rounded: 3599 gives 59 minutes.
    const double wholeMinutes = std::isfinite(seconds) && seconds > 0 ? std::trunc(seconds / 60) : 0;
    const qint64 minutes = qint64(std::min(wholeMinutes, largestMinutes));
    if (minutes < 60)
        return QString::number(minutes) + u'm';
    // 3900 seconds are 65 minutes, shown as "1h 05m".
    return QString::number(minutes / 60) + QStringLiteral("h ") + QString::number(minutes % 60).rightJustified(2, u'0')
           + u'm';
}

QString shareCardRangeTitle(GlobalProjectDateRange range)
{
    switch (range) {
    case GlobalProjectDateRange::today:
        return QStringLiteral("Today in code");
    case GlobalProjectDateRange::yesterday:
        return QStringLiteral("Yesterday in code");
    case GlobalProjectDateRange::sevenDays:
        return QStringLiteral("Last 7 days in code");
    }
    return {};
}

} // namespace qm
