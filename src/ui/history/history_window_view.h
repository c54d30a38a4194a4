#pragma once

#include "history/history_window_model.h"
#include "ui/history/history_view_context.h"

#include <QtCore/QTimer>
#include <QtWidgets/QWidget>
#include <memory>

QT_BEGIN_NAMESPACE
class QSplitter;
QT_END_NAMESPACE

namespace qm {

class CoalescedRefresh;
class HistoryBanner;
class HistoryFiltersSidebar;
class HistoryDetailColumn;
class HistoryTimelineColumn;

// The History window's content: the filters, timeline and detail columns side by
// side over the window canvas, and the export banner over their top edge. It owns the
// window's one model and decides when the model reads the focus history again: at once
// when the range or the sources change, and 0.35 s after the last of a burst of history
// changes while it is shown.
class HistoryWindowView : public QWidget {
    Q_OBJECT
public:
    static constexpr int historyReloadDelayMs = 350;
    static constexpr int bannerTopInset = 10;
    // Minimum, starting and maximum widths of the three columns.
    static constexpr int sidebarWidths[3] = {220, 250, 300};
    static constexpr int timelineWidths[3] = {420, 560, 760};
    static constexpr int detailWidths[3] = {280, 340, 420};
    // The window may be 820 px wide, less than the three minimums together: below
    // that the timeline gives way, the side columns keep theirs.
    static constexpr int windowMinimumWidth = 820;

    // The starting widths of the columns in `available` px: their ideal widths, the side
    // columns giving way to their minimums first when that is too wide, the timeline
    // taking what is left over (up to its maximum).
    static QList<int> startingColumnWidths(int available);

    HistoryWindowView(HistoryWindowModel::Dependencies dependencies, const ThemeManager &theme,
                      QWidget *parent = nullptr);
    ~HistoryWindowView() override;

    HistoryWindowModel &model() { return *m_model; }
    const HistoryViewContext &context() const { return m_context; }
    QSplitter *splitter() const { return m_splitter; }
    HistoryFiltersSidebar *filtersSidebar() const { return m_filters; }
    HistoryTimelineColumn *timelineColumn() const { return m_timeline; }
    HistoryDetailColumn *detailColumn() const { return m_details; }
    HistoryBanner *banner() const { return m_banner; }
    bool isHistoryReloadPending() const { return m_historyReload.isActive(); }

    // Reads the focus history now.
    void reload();

public slots:
    // The focus history changed: reload 0.35 s after the last of a burst, while shown.
    void scheduleHistoryReload();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void modelChanged(HistoryWindowModel::Fields fields);
    void updateBanner();

    std::unique_ptr<HistoryWindowModel> m_model;
    HistoryViewContext m_context;
    QSplitter *m_splitter;
    HistoryFiltersSidebar *m_filters;
    HistoryTimelineColumn *m_timeline;
    HistoryDetailColumn *m_details;
    HistoryBanner *m_banner;
    QTimer m_historyReload;
    CoalescedRefresh *m_themeRefresh;
    bool m_columnsPlaced = false;
};

} // namespace qm
