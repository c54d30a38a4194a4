#pragma once

// What the top of the Git Activity card and the share cards sum up about a list of
// project rows: the totals of commits, projects, changed lines and focus time, and
// when the commits happened, by hour of day for one day or by day for seven days.

#include "models/global_project_activity_summary.h"
#include "models/global_project_choices.h"

#include <QtCore/QList>
#include <QtCore/QTimeZone>

namespace qm {

struct GlobalActivityHeroTotals {
    qint64 commits = 0;
    qint64 projects = 0;
    qint64 linesAdded = 0;
    qint64 linesRemoved = 0;
    double focusSeconds = 0;

    bool operator==(const GlobalActivityHeroTotals &) const = default;
};

GlobalActivityHeroTotals globalActivityHeroTotals(const QList<GlobalProjectActivitySummary> &projects);
GlobalActivityHeroTotals globalActivityHeroTotals(const QList<const GlobalProjectActivitySummary *> &projects);

// The commits per bucket: for today and yesterday 24 buckets by the hour of day in
// `zone` (whatever the day); for seven days 7 buckets of calendar days in `zone`, index
// 6 holding today's commits and 0 those of six days before, so a day of 23 or 25 hours
// is one bucket. Commits of other days are left out.
QList<qint64> globalActivityCommitHistogram(const QList<Date> &timestamps, GlobalProjectDateRange range, Date now,
                                            const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace qm
