/*
 * Gives each handle job its extra press margin and its pointer shape, by the job alone, whatever
 * the edge.
 */
#include "ui/panel/sidebar_resize_handle_kind.h"

namespace qm {

double SidebarResizeHandleKind::hitMargin() const
{
    switch (job) {
    case Job::horizontal:
    case Job::floatingLeftEdge:
    case Job::floatingRightEdge: return 4;
    case Job::floatingBottomRightCorner: return 2;
    default: return 0;
    }
}

Qt::CursorShape SidebarResizeHandleKind::cursorShape() const
{
    switch (job) {
    case Job::horizontal:
    case Job::floatingLeftEdge:
    case Job::floatingRightEdge: return Qt::SizeHorCursor;
    case Job::top:
    case Job::bottom:
    case Job::bottomPanelHeight:
    case Job::floatingBottomEdge: return Qt::SizeVerCursor;
    case Job::verticalRail:
    case Job::floatingMove: return Qt::OpenHandCursor;
    // Leaves the switch for the cross below. There is no default, so a compiler that warns about
    // unhandled enumerators can point out a new job.
    case Job::floatingBottomRightCorner: break;
    }
    return Qt::CrossCursor;
}

} // namespace qm
