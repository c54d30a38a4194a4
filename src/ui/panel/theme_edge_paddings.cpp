/*
 * Lets the panels read and write their insets through the theme manager and keeps no copy: the
 * getters read its current settings, the setters pass the value on unchanged, and its change
 * notice comes back as edgePaddingsChanged().
 */
#include "ui/panel/theme_edge_paddings.h"

#include "ui/theme/theme_manager.h"

namespace qm {

ThemeEdgePaddings::ThemeEdgePaddings(ThemeManager &manager, QObject *parent)
    : PanelEdgePaddings(parent), m_manager(manager)
{
    connect(&manager, &ThemeManager::changed, this, [this](ThemeManager::Setting setting) {
        using S = ThemeManager::Setting;
        // Changes of other settings stop here. The signal names neither edge nor value, so a
        // listener has to read the insets again.
        if (setting == S::leftTopEdgePadding || setting == S::rightTopEdgePadding
            || setting == S::leftBottomEdgePadding || setting == S::rightBottomEdgePadding)
            emit edgePaddingsChanged();
    });
}

double ThemeEdgePaddings::topEdgePadding(SidebarEdge edge) const
{
    const ThemeSettings &s = m_manager.settings();
    // An edge other than left or right has no inset in the settings and reads as 0.
    return edge == SidebarEdge::left ? s.leftTopEdgePadding : edge == SidebarEdge::right ? s.rightTopEdgePadding : 0;
}

double ThemeEdgePaddings::bottomEdgePadding(SidebarEdge edge) const
{
    const ThemeSettings &s = m_manager.settings();
    return edge == SidebarEdge::left ? s.leftBottomEdgePadding
         : edge == SidebarEdge::right ? s.rightBottomEdgePadding
                                      : 0;
}

void ThemeEdgePaddings::setTopEdgePadding(double value, SidebarEdge edge)
{
    m_manager.setTopEdgePadding(value, edge);
}

void ThemeEdgePaddings::setBottomEdgePadding(double value, SidebarEdge edge)
{
    m_manager.setBottomEdgePadding(value, edge);
}

} // namespace qm
