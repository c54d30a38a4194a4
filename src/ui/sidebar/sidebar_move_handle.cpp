/*
 * Paints a centred symbol on a resize handle of the floatingMove job and adds no mouse handling of
 * its own; a new symbol, size or theme only asks for a repaint.
 */
#include "ui/sidebar/sidebar_move_handle.h"

#include "ui/kit/symbol_icon.h"
#include "ui/panel/sidebar_panel_controller.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>

namespace qm {

SidebarMoveHandle::SidebarMoveHandle(SidebarPanelController &controller, const ThemeManager &theme, QWidget *parent)
    : SidebarResizeHandle(&controller, SidebarResizeHandleKind::of(SidebarResizeHandleKind::Job::floatingMove), parent),
      m_theme(theme)
{
    // The colour is read while painting, so a repaint is enough to follow the theme.
    connect(&theme, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

void SidebarMoveHandle::setSymbol(const QString &name, double size)
{
    if (name == m_symbol && size == m_symbolSize)
        return;
    m_symbol = name;
    m_symbolSize = size;
    update();
}

void SidebarMoveHandle::paintEvent(QPaintEvent *)
{
    if (m_symbol.isEmpty())
        return;
    QPainter painter(this);
    const QRectF frame(rect());
    // Centre minus half the size gives the corner: in a 30 by 20 handle, size 10 starts at (10,
    // 5).
    SymbolIcon::paint(painter,
                      QRectF(frame.center() - QPointF(m_symbolSize / 2, m_symbolSize / 2),
                             QSizeF(m_symbolSize, m_symbolSize)),
                      m_symbol, m_theme.current().text3);
}

} // namespace qm
