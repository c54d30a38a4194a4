#pragma once

// What the Activity Timeline card shows of the store's timeline: the 20 newest events
// and the subtitle counting them ("20 events", also "1 events" and "0 events").

#include "models/sidebar_dashboard_models.h"

#include <QtCore/QList>
#include <QtCore/QLocale>
#include <QtCore/QString>

namespace qm {

inline const QString noTimelineEventsText = QStringLiteral("No timeline events yet.");

struct ActivityTimelineModel {
    static constexpr qsizetype eventLimit = 20;

    QString subtitle;
    QList<TimelineEvent> events;
    bool operator==(const ActivityTimelineModel &) const = default;
};
ActivityTimelineModel activityTimelineModel(const QList<TimelineEvent> &events);

// The time of day in the locale's short style, without a date ("3:05 PM"), in the
// process's time zone.
QString timelineTimeText(Date date, const QLocale &locale = QLocale());

} // namespace qm
