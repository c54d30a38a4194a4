#pragma once

#include "models/sidebar_edge.h"

#include <QtCore/QString>
#include <Qt>

namespace qm {

// What a resize handle changes: the width, insets or position of a docked side panel,
// the bottom bar's height, or the position and size of the floating panel.
struct SidebarResizeHandleKind {
    enum class Job {
        horizontal,     // width of the side panel on `edge`
        top,            // top inset of the side panel on `edge`
        bottom,         // bottom inset of the side panel on `edge`
        verticalRail,   // slides the side panel on `edge` up and down
        bottomPanelHeight,
        floatingMove,
        floatingLeftEdge,
        floatingRightEdge,
        floatingBottomEdge,
        floatingBottomRightCorner,
    };

    Job job = Job::horizontal;
    // Meaningful for the first four jobs only.
    SidebarEdge edge = SidebarEdge::right;

    static SidebarResizeHandleKind horizontal(SidebarEdge e) { return {Job::horizontal, e}; }
    static SidebarResizeHandleKind top(SidebarEdge e) { return {Job::top, e}; }
    static SidebarResizeHandleKind bottom(SidebarEdge e) { return {Job::bottom, e}; }
    static SidebarResizeHandleKind verticalRail(SidebarEdge e) { return {Job::verticalRail, e}; }
    static SidebarResizeHandleKind of(Job job) { return {job, SidebarEdge::right}; }

    bool hasEdge() const { return job <= Job::verticalRail; }
    bool operator==(const SidebarResizeHandleKind &other) const
    {
        return job == other.job && (!hasEdge() || edge == other.edge);
    }

    // How far around the handle a press still starts a drag, in points.
    double hitMargin() const;
    Qt::CursorShape cursorShape() const;
};

} // namespace qm
