#pragma once

#include "ui/panel/panel_edge_paddings.h"

namespace qm {

class ThemeManager;

// The side panels' insets as the theme manager keeps and saves them in theme.json.
class ThemeEdgePaddings : public PanelEdgePaddings {
    Q_OBJECT
public:
    explicit ThemeEdgePaddings(ThemeManager &manager, QObject *parent = nullptr);

    double topEdgePadding(SidebarEdge edge) const override;
    double bottomEdgePadding(SidebarEdge edge) const override;
    void setTopEdgePadding(double value, SidebarEdge edge) override;
    void setBottomEdgePadding(double value, SidebarEdge edge) override;

private:
    ThemeManager &m_manager;
};

} // namespace qm
