/*
 * Cuts a list of events to the model's limit, words how many are left, and formats an event's date
 * as a local time of day.
 */
#include "ui/modules/activity_timeline_model.h"

#include <QtCore/QDateTime>

namespace qm {

ActivityTimelineModel activityTimelineModel(const QList<TimelineEvent> &events)
{
    ActivityTimelineModel model;
    // `first` must not be asked for more than the list holds, so the limit is capped by its size.
    model.events = events.first(std::min(events.size(), ActivityTimelineModel::eventLimit));
    model.subtitle = QString::number(model.events.size()) + QStringLiteral(" events");
    return model;
}

QString timelineTimeText(Date date, const QLocale &locale)
{
    return locale.toString(date.toDateTime().toLocalTime().time(), QLocale::ShortFormat);
}

} // namespace qm
