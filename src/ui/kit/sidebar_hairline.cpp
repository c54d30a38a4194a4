/*
 * Reads the border colour at each paint, so a theme change needs only a repaint.
 */
#include "ui/kit/sidebar_hairline.h"

#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>

namespace qm {

SidebarHairline::SidebarHairline(QWidget *parent) : SidebarHairline(ThemeManager::shared(), parent) {}

SidebarHairline::SidebarHairline(const ThemeManager &manager, QWidget *parent) : QWidget(parent), m_manager(manager)
{
    setObjectName(QStringLiteral("sidebarHairline"));
    // Makes 7 in all; paintEvent relies on it by drawing at y 3.
    setFixedHeight(1 + 2 * 3);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

void SidebarHairline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor colour = m_manager.current().borderStrong;
    // Scales the alpha the colour already has: 0.5 becomes 0.2.
    colour.setAlphaF(float(colour.alphaF() * 0.4));
    painter.fillRect(QRect(0, 3, width(), 1), colour);
}

} // namespace qm
