#pragma once

// The data of one share card, made from the cross-project activity rows of one date
// range: the titles, the totals, the commits by hour or by day, and the best five
// projects with a count of the others. A value, rebuilt from the rows on every draw.

#include "models/global_project_activity_summary.h"
#include "models/global_project_choices.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QTimeZone>
#include <optional>

namespace qm {

// One listed project. Rows are drawn by their position, so two projects that share a
// display name both show.
struct ShareCardProjectRow {
    QString name;
    std::optional<Date> lastFocusedAt;
    qint64 commits = 0;
    qint64 linesAdded = 0;
    qint64 linesRemoved = 0;
    qint64 dirtyFileCount = 0;
    double focusSeconds = 0;

    bool operator==(const ShareCardProjectRow &) const = default;
};

struct ShareCardModel {
    static constexpr qsizetype maximumRows = 5;

    QString dateLabel;
    QString rangeTitle;
    qint64 commits = 0;
    qint64 projectCount = 0;
    qint64 linesAdded = 0;
    qint64 linesRemoved = 0;
    double focusSeconds = 0;
    QString heatTitle;
    QList<qint64> heatBuckets;
    QList<ShareCardProjectRow> rows;
    qint64 moreCount = 0;
    double moreFocusSeconds = 0;

    bool operator==(const ShareCardModel &) const = default;

    // `projects` in the store's order, hidden ones already left out. Projects with
    // commits, focus time or dirty files are listed: most commits first, then most
    // focus time, then by name as file managers order names, then as given.
    static ShareCardModel make(const QList<GlobalProjectActivitySummary> &projects, GlobalProjectDateRange range,
                               Date now, const QTimeZone &zone = QTimeZone::systemTimeZone());
    // "0m", "59m", "1h 00m", "168h 00m": whole minutes, never days. A negative,
    // infinite or undefined number of seconds reads "0m".
    static QString focusDurationLabel(double seconds);
};

// The card's `dateLabel`: "Tue Mar 4" for a day, "Feb 26 – Mar 4" for seven days, in
// the default locale.
QString shareCardDateLabel(GlobalProjectDateRange range, Date now, const QTimeZone &zone = QTimeZone::systemTimeZone());
// The card's `rangeTitle`: "Today in code", "Yesterday in code", "Last 7 days in code".
QString shareCardRangeTitle(GlobalProjectDateRange range);

} // namespace qm
