/*
 * Paints a translucent rounded panel with a thin inner border, as a static function for any
 * painter and as a widget that calls it for its whole rectangle. Colours are read from the manager
 * at each paint, so a theme change needs only a repaint.
 */
#include "ui/kit/hero_panel_style.h"

#include "ui/kit/row_painting.h"
#include "ui/theme/theme_manager.h"

#include <QtGui/QPainter>

namespace qm {

void HeroPanelStyle::paint(QPainter &painter, const QRectF &rect, const ThemeManager &manager)
{
    const ThemeDefinition &theme = manager.current();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(RowPainting::withOpacity(theme.surface, fillOpacity));
    painter.drawRoundedRect(rect, cornerRadius, cornerRadius);
    // Half a line in from the edge, so the whole border lies inside the shape.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(RowPainting::withOpacity(theme.text1, borderOpacity), 1));
    // The radius shrinks with the inset, from 10 to 9.5, so that the line's corners stay
    // concentric with the fill's.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius - 0.5, cornerRadius - 0.5);
    painter.restore();
}

HeroPanel::HeroPanel(QWidget *parent) : HeroPanel(ThemeManager::shared(), parent) {}

// The manager is held by reference and has to outlive the panel.
HeroPanel::HeroPanel(const ThemeManager &manager, QWidget *parent) : QWidget(parent), m_manager(manager)
{
    connect(&manager, &ThemeManager::currentChanged, this, qOverload<>(&QWidget::update));
}

void HeroPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    HeroPanelStyle::paint(painter, rect(), m_manager);
}

} // namespace qm
