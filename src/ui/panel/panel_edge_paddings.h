#pragma once

// The extra top and bottom insets of the two side panels. They belong to the
// appearance settings (the theme manager keeps and saves them); the panel controller
// reads them for its frames and writes them through the resize handles. The bottom
// edge has none: it reads 0 and writes are ignored.

#include "models/sidebar_edge.h"
#include "placement/panel_geometry.h"

#include <QtCore/QObject>

namespace qm {

class PanelEdgePaddings : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual double topEdgePadding(SidebarEdge edge) const = 0;
    virtual double bottomEdgePadding(SidebarEdge edge) const = 0;
    virtual void setTopEdgePadding(double value, SidebarEdge edge) = 0;
    virtual void setBottomEdgePadding(double value, SidebarEdge edge) = 0;

    EdgeInsets insets(SidebarEdge edge) const { return {topEdgePadding(edge), bottomEdgePadding(edge)}; }

signals:
    void edgePaddingsChanged();
};

// Insets kept in memory only, all 0 at the start.
class MemoryPanelEdgePaddings : public PanelEdgePaddings {
    Q_OBJECT
public:
    using PanelEdgePaddings::PanelEdgePaddings;

    double topEdgePadding(SidebarEdge edge) const override;
    double bottomEdgePadding(SidebarEdge edge) const override;
    void setTopEdgePadding(double value, SidebarEdge edge) override;
    void setBottomEdgePadding(double value, SidebarEdge edge) override;

private:
    EdgeInsets m_left;
    EdgeInsets m_right;
};

} // namespace qm
