/*
 * Cuts the timeline to its first twenty events, relying on the caller's order, and words the
 * subtitle from the cut list rather than the full one.
 */
#include "ui/modules/project/activity_timeline_model.h"

#include "base/icu_date_text.h"

namespace qm {

ActivityTimelineModel activityTimelineModel(const QList<TimelineEvent> &events)
{
    ActivityTimelineModel model;
    // first() needs a length within the list, hence the min: 7 events give 7, 45 give 20.
    model.events = events.first(std::min(events.size(), ActivityTimelineModel::eventLimit));
    model.subtitle = QString::number(model.events.size()) + QStringLiteral(" events");
    return model;
}

QString timelineTimeText(Date date, const QLocale &locale)
{
    return IcuDateText::shortTime(date, locale);
}

} // namespace qm
