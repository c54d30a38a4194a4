#pragma once

#include "base/date.h"
#include "history/history_action_event.h"
#include "models/history_timeline_entry.h"

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace qm {

class ThemeManager;

// The two contents of the History window's detail column, built for one record in the theme in
// force: a header block and titled sections, each section only when it has something
// to show ("Context" always).
namespace HistoryDetails {

// A focus span: its project, source and length; "Time", "Context", "Summary", and the
// commits, files, tools, todo changes, goals and processes seen during it. An open
// span is measured to `now`.
QWidget *span(const HistoryTimelineEntry &entry, Date now, const ThemeManager &manager);
// An action: its project, kind and time; "Event", "Project" and its selectable "Detail".
QWidget *action(const HistoryActionEvent &event, const ThemeManager &manager);

// "focus_changed" reads "focus changed".
QString reasonText(const QString &reason);

} // namespace HistoryDetails

} // namespace qm
