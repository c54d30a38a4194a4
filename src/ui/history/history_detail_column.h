#pragma once

#include "history/history_window_model.h"
#include "ui/history/history_backgrounds.h"
#include "ui/history/history_view_context.h"

QT_BEGIN_NAMESPACE
class QScrollArea;
QT_END_NAMESPACE

namespace qm {

class CoalescedRefresh;

// The right column of the History window: everything recorded about the selected
// action (in the actions mode) or span, or a hint to select one. Built again whenever
// the selection, the lists or the theme change.
class HistoryDetailColumn : public HistoryPaneBackground {
    Q_OBJECT
public:
    explicit HistoryDetailColumn(HistoryViewContext context, QWidget *parent = nullptr);

    void refresh();
    QWidget *content() const;

private:
    QWidget *emptyState() const;

    HistoryViewContext m_context;
    QScrollArea *m_scrollArea;
    CoalescedRefresh *m_themeRefresh;
};

} // namespace qm
