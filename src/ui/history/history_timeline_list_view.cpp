/*
 * Tracks which row lies under the pointer and fades its hover fill, while arrow keys turn into a
 * signal. Hover events and scrolling both lead to hoverAt(), which finds the row and hands it to
 * setHoveredRow(). That starts or turns back the row's fade, and the fade asks updateRow() for a
 * repaint as it runs. Fades are keyed by row number, so any change of the rows clears them all
 * through forgetHover().
 */
#include "ui/history/history_timeline_list_view.h"

#include "ui/kit/hover_fade.h"

#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>

namespace qm {

HistoryTimelineListView::HistoryTimelineListView(QWidget *parent) : QListView(parent)
{
    setObjectName(QStringLiteral("HistoryTimelineList"));
    setAccessibleName(QStringLiteral("Timeline"));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows differ in height, so scrolling goes by pixels, each row is asked for its own size and a
    // resize lays the rows out again.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    // Hover has to be tracked without a pressed button, and the viewport needs the hover attribute
    // to receive the hover events handled in viewportEvent().
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // With no fill on the viewport or the list, what lies behind shows through.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

void HistoryTimelineListView::setModel(QAbstractItemModel *model)
{
    // Cuts the former model off first, or its later resets would still clear the hover of the new
    // one.
    for (const QMetaObject::Connection &connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    QListView::setModel(model);
    forgetHover();
    if (!model)
        return;
    // Rows that move under a fade would hand it to another row.
    m_modelConnections = {
        connect(model, &QAbstractItemModel::modelReset, this, &HistoryTimelineListView::forgetHover),
        connect(model, &QAbstractItemModel::layoutChanged, this, &HistoryTimelineListView::forgetHover),
        connect(model, &QAbstractItemModel::rowsInserted, this, &HistoryTimelineListView::forgetHover),
        connect(model, &QAbstractItemModel::rowsRemoved, this, &HistoryTimelineListView::forgetHover),
    };
}

// A row without a fade counts as 0, the same as one fully faded out.
double HistoryTimelineListView::hoverAmount(int row) const
{
    const HoverFade *fade = m_fades.value(row);
    return fade ? fade->amount() : 0;
}

void HistoryTimelineListView::setHoveredRow(int row)
{
    if (row == m_hoveredRow)
        return;
    // For -1 the lookup gives null, since fades are made only for rows from 0 up.
    if (HoverFade *old = m_fades.value(m_hoveredRow))
        old->setHovering(false);
    m_hoveredRow = row;
    // Fades that have gone out are let go.
    for (auto it = m_fades.begin(); it != m_fades.end();) {
        // The new row's fade is spared even when it is out, because it is used again below.
        if (it.value()->isOut() && it.key() != row) {
            it.value()->deleteLater();
            it = m_fades.erase(it);
        } else {
            ++it;
        }
    }
    if (row < 0)
        return;
    // A reference into the hash, so a new fade is stored in place; it holds only while nothing
    // else is inserted.
    HoverFade *&fade = m_fades[row];
    if (!fade)
        fade = new HoverFade([this, row] { updateRow(row); }, this);
    fade->setHovering(true);
}

// The position is in viewport coordinates. A point outside the viewport or below the last row
// gives -1.
void HistoryTimelineListView::hoverAt(const QPoint &position)
{
    const QModelIndex index = viewport()->rect().contains(position) ? indexAt(position) : QModelIndex();
    setHoveredRow(index.isValid() ? index.row() : -1);
}

// Deletes the fades at once, without letting them run out, so none can repaint a row number that
// now means another row.
void HistoryTimelineListView::forgetHover()
{
    qDeleteAll(m_fades);
    m_fades.clear();
    m_hoveredRow = -1;
}

void HistoryTimelineListView::updateRow(int row)
{
    // A fade may outlast its row, so a number past the end is ignored.
    if (model() && row < model()->rowCount())
        viewport()->update(visualRect(model()->index(row, 0)));
}

bool HistoryTimelineListView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove: hoverAt(static_cast<QHoverEvent *>(event)->position().toPoint()); break;
    case QEvent::HoverLeave:
    case QEvent::Leave: setHoveredRow(-1); break;
    default: break;
    }
    // The base class gets the event in every case, as hover handling here only watches.
    return QListView::viewportEvent(event);
}

void HistoryTimelineListView::scrollContentsBy(int dx, int dy)
{
    // The base class scrolls first, so that indexAt() sees the new offset.
    QListView::scrollContentsBy(dx, dy);
    // Scrolling brings another row under a pointer that has not moved.
    if (viewport()->underMouse())
        hoverAt(viewport()->mapFromGlobal(QCursor::pos()));
}

void HistoryTimelineListView::keyPressEvent(QKeyEvent *event)
{
    // Arrow keys carry the keypad modifier on macOS, so it counts as no modifier. With Shift, Ctrl
    // or another modifier the key goes to the base class.
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
            emit stepRequested(event->key() == Qt::Key_Up ? -1 : 1);
            event->accept();
            return;
        }
    }
    QListView::keyPressEvent(event);
}

} // namespace qm
