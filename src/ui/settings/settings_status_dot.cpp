/*
 * Paints a small circle in a theme colour. It stores the colour's role and looks up the real
 * colour while painting, so a theme change needs nothing more than a repaint.
 */
#include "ui/settings/settings_status_dot.h"

#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>

namespace qm {

SettingsStatusDot::SettingsStatusDot(ThemeColorRole color, QWidget *parent) : QWidget(parent), m_color(color)
{
    setFixedSize(diameter, diameter);
    connect(&ThemeManager::shared(), &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

void SettingsStatusDot::setColor(ThemeColorRole color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void SettingsStatusDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a pen no outline is added, and the fill alone spans the full diameter.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ThemeColor{m_color}.resolved(ThemeManager::shared().current()));
    painter.drawEllipse(QRectF(rect()));
}

} // namespace qm
