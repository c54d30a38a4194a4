#pragma once

#include "history/history_window_model.h"
#include "ui/history/history_backgrounds.h"
#include "ui/history/history_view_context.h"

QT_BEGIN_NAMESPACE
class QStackedWidget;
QT_END_NAMESPACE

namespace qm {

class CoalescedRefresh;
class HistoryEmptyState;
class HistoryResultLimitFooter;
class HistoryTimelineDelegate;
class HistoryTimelineHeader;
class HistoryTimelineListModel;
class HistoryTimelineListView;

// The middle column of the History window: the header, then the day groups of spans
// or actions in one list view (or an empty state), and a footer while the list is
// capped. Clicks and the arrow keys select through the model, and a new selection is
// scrolled to the middle of the list.
class HistoryTimelineColumn : public HistoryPaneBackground {
    Q_OBJECT
public:
    explicit HistoryTimelineColumn(HistoryViewContext context, QWidget *parent = nullptr);

    HistoryTimelineHeader *header() const { return m_header; }
    HistoryTimelineListView *listView() const { return m_list; }
    HistoryTimelineListModel *rows() const { return m_rows; }
    HistoryTimelineDelegate *delegate() const { return m_delegate; }
    HistoryEmptyState *emptyState() const { return m_emptyState; }
    HistoryResultLimitFooter *footer() const { return m_footer; }

private:
    void modelChanged(HistoryWindowModel::Fields fields);
    void refreshContent();
    void restyle();
    void rowClicked(const QModelIndex &index);
    void scrollToSelection();

    HistoryViewContext m_context;
    HistoryTimelineHeader *m_header;
    QStackedWidget *m_stack;
    HistoryTimelineListView *m_list;
    HistoryTimelineListModel *m_rows;
    HistoryTimelineDelegate *m_delegate;
    HistoryEmptyState *m_emptyState;
    HistoryResultLimitFooter *m_footer;
    CoalescedRefresh *m_themeRefresh;
};

} // namespace qm
