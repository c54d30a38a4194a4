#include "ui/history/history_timeline_list_view.h"

#include <QtGui/QKeyEvent>

namespace qm {

HistoryTimelineListView::HistoryTimelineListView(QWidget *parent) : QListView(parent)
{
    setObjectName(QStringLiteral("HistoryTimelineList"));
    setAccessibleName(QStringLiteral("Timeline"));
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
}

void HistoryTimelineListView::keyPressEvent(QKeyEvent *event)
{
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
