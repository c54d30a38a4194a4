#pragma once

// SidebarMoveHandle: a resize handle that shows a symbol centred in it (the header's
// move handle: a hand while floating, up-and-down arrows while docked), in the theme's
// faint colour. Without a symbol it draws nothing (the drag spacer and the title row's
// drag background).

#include "ui/panel/sidebar_resize_handle.h"

namespace qm {

class ThemeManager;

class SidebarMoveHandle : public SidebarResizeHandle {
    Q_OBJECT
public:
    SidebarMoveHandle(SidebarPanelController &controller, const ThemeManager &theme, QWidget *parent = nullptr);

    const QString &symbol() const { return m_symbol; }
    void setSymbol(const QString &name, double size);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const ThemeManager &m_theme;
    QString m_symbol;
    double m_symbolSize = 10;
};

} // namespace qm
