#pragma once

#include "history/history_window_model.h"
#include "ui/history/history_backgrounds.h"
#include "ui/history/history_view_context.h"

#include <QtCore/QPointer>

QT_BEGIN_NAMESPACE
class QLabel;
class QScrollArea;
class QVBoxLayout;
QT_END_NAMESPACE

namespace qm {

class CoalescedRefresh;
class HistoryPillRowButton;

// The left column of the History window: the date range, the project, the sources and
// the kind of activity. Every row shows the model's choice and a click calls the
// model's setter; the rows are built again (once per event-loop turn) whenever what they
// show changes.
class HistoryFiltersSidebar : public HistoryPaneBackground {
    Q_OBJECT
public:
    HistoryFiltersSidebar(HistoryViewContext context, QWidget *parent = nullptr);

    // Builds the four sections from the model and the theme in force.
    void refresh();

private:
    void addRangeRows(QVBoxLayout *rows);
    void addProjectRows(QVBoxLayout *rows);
    void addSourceRows(QVBoxLayout *rows);
    void addEventFilterRows(QVBoxLayout *rows);
    HistoryPillRowButton *addChoiceRow(QVBoxLayout *rows, const QString &objectName, const QString &label,
                                       bool selected, const QFont &font, const QColor &color,
                                       const QColor &checkmarkColor);

    HistoryViewContext m_context;
    QScrollArea *m_scrollArea;
    QWidget *m_content = nullptr;
    QPointer<QLabel> m_allProjectsFigure;
    CoalescedRefresh *m_refresh;
};

} // namespace qm
