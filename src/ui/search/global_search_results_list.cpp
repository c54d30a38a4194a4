/*
 * Hands content to the row model, turns mouse events into a chosen result and drives the progress
 * indicator with a timer. A left press remembers a row, and a release over that same row emits its
 * selection. The pressed row and the delegate's cached heights are both keyed by row number, so a
 * model reset drops both.
 */
#include "ui/search/global_search_results_list.h"

#include "ui/kit/sidebar_scroll_view_chrome.h"
#include "ui/search/global_search_results_list_model.h"
#include "ui/search/global_search_row_delegate.h"

#include <QtGui/QMouseEvent>

namespace qm {

// The delegate is built from *m_rows, so m_rows must stay declared before m_delegate in the class.
GlobalSearchResultsList::GlobalSearchResultsList(const ThemeManager &theme, QWidget *parent)
    : QListView(parent), m_rows(new GlobalSearchResultsListModel(this)),
      m_delegate(new GlobalSearchRowDelegate(*m_rows, theme, this))
{
    setObjectName(QStringLiteral("globalSearchResults"));
    setAccessibleName(QStringLiteral("Search results"));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setModel(m_rows);
    setItemDelegate(m_delegate);
    // This runs before the new rows are in, so no old height or press can be applied to a new row
    // with the same number.
    connect(m_rows, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_delegate->forgetHeights();
        m_pressedRow.reset();
    });
    sidebarScrollViewChrome(this, false, true);

    m_progressTimer.setInterval(progressStepMilliseconds);
    // Only the count line, row 0, is repainted. At 100 ms a step, the eight spokes make a full
    // turn in 800 ms.
    connect(&m_progressTimer, &QTimer::timeout, this, [this] {
        ++m_progressPhase;
        if (m_rows->rowCount() > 0)
            viewport()->update(visualRect(m_rows->index(0)));
    });
}

void GlobalSearchResultsList::setContent(GlobalSearchPaneContent content, QList<SearchSection> sections)
{
    m_rows->setContent(std::move(content), std::move(sections));
    // Must follow the model's update, since the timer's state is read from the content stored
    // there.
    updateProgressTimer();
}

void GlobalSearchResultsList::restyle()
{
    // The delegate drops its fonts and heights first, so the layout scheduled next measures with
    // the new ones.
    m_delegate->restyle();
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void GlobalSearchResultsList::updateProgressTimer()
{
    const bool turning = m_rows->content().showsProgress && isVisible();
    // Starting an active timer would restart its interval, and content arriving faster than every
    // 100 ms would then hold the indicator still.
    if (turning && !m_progressTimer.isActive())
        m_progressTimer.start();
    else if (!turning)
        m_progressTimer.stop();
}

std::optional<int> GlobalSearchResultsList::selectableRowAt(const QPoint &position) const
{
    // indexAt() counts the spacing above a row as part of it. The margins removed below are the
    // ones the delegate paints with, so the area that answers a click is the one that highlights.
    const QModelIndex index = indexAt(position);
    if (!index.isValid() || !m_rows->isSelectable(index.row()))
        return std::nullopt;
    // The room between rows belongs to no row.
    const QRect area = visualRect(index).marginsRemoved(m_delegate->rowMargins(index.row()));
    if (!area.contains(position))
        return std::nullopt;
    return index.row();
}

void GlobalSearchResultsList::setPressedRow(std::optional<int> row)
{
    if (row == m_pressedRow)
        return;
    // The old and the new row both need a repaint. update() only schedules it, so painting happens
    // after m_pressedRow has its new value.
    for (const std::optional<int> &changed : {m_pressedRow, row}) {
        if (changed)
            viewport()->update(visualRect(m_rows->index(*changed)));
    }
    m_pressedRow = row;
}

void GlobalSearchResultsList::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        setPressedRow(selectableRowAt(event->position().toPoint()));
    event->accept();
}

void GlobalSearchResultsList::mouseMoveEvent(QMouseEvent *event)
{
    // Hover follows the viewport's hover events; a press ends when the pointer leaves
    // its row.
    QListView::mouseMoveEvent(event);
    // Coming back to the row with the button still held does not press it again, as only a press
    // event sets a row.
    if (m_pressedRow && selectableRowAt(event->position().toPoint()) != m_pressedRow)
        setPressedRow(std::nullopt);
}

void GlobalSearchResultsList::mouseReleaseEvent(QMouseEvent *event)
{
    // Copied first, because the next call clears the member.
    const std::optional<int> pressed = m_pressedRow;
    setPressedRow(std::nullopt);
    event->accept();
    // Releasing another button also ends the press, but chooses nothing. Past this check the row
    // has just been found selectable, so both the result and its selection exist.
    if (event->button() != Qt::LeftButton || !pressed || selectableRowAt(event->position().toPoint()) != pressed)
        return;
    // The pane's host may close the pane in answer: the selection is a copy.
    const GlobalSearchSelection selection = *m_rows->result(*pressed)->selection;
    emit resultChosen(selection);
}

void GlobalSearchResultsList::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends this event in place of the second press, so without it the second of two quick
    // clicks would choose nothing.
    mousePressEvent(event);
}

void GlobalSearchResultsList::showEvent(QShowEvent *event)
{
    QListView::showEvent(event);
    updateProgressTimer();
}

void GlobalSearchResultsList::hideEvent(QHideEvent *event)
{
    QListView::hideEvent(event);
    // Hiding the list stops the timer even if the search goes on; showEvent() starts it again.
    updateProgressTimer();
}

} // namespace qm
