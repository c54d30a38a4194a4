#pragma once

#include "ui/history/history_view_context.h"

#include <QtWidgets/QWidget>

namespace qm {

class HistoryModePicker;
class HistorySearchField;
class SingleLineLabel;

// The top of the timeline: the project's name or "History", a line of the range, the
// count, the focused time and the retention, the Focus / Actions picker and the search
// field. It writes the mode and every edit of the search text to the model.
class HistoryTimelineHeader : public QWidget {
    Q_OBJECT
public:
    explicit HistoryTimelineHeader(HistoryViewContext context, QWidget *parent = nullptr);

    // Shows the model's values in the theme in force.
    void refresh();

    SingleLineLabel *titleLabel() const { return m_title; }
    HistoryModePicker *modePicker() const { return m_modePicker; }
    HistorySearchField *searchField() const { return m_search; }

private:
    HistoryViewContext m_context;
    SingleLineLabel *m_title;
    SingleLineLabel *m_range;
    SingleLineLabel *m_count;
    SingleLineLabel *m_duration;
    SingleLineLabel *m_retention;
    HistoryModePicker *m_modePicker;
    HistorySearchField *m_search;
};

} // namespace qm
