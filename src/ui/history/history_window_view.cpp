/*
 * Lays out the three History columns in a splitter with the export banner floating above them, and
 * turns events into model reloads. Changes of the store go through a restartable timer, while a
 * new range or source set reloads directly; both end in `reload()`, which reads the clock and
 * passes the time to the model. The model's `changed` signal comes back to `modelChanged()`, which
 * picks the reaction from the fields it carries. The starting column widths are applied once, at
 * the first resize with a usable width.
 */
#include "ui/history/history_window_view.h"

#include "ui/history/history_banner.h"
#include "ui/history/history_detail_column.h"
#include "ui/history/history_filters_sidebar.h"
#include "ui/history/history_timeline_column.h"
#include "ui/kit/coalesced_refresh.h"
#include "ui/kit/themed_window_chrome.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QSplitter>

namespace qm {

namespace {

using Field = HistoryWindowModel::Field;

void applyWidths(QWidget *column, int minimum, int maximum)
{
    column->setMinimumWidth(minimum);
    column->setMaximumWidth(maximum);
}

} // namespace

// At 1105 px the ideal widths are 45 too wide: the sidebar gives 15 and the details 30, for 235,
// 560, 310. At 1450 px the timeline stops at 760 and the other two take 50 each, for 300, 760,
// 390. Beyond 1480 px all three are at their maximums and the sum stays short of `available`.
QList<int> HistoryWindowView::startingColumnWidths(int available)
{
    int sidebar = sidebarWidths[1];
    int details = detailWidths[1];
    int excess = sidebar + timelineWidths[1] + details - available;
    // Too narrow: the side columns go towards their minimums, in proportion to their room.
    if (excess > 0) {
        const int sidebarRoom = sidebarWidths[1] - sidebarWidths[0];
        const int detailRoom = detailWidths[1] - detailWidths[0];
        const int taken = std::min(excess, sidebarRoom + detailRoom);
        // Integer division rounds down; the details column takes the remainder, so the two cuts
        // add up to exactly `taken`.
        const int fromSidebar = taken * sidebarRoom / (sidebarRoom + detailRoom);
        sidebar -= fromSidebar;
        details -= taken - fromSidebar;
    }
    const int timeline = std::clamp(available - sidebar - details, 0, int(timelineWidths[2]));
    // Wider than every maximum: the side columns take the rest.
    int rest = available - sidebar - timeline - details;
    const int toSidebar = std::clamp(rest, 0, sidebarWidths[2] - sidebar);
    sidebar += toSidebar;
    rest -= toSidebar;
    details += std::clamp(rest, 0, detailWidths[2] - details);
    return {sidebar, timeline, details};
}

// The initializers follow the declaration order: the context refers to the model, and the columns
// are given the context. `dependencies` is not moved into the model because its clock is still
// read afterwards.
HistoryWindowView::HistoryWindowView(HistoryWindowModel::Dependencies dependencies, const ThemeManager &theme,
                                     QWidget *parent)
    : QWidget(parent), m_model(std::make_unique<HistoryWindowModel>(dependencies)),
      m_context{*m_model, theme, dependencies.clock}, m_splitter(new QSplitter(Qt::Horizontal, this)),
      m_filters(new HistoryFiltersSidebar(m_context, m_splitter)),
      m_timeline(new HistoryTimelineColumn(m_context, m_splitter)),
      m_details(new HistoryDetailColumn(m_context, m_splitter)), m_banner(new HistoryBanner(theme, this)),
      m_themeRefresh(new CoalescedRefresh([this] { update(); }, this))
{
    setObjectName(QStringLiteral("HistoryWindowView"));
    m_splitter->setObjectName(QStringLiteral("HistorySplitView"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(1);
    applyWidths(m_filters, sidebarWidths[0], sidebarWidths[2]);
    // The handle width must be set before this. With 1 px handles the minimum is 820 - 220 - 280 -
    // 2 = 318, so the columns and handles fit the narrowest window exactly.
    applyWidths(m_timeline,
                std::min(timelineWidths[0], windowMinimumWidth - sidebarWidths[0] - detailWidths[0] -
                                                2 * m_splitter->handleWidth()),
                timelineWidths[2]);
    applyWidths(m_details, detailWidths[0], detailWidths[2]);
    m_splitter->setStretchFactor(0, 0);
    // Only the timeline has a stretch factor, so it takes the change when the window is resized.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setStretchFactor(2, 0);

    m_banner->hide();
    m_historyReload.setSingleShot(true);
    m_historyReload.setTimerType(Qt::PreciseTimer);
    m_historyReload.setInterval(historyReloadDelayMs);
    connect(&m_historyReload, &QTimer::timeout, this, &HistoryWindowView::reload);
    connect(m_model.get(), &HistoryWindowModel::changed, this, &HistoryWindowView::modelChanged);
    m_themeRefresh->followTheme(theme);
}

// Members are destroyed before QWidget deletes its children, so columns left to the base class
// would outlive `m_model`.
HistoryWindowView::~HistoryWindowView()
{
    // The columns watch the model: they go first.
    delete m_splitter;
}

void HistoryWindowView::reload()
{
    // This read covers any change still waiting for the timer.
    m_historyReload.stop();
    m_model->reload(m_context.now());
}

void HistoryWindowView::scheduleHistoryReload()
{
    // Hidden, nothing shows the history: the next showing reloads.
    if (!isVisible())
        return;
    m_historyReload.start();
}

void HistoryWindowView::modelChanged(HistoryWindowModel::Fields fields)
{
    // A new range or source set means another page of the history.
    if (fields & (HistoryWindowModel::Fields(Field::selectedDateRange) | Field::selectedSources))
        reload();
    if (fields & (HistoryWindowModel::Fields(Field::exportMessage) | Field::exportError))
        updateBanner();
}

void HistoryWindowView::updateBanner()
{
    // A message takes precedence over an error when both are set.
    if (const auto &message = m_model->exportMessage())
        m_banner->setMessage(*message, false);
    else if (const auto &error = m_model->exportError())
        m_banner->setMessage(*error, true);
    const bool shown = m_model->exportMessage() || m_model->exportError();
    m_banner->setVisible(shown);
    if (!shown)
        return;
    // The banner keeps at least 10 px free on either side: in an 820 px view it is at most 800
    // wide, and one of 400 starts at x = 210.
    const QSize size = m_banner->sizeHint().boundedTo(QSize(width() - 20, m_banner->sizeHint().height()));
    m_banner->setGeometry(QRect(QPoint((width() - size.width()) / 2, bannerTopInset), size));
    m_banner->raise();
}

void HistoryWindowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), windowCanvasColor(m_context.theme.current().prefersDark));
}

void HistoryWindowView::resizeEvent(QResizeEvent *event)
{
    m_splitter->setGeometry(rect());
    // Done once, so later resizes do not undo widths the user has dragged. A 960 px view leaves
    // 958 between the handles, which gives 220, 458, 280.
    if (!m_columnsPlaced && width() > 0) {
        m_columnsPlaced = true;
        m_splitter->setSizes(startingColumnWidths(width() - 2 * m_splitter->handleWidth()));
    }
    updateBanner();
    QWidget::resizeEvent(event);
}

void HistoryWindowView::hideEvent(QHideEvent *event)
{
    // A spontaneous hide comes from the window system, as when the window is minimized, and leaves
    // a pending reload running.
    if (!event->spontaneous())
        m_historyReload.stop();
    QWidget::hideEvent(event);
}

} // namespace qm
