/*
 * Paints a rule one pixel high in a theme colour and repaints it when the theme changes.
 */
#include "ui/settings/settings_hairline.h"

#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>

namespace qm {

SettingsHairline::SettingsHairline(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&ThemeManager::shared(), &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

void SettingsHairline::paintEvent(QPaintEvent *)
{
    QColor color = ThemeManager::shared().current().borderStrong;
    // Scales the colour's own alpha instead of replacing it: an alpha of 0.5 is drawn at 0.175.
    color.setAlphaF(float(color.alphaF() * opacity));
    QPainter(this).fillRect(rect(), color);
}

} // namespace qm
